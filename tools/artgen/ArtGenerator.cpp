/*
 * Turns a catalogue into PNG files, a JSON manifest and an optional contact sheet. Generate runs
 * Check first, then draws, encodes and stores each entry, deletes PNGs in the picture folders that
 * are no longer listed, and writes the manifest and the sheet last. Draw finds the painter by the
 * entry's shape and lets it work on a fresh CairoCanvas. Exceptions from drawing and encoding are
 * caught in Generate and end up in the report's error.
 */
#include "artgen/ArtGenerator.h"

#include <cairo.h>

#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "artgen/CairoCanvas.h"
#include "artgen/ContactSheet.h"
#include "common/GeneratedFile.h"
#include "engine/ImageCodec.h"

namespace tools::artgen {

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Copies the encoded bytes into a string so that PNGs and the manifest go through the same store
// step in Generate.
std::string EncodeOrThrow(const Picture& picture, const std::string& what) {
    const EncodeResult encoded = ImageCodec::EncodePng(picture);
    if (!encoded) {
        throw std::runtime_error(what + ": " + encoded.message);
    }
    return {encoded.value.begin(), encoded.value.end()};
}

}  // namespace

// Keeps a reference only, so the registry must outlive the generator.
ArtGenerator::ArtGenerator(const PainterRegistry& painters) : painters_(painters) {}

std::vector<std::string> ArtGenerator::Check(const ArtCatalogue& catalogue) const {
    std::vector<std::string> problems;
    for (const ArtEntry& entry : catalogue.Entries()) {
        if (painters_.Find(entry.shape) == nullptr) {
            problems.push_back(entry.path + ": unknown shape \"" + entry.shape + "\"");
        } else if (!painters_.Accepts(entry.shape, entry.variant)) {
            problems.push_back(entry.path + ": shape \"" + entry.shape + "\" has no variant \"" +
                               entry.variant + "\"");
        }
    }
    return problems;
}

Picture ArtGenerator::Draw(const ArtEntry& entry) const {
    // Looked up again although Generate has run Check, because Draw can also be called on its own.
    const Painter* painter = painters_.Find(entry.shape);
    if (painter == nullptr) {
        throw std::runtime_error(entry.path + ": unknown shape \"" + entry.shape + "\"");
    }
    CairoCanvas canvas(entry.width, entry.height);
    (*painter)(canvas, entry);
    // A cairo context keeps its first error and ignores later drawing calls, so one test after the
    // painter covers all its steps.
    if (const cairo_status_t status = cairo_status(canvas.Context());
        status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(entry.path +
                                 ": drawing failed: " + cairo_status_to_string(status));
    }
    // The picture is named after the last part of the path: "ui/button_primary" gives
    // "button_primary".
    return canvas.ToPicture(fs::path(entry.path).filename().string());
}

std::string ArtGenerator::ManifestJson(const ArtCatalogue& catalogue) {
    // ordered_json writes keys in the order they are inserted, so reordering the assignments below
    // changes the bytes of the manifest.
    nlohmann::ordered_json pictures = nlohmann::ordered_json::array();
    for (const ArtEntry& entry : catalogue.Entries()) {
        nlohmann::ordered_json item;
        item["path"] = entry.path;
        item["file"] = entry.FileName();
        item["kind"] = ArtCatalogue::KindName(entry.kind);
        item["size"] = {entry.width, entry.height};
        // Entries without a slice get no "slice" key at all, rather than a null or zeros.
        if (entry.slice) {
            item["slice"] = {entry.slice->left, entry.slice->right, entry.slice->top,
                             entry.slice->bottom};
        }
        pictures.push_back(std::move(item));
    }
    nlohmann::ordered_json root;
    root["scale"] = catalogue.Scale();
    root["pictures"] = std::move(pictures);
    return root.dump(2) + "\n";
}

GenerateReport ArtGenerator::Generate(const ArtCatalogue& catalogue, const fs::path& outDir,
                                      bool contactSheet) const {
    GenerateReport report;
    if (const std::vector<std::string> problems = Check(catalogue); !problems.empty()) {
        for (const std::string& problem : problems) {
            report.error += (report.error.empty() ? "" : "\n") + problem;
        }
        return report;
    }

    // Writes one file and files its relative name under written or unchanged. On failure it sets
    // report.error and returns false, and the caller must then return at once; files stored
    // earlier stay on disk and in the report.
    auto store = [&](const std::string& relative, const std::string& bytes) {
        const fs::path file = outDir / relative;
        bool written = false;
        if (std::string error = generated::WriteIfChanged(file, bytes, &written); !error.empty()) {
            report.error = std::move(error);
            return false;
        }
        (written ? report.written : report.unchanged).push_back(relative);
        return true;
    };

    try {
        std::vector<ContactSheet::Item> sheetItems;
        std::set<fs::path> listed;
        for (const ArtEntry& entry : catalogue.Entries()) {
            Picture picture = Draw(entry);
            if (!store(entry.FileName(), EncodeOrThrow(picture, entry.path))) {
                return report;
            }
            // Normalised in the same way as the scanned paths below, because the set compares
            // spelling and not the files themselves.
            listed.insert((outDir / entry.FileName()).lexically_normal());
            if (contactSheet) {
                // The picture is moved only after it has been encoded and stored.
                sheetItems.push_back({entry.path, std::move(picture)});
            }
        }

        // Drop pictures of entries that were renamed or removed from the catalogue.
        std::set<fs::path> folders;
        for (const fs::path& file : listed) {
            folders.insert(file.parent_path());
        }
        // Only folders that hold a listed picture are scanned. With paths of the form "ui/name"
        // that leaves out the output folder itself, so the contact sheet, also a PNG, is not taken
        // for a stale picture.
        for (const fs::path& folder : folders) {
            std::error_code error;
            for (fs::directory_iterator it(folder, error), end; !error && it != end;
                 it.increment(error)) {
                const fs::path file = it->path().lexically_normal();
                if (file.extension() == ".png" && !listed.contains(file) && it->is_regular_file()) {
                    std::error_code removeError;
                    if (fs::remove(file, removeError)) {
                        report.removed.push_back(fs::relative(file, outDir).generic_string());
                    }
                }
            }
        }

        // Stored after the pictures, so a run that fails while drawing leaves the previous
        // manifest as it was.
        if (!store(kManifestName, ManifestJson(catalogue))) {
            return report;
        }
        if (contactSheet) {
            const Picture sheet = ContactSheet::Render(sheetItems);
            if (!store(kContactSheetName, EncodeOrThrow(sheet, kContactSheetName))) {
                return report;
            }
        }
    } catch (const std::exception& error) {
        report.error = error.what();
    }
    return report;
}

}  // namespace tools::artgen

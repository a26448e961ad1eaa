/*
 * Puts a level's background twice on one wide canvas and lays one patch for each difference over
 * the right-hand copy. Both entry points first settle on one patch per id in a map and only then
 * draw, so the order of patches or layers in the input does not decide what is covered by what.
 * Compose takes its pictures from memory, while FromBundle reads the JSON document and decodes the
 * pictures it names, handing back a message in place of a picture at the first failure.
 */
#include "levelgen/SideBySide.h"

#include <fstream>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/ImageCodec.h"

namespace tools::levelgen {

using namespace engine;

namespace {

namespace fs = std::filesystem;

// A background 640 pixels wide gives a canvas of 640 * 2 + 16 = 1296. The dark fill remains
// visible only in the gap, since both halves are covered afterwards.
Picture Canvas(const Picture& background) {
    Picture out(background.Width() * 2 + SideBySide::kGap, background.Height());
    for (Color32& p : out.MutablePixels()) {
        p = {40, 40, 48, 255};
    }
    return out;
}

// Overwrites pixel by pixel without blending, and does no clipping of its own: the caller chooses
// an offset that keeps the source inside the target.
void Blit(Picture& target, const Picture& source, int left, int top) {
    for (int y = 0; y < source.Height(); ++y) {
        for (int x = 0; x < source.Width(); ++x) {
            target.SetPixel(left + x, top + y, source.GetPixel(x, y));
        }
    }
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

Picture SideBySide::Compose(const LevelContent& content, Variant variant) {
    Picture out = Canvas(content.background);
    const int right = content.background.Width() + kGap;
    Blit(out, content.background, 0, 0);
    Blit(out, content.background, right, 0);
    std::map<int, const Patch*> chosen;
    for (const Patch& patch : content.patches) {
        // The wanted variant replaces whatever is stored for its id, while an easy patch only
        // fills an empty slot. The wanted one therefore wins whichever of the two comes first.
        if (patch.variant == variant ||
            (patch.variant == Variant::Easy && !chosen.count(patch.id))) {
            chosen[patch.id] = &patch;
        }
    }
    for (const auto& [id, patch] : chosen) {
        Blit(out, patch->picture, right + patch->rect.left, patch->rect.top);
    }
    return out;
}

SideBySideResult SideBySide::FromBundle(const fs::path& dir, const std::string& bundle,
                                        Variant variant) {
    const fs::path bundleDir = dir / bundle;
    const fs::path documentFile = bundleDir / (bundle + ".json");
    // With exceptions turned off, bad JSON comes back as a discarded value. A file that cannot be
    // opened reads as empty text and ends in the same error.
    const nlohmann::json document = nlohmann::json::parse(ReadFile(documentFile), nullptr, false);
    if (document.is_discarded() || !document.contains("layers") || !document["layers"].is_array()) {
        return {{}, documentFile.string() + ": not a layer document"};
    }
    auto load = [&](const std::string& name, std::string& error) -> Picture {
        const std::string bytes = ReadFile(bundleDir / "pictures" / name);
        const DecodeResult decoded = ImageCodec::Decode(
            {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, name);
        if (!decoded) {
            error = name + ": " + decoded.message;
            return {};
        }
        return *decoded.value;
    };
    std::string error;
    Picture background;
    struct Placed {
        Picture picture;
        int left;
        int top;
    };
    std::map<int, Placed> chosen;
    const std::string wantedSuffix = std::string("_") + VariantLetter(variant) + ".png";
    for (const nlohmann::json& layer : document["layers"]) {
        const std::string name = layer.value("name", "");
        const nlohmann::json rect = layer.value("rect", nlohmann::json::array());
        // Only left and top have to be integers, because the patch's size comes from its decoded
        // picture and not from the rect.
        if (name.empty() || !rect.is_array() || rect.size() < 4 || !rect[0].is_number_integer() ||
            !rect[1].is_number_integer()) {
            return {{}, documentFile.string() + ": layer without a name or a rect"};
        }
        if (name.find("bg") != std::string::npos) {
            background = load(name, error);
            if (!error.empty()) {
                return {{}, error};
            }
            continue;
        }
        // <n>_<id>_<v>.png
        const std::size_t first = name.find('_');
        // When no underscore was found, first + 1 wraps round to 0, so this search is still well
        // defined and the test below rejects the name.
        const std::size_t second = name.find('_', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            continue;
        }
        // For "3_12_e.png" the underscores are at 1 and 4, so the two characters from position 2
        // give id 12.
        const int id = std::atoi(name.substr(first + 1, second - first - 1).c_str());
        const bool wanted = name.ends_with(wantedSuffix);
        const bool easy = name.ends_with("_e.png");
        // The same fallback as in Compose, applied before loading so that pictures which will not
        // be shown are not decoded.
        if (!wanted && !(easy && !chosen.count(id))) {
            continue;
        }
        Picture picture = load(name, error);
        if (!error.empty()) {
            return {{}, error};
        }
        chosen[id] = {std::move(picture), rect[0].get<int>(), rect[1].get<int>()};
    }
    // Checked after the loop because the background layer may stand anywhere in the document.
    if (background.Empty()) {
        return {{}, documentFile.string() + ": no background layer"};
    }
    Picture out = Canvas(background);
    const int right = background.Width() + kGap;
    Blit(out, background, 0, 0);
    Blit(out, background, right, 0);
    for (const auto& [id, placed] : chosen) {
        Blit(out, placed.picture, right + placed.left, placed.top);
    }
    return {std::move(out), {}};
}

}  // namespace tools::levelgen

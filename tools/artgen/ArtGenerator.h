#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "artgen/ArtCatalogue.h"
#include "artgen/PainterRegistry.h"
#include "engine/Picture.h"

namespace tools::artgen {

// What a generation run did.
struct GenerateReport {
    std::vector<std::string> written;    // files rewritten, relative to the output folder
    std::vector<std::string> unchanged;  // files that already held the same bytes
    std::vector<std::string> removed;    // stale pictures of entries no longer listed
    std::string error;                   // empty on success

    explicit operator bool() const { return error.empty(); }
};

// Draws every catalogue entry and writes it as <out>/<path>.png, then the manifest
// (<out>/manifest.json: each picture's path, file, kind, size, slice and the scale) and,
// when asked, a contact sheet of all pictures (<out>/contact_sheet.png).
//
// The catalogue is checked against the painters before anything is drawn, so a catalogue
// naming an unknown shape writes nothing. Output is deterministic: the same catalogue gives
// the same bytes on every run, and a file that already holds them is left untouched (its
// time stamp too), so later build steps do not redo work. PNGs under <out>/ui/ that no
// entry names any more are deleted; nothing else in <out> is.
class ArtGenerator {
  public:
    static constexpr const char* kManifestName = "manifest.json";
    static constexpr const char* kContactSheetName = "contact_sheet.png";

    explicit ArtGenerator(const PainterRegistry& painters = PainterRegistry::Standard());

    // Every problem of the catalogue that would stop drawing, one line each; empty when fine.
    std::vector<std::string> Check(const ArtCatalogue& catalogue) const;

    // The picture of one entry; throws std::runtime_error for an unknown shape or when the
    // painter leaves the canvas in an error state.
    engine::Picture Draw(const ArtEntry& entry) const;

    GenerateReport Generate(const ArtCatalogue& catalogue, const std::filesystem::path& outDir,
                            bool contactSheet = true) const;

    static std::string ManifestJson(const ArtCatalogue& catalogue);

  private:
    const PainterRegistry& painters_;
};

}  // namespace tools::artgen

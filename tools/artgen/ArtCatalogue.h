#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "artgen/Colour.h"

namespace tools::artgen {

// What a picture is used as; decides the checks a picture must pass, not how it is drawn.
enum class ArtKind {
    Icon,    // a free-standing symbol on a transparent square
    Button,  // a pressable face; the engine tints it for pressed and disabled
    Frame,   // a panel, bar or control part, usually 9-sliced
    Fill,    // a flat colour the game tints (a plain white picture)
    Effect,  // play-field overlays: markers, pointer, torch light, confetti
};

// 9-slice borders in pixels of the file: the corners keep their size and the middle stretches.
struct Slice {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    friend bool operator==(const Slice&, const Slice&) = default;
};

// One picture of the catalogue.
struct ArtEntry {
    std::string path;  // resource path without extension, "ui/<snake_case>"
    ArtKind kind = ArtKind::Icon;
    std::string shape;    // the drawing routine
    std::string variant;  // a shape's alternative ("on", "empty", ...); may be empty
    int width = 0;        // pixels of the file (the nominal size times the catalogue's scale)
    int height = 0;
    int scale = 1;  // pixels per layout unit, the catalogue's "scale"
    std::optional<Slice> slice;
    std::optional<Colour> colour;  // the base tone for shapes that come in several colours

    std::string FileName() const { return path + ".png"; }
};

struct CatalogueLoad;

// The list of interface pictures: the one place that names them and gives their sizes.
//
// File format (JSON):
//   {"scale": 2,
//    "pictures": [{"path": "ui/button_primary", "kind": "button", "shape": "button",
//                  "size": [640, 192], "slice": [88, 88, 64, 88], "colour": "#5CC93B",
//                  "variant": "on"}, ...]}
// "size" and "slice" (left, right, top, bottom) are in pixels of the file; "scale" is how many
// pixels make one layout unit. "slice", "colour" and "variant" are optional. Unknown keys are
// errors, so a misspelt key never passes silently.
class ArtCatalogue {
  public:
    static CatalogueLoad Parse(std::string_view text, std::string_view sourceName = "catalogue");
    static CatalogueLoad Load(const std::filesystem::path& file);

    int Scale() const { return scale_; }
    const std::vector<ArtEntry>& Entries() const { return entries_; }
    const ArtEntry* Find(std::string_view path) const;

    static std::string_view KindName(ArtKind kind);

  private:
    int scale_ = 1;
    std::vector<ArtEntry> entries_;
};

// The result of a load: the catalogue, or the reason there is none.
struct CatalogueLoad {
    std::optional<ArtCatalogue> catalogue;
    std::string error;  // names the file (or "catalogue") and the entry

    explicit operator bool() const { return catalogue.has_value(); }
};

}  // namespace tools::artgen

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "play/QJVData.h"

namespace spotdiff {

// The naming and geometry rules of level content: which picture is the background, how a
// patch picture's name carries its difference and variant, which layer places a patch and
// where the patch goes. Pure functions.
class LevelLayers {
  public:
    // The canvas every level picture is laid out on, whatever the document says.
    static constexpr int kCanvasWidth = 640;
    static constexpr int kCanvasHeight = 480;

    // The difference id text and the variant letter read from a patch picture's name.
    struct PatchName {
        std::string idText;
        // "e", "m", "h", or whatever else the name carries there.
        std::string variant;
    };

    // A name containing "bg" (the first such picture in load order is the background).
    static bool IsBackground(std::string_view pictureName);
    // A name that is not a background and splits at "_" into three or more fields: the second
    // field is the id text, the third without any ".png" the variant. Nullopt otherwise.
    static std::optional<PatchName> ParsePatchName(std::string_view pictureName);

    // The first layer, in document order, whose name contains the patch name in lower case
    // or in upper case with ".PNG" written ".png" (case-sensitive substring tests, so a layer
    // "11_3_e" serves the patch "1_3_e" too). Null when none does.
    static const QJVData::Layer* FindLayer(const QJVData::RootObject& document,
                                           std::string_view patchName);

    // The patch's anchored position relative to the centre of its 640 x 480 holder, y up:
    // ((left + right) / 2 - 320, 240 - (top + bottom) / 2) with divisions truncating toward
    // zero before the subtraction. Nullopt for a rect of fewer than four numbers.
    static std::optional<engine::Vector2> PatchCentre(const QJVData::Layer& layer);

    // A whole decimal integer (optional leading "-"); nullopt for anything else, including
    // surrounding spaces and values beyond 32 bits.
    static std::optional<int> ParseInt(std::string_view text);
    // Splits at every `separator`; an empty text gives one empty field.
    static std::vector<std::string> Split(std::string_view text, char separator);
    // ASCII case mapping.
    static std::string ToLower(std::string_view text);
    static std::string ToUpper(std::string_view text);
    // Every occurrence of `from` (not empty) replaced by `to`.
    static std::string ReplaceAll(std::string_view text, std::string_view from,
                                  std::string_view to);
};

}  // namespace spotdiff

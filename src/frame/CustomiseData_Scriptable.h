#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/AvatarDetails.h"
#include "frame/ColorDetails.h"
#include "frame/ShapeDetails.h"

namespace spotdiff {

struct CustomiseDataLoad;

// The customise catalogue: the found-mark shapes and colours and the avatars the shop offers,
// each list in its authored order (the shop shows them in that order; selections are stored
// by id). A default-made catalogue is empty; the authored one comes from a data file.
//
// The file is one JSON object with the three lists, each optional (absent is empty):
//   {"ShapeDataList":  [{"Id": 1, "ShadowImage": "ui/spotlight", "OuterImage": "...",
//                        "InnerImage": "...", "productType": "DefaultOn", "Coins": 0}],
//    "ColorDataList":  [{"Id": 1, "outerColor": "#FF3B30FF", "innerColor": "#FFFFFF",
//                        "productType": "Coin", "Coins": 200}],
//    "AvatarDataList": [{"Id": 1, "AvatarImage": "ui/icon_avatar", "productType": "Video"}]}
// "Id" is a whole 32-bit number, unique within its list; "productType" is the name of a
// ProductType value; "Coins" is optional (0) and never negative; pictures are non-empty
// resource paths; colours are "#RRGGBB" (opaque) or "#RRGGBBAA". Any other key is refused,
// so a misspelt field is an error rather than a silent default.
class CustomiseData_Scriptable {
  public:
    // The packaged catalogue, relative to the resources root.
    static constexpr std::string_view kPackagedFile = "DataFiles/CustomiseData.json";

    std::vector<ShapeDetails> ShapeDataList;
    std::vector<ColorDetails> ColorDataList;
    std::vector<AvatarDetails> AvatarDataList;

    // The entry with that id; null when the list has none.
    const ShapeDetails* FindShape(std::int32_t id) const;
    const ColorDetails* FindColor(std::int32_t id) const;
    const AvatarDetails* FindAvatar(std::int32_t id) const;

    // Reads a catalogue from its text. Never throws: a malformed text gives no catalogue and
    // an error that starts with `sourceName` and names the offending entry and field
    // ("CustomiseData.json: ColorDataList[2].outerColor: ...").
    static CustomiseDataLoad Parse(std::string_view text, std::string_view sourceName);
    // Reads the file; a file that cannot be read is an error naming the path.
    static CustomiseDataLoad Load(const std::filesystem::path& file);
};

// A loaded catalogue, or why there is none.
struct CustomiseDataLoad {
    std::optional<CustomiseData_Scriptable> data;  // empty exactly when error is set
    std::string error;

    explicit operator bool() const { return data.has_value(); }
};

}  // namespace spotdiff

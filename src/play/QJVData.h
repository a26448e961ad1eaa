#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spotdiff {

// The layer document of a level: where each patch picture sits on the 640 x 480 picture.
// Only "layers" with their "name" and "rect" decide anything; keys the records do not declare
// are ignored, and a missing key leaves the field at its default.
class QJVData {
  public:
    // The picture canvas as the document states it. Read for completeness only: the canvas is
    // always taken as 640 x 480.
    struct DocumentSize {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };

    struct Layer {
        // Contains the name of the patch picture the layer places.
        std::string name;
        // Left, top, right, bottom in pixels, origin top-left, y down. A layer with fewer than
        // four numbers cannot be placed.
        std::vector<std::int32_t> rect;
        std::int32_t parentIndex = 0;
    };

    struct RootObject {
        DocumentSize documentSize;
        // Document order; the first matching layer wins.
        std::vector<Layer> layers;
    };

    // The document, or nullopt with the reason in `error` (when given) for text that is empty,
    // truncated or not JSON, or whose root is not an object. Within a readable document a
    // value of the wrong type is dropped rather than refused: a layer that is not an object is
    // left out, a name that is not text reads as empty, and a rect holding anything but 32-bit
    // integers reads as empty (so it is never placed).
    static std::optional<RootObject> Parse(std::string_view text, std::string* error = nullptr);
};

}  // namespace spotdiff

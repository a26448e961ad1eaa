#pragma once

#include <array>

#include "engine/PropertyReader.h"

namespace engine {
class RectTransform;
}

namespace spotdiff {

// Anchor presets of a rectangle, as fractions of the parent: each sets the anchor minimum, the
// anchor maximum and the pivot. The first nine pin all three to one point of the parent; the
// stretch presets spread the anchors along an edge, a middle line or the whole parent.
enum class AnchorPreset : int {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
    TopStretch = 9,
    CenterHorizontalStretch = 10,
    BottomStretch = 11,
    LeftStretch = 12,
    RightStretch = 13,
    CenterVerticleStretch = 14,
    FullStretch = 15,
};

// Applies the preset to the rectangle; false, with the rectangle unchanged, for a value
// outside the list (a number read from elsewhere). The anchored position and size delta are
// kept, so the rectangle moves with its new anchors.
bool ApplyAnchorPreset(engine::RectTransform& rect, AnchorPreset preset);

// The two forms the presets use: one point for the anchor minimum, the anchor maximum and the
// pivot; or the three given apart, set in that order.
void SetAnchorValue(engine::RectTransform& rect, engine::Vector2 point);
void setStretchAnchorValue(engine::RectTransform& rect, engine::Vector2 anchorMin,
                           engine::Vector2 anchorMax, engine::Vector2 pivot);

// The JSON spellings (the enumerator names).
extern const std::array<engine::EnumName<AnchorPreset>, 16> kAnchorPresetNames;

}  // namespace spotdiff

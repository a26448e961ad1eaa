/*
 * Turns a preset number into anchor and pivot values and writes them to a rectangle.
 * ApplyAnchorPreset looks the values up in a fixed table and hands them to one of two setters, one
 * for single-point presets and one for stretched ones.
 */
#include "frame/orientation/AnchorPreset.h"

#include "engine/RectTransform.h"

namespace spotdiff {

namespace {

struct PresetValues {
    engine::Vector2 pivot;
    engine::Vector2 anchorMin;
    engine::Vector2 anchorMax;
};

// Rows stand in the order of the enumerator values, since the preset's number is the index; moving
// a row gives a preset the wrong anchors. TopStretch, 9, finds pivot (0.5, 1) and anchors (0, 1)
// to (1, 1): the full width along the top edge.
constexpr std::array<PresetValues, 16> kPresets{{
    {{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}},  // TopLeft
    {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}},  // TopCenter
    {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}},  // TopRight
    {{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}},  // MiddleLeft
    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},  // MiddleCenter
    {{1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}},  // MiddleRight
    {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},  // BottomLeft
    {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}},  // BottomCenter
    {{1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}},  // BottomRight
    {{0.5f, 1.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}},  // TopStretch
    {{0.5f, 0.5f}, {0.0f, 0.5f}, {1.0f, 0.5f}},  // CenterHorizontalStretch
    {{0.5f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}},  // BottomStretch
    {{0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, 1.0f}},  // LeftStretch
    {{1.0f, 0.5f}, {1.0f, 0.0f}, {1.0f, 1.0f}},  // RightStretch
    {{0.5f, 0.5f}, {0.5f, 0.0f}, {0.5f, 1.0f}},  // CenterVerticleStretch
    {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}},  // FullStretch
}};

}  // namespace

// Each entry carries its own value, so order has no meaning here, unlike in the table above. A new
// preset needs an entry in both, and both array sizes raised.
const std::array<engine::EnumName<AnchorPreset>, 16> kAnchorPresetNames{{
    {"TopLeft", AnchorPreset::TopLeft},
    {"TopCenter", AnchorPreset::TopCenter},
    {"TopRight", AnchorPreset::TopRight},
    {"MiddleLeft", AnchorPreset::MiddleLeft},
    {"MiddleCenter", AnchorPreset::MiddleCenter},
    {"MiddleRight", AnchorPreset::MiddleRight},
    {"BottomLeft", AnchorPreset::BottomLeft},
    {"BottomCenter", AnchorPreset::BottomCenter},
    {"BottomRight", AnchorPreset::BottomRight},
    {"TopStretch", AnchorPreset::TopStretch},
    {"CenterHorizontalStretch", AnchorPreset::CenterHorizontalStretch},
    {"BottomStretch", AnchorPreset::BottomStretch},
    {"LeftStretch", AnchorPreset::LeftStretch},
    {"RightStretch", AnchorPreset::RightStretch},
    {"CenterVerticleStretch", AnchorPreset::CenterVerticleStretch},
    {"FullStretch", AnchorPreset::FullStretch},
}};

bool ApplyAnchorPreset(engine::RectTransform& rect, AnchorPreset preset) {
    const int index = static_cast<int>(preset);
    // The signed index lets a negative number be caught as well: -1 and 16 are both refused before
    // the table is touched.
    if (index < 0 || index >= static_cast<int>(kPresets.size()))
        return false;
    const PresetValues& values = kPresets[static_cast<std::size_t>(index)];
    // Relies on BottomRight, 8, being the last single-point preset. Up to there the pivot equals
    // both anchors in the table, so the pivot alone is enough.
    if (preset <= AnchorPreset::BottomRight)
        SetAnchorValue(rect, values.pivot);
    else
        setStretchAnchorValue(rect, values.anchorMin, values.anchorMax, values.pivot);
    return true;
}

void SetAnchorValue(engine::RectTransform& rect, engine::Vector2 point) {
    rect.SetAnchorMin(point);
    rect.SetAnchorMax(point);
    rect.SetPivot(point);
}

void setStretchAnchorValue(engine::RectTransform& rect, engine::Vector2 anchorMin,
                           engine::Vector2 anchorMax, engine::Vector2 pivot) {
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetPivot(pivot);
}

}  // namespace spotdiff

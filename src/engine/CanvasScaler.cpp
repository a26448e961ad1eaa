/*
 * Turns the screen size into a canvas scale, computed afresh on each request from the mode and its
 * settings. The setters validate their input and mark rects as changed when a value differs, since
 * the root canvas's rect depends on the result. Loading reuses those setters where a value can be
 * refused, and clones take the same route because CopyFrom is not overridden.
 */
#include "engine/CanvasScaler.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/ObjectWorld.h"

namespace engine {

// Both writing and reading use this table, so changing a name here makes layouts saved with the
// old one unreadable.
const std::array<EnumName<CanvasScaler::ScaleMode>, 2> CanvasScaler::kScaleModeNames{{
    {"constantPixelSize", ScaleMode::ConstantPixelSize},
    {"scaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
}};

bool CanvasScaler::SetReferenceResolution(Vector2 size) {
    // Written as a negated test so that not-a-number, which fails every comparison, is refused
    // too.
    if (!(size.x > 0.0f && size.y > 0.0f))
        return false;
    if (!(reference_ == size))
        RectTransform::MarkChanged();  // the root canvas's rect follows the scale
    reference_ = size;
    return true;
}

bool CanvasScaler::SetScaleFactor(float factor) {
    if (!(factor > 0.0f))
        return false;
    if (scaleFactor_ != factor)
        RectTransform::MarkChanged();
    scaleFactor_ = factor;
    return true;
}

float CanvasScaler::ScaleWithScreenSize(Vector2 screen, Vector2 reference, float match) {
    if (!(screen.x > 0.0f && screen.y > 0.0f && reference.x > 0.0f && reference.y > 0.0f))
        return 1.0f;
    // Blending the logarithms treats shrinking and growing alike: halving one side and
    // doubling the other cancels out at an even match.
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // A 1280x1136 screen against 640x1136 has logarithms 1 and 0, so match 0.5 gives 2^0.5, about
    // 1.41.
    return std::exp2(LerpUnclamped(logWidth, logHeight, Clamp01(match)));
}

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
    if (mode_ == ScaleMode::ConstantPixelSize)
        return scaleFactor_;
    return ScaleWithScreenSize({screenWidth, screenHeight}, reference_, match_);
}

float CanvasScaler::CurrentScale() const {
    // Goes through the owning object, so the scaler must already be attached.
    const ScreenSize& screen = World().Screen();
    return ScaleFor(static_cast<float>(screen.width), static_cast<float>(screen.height));
}

void CanvasScaler::WriteProperties(nlohmann::json& out) const {
    out["uiScaleMode"] = NameOfEnum<ScaleMode>(kScaleModeNames, mode_);
    out["referenceResolution"] = PropertyReader::Vector2ToJson(reference_);
    out["matchWidthOrHeight"] = match_;
    out["scaleFactor"] = scaleFactor_;
}

void CanvasScaler::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    // Marked unconditionally because the reader stores the mode and the match directly, bypassing
    // the setters that would mark the change.
    RectTransform::MarkChanged();
    PropertyReader reader(in, ctx, "CanvasScaler");
    reader.Enum<ScaleMode>("uiScaleMode", mode_, kScaleModeNames);
    // Read into a local so that a refused size leaves the current one in place.
    Vector2 reference = reference_;
    if (reader.Vector2Value("referenceResolution", reference) && !SetReferenceResolution(reference))
        reader.Error("referenceResolution", "both sides must be greater than 0");
    reader.Float("matchWidthOrHeight", match_, 0.0f, 1.0f);
    float factor = scaleFactor_;
    if (reader.Float("scaleFactor", factor) && !SetScaleFactor(factor))
        reader.Error("scaleFactor", "must be greater than 0");
    reader.ReportUnknownKeys();
}

}  // namespace engine

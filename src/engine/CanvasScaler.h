#pragma once

#include <array>

#include "engine/Behaviour.h"
#include "engine/PropertyReader.h"

namespace engine {

// Scale of a root canvas (see Canvas): how many screen pixels one canvas unit covers.
//
// scaleWithScreenSize (the default) blends the width and height ratios logarithmically:
//     scale = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), match)
// so match 0 follows the width, 1 the height, and values between weigh the two ratios
// geometrically (a screen twice as wide and half as high as the reference gets 1 at 0.5,
// where an arithmetic blend would give 1.25). The canvas rect is then screen / scale: at
// match 0 its width is always the reference width. constantPixelSize uses the scale factor.
//
// A disabled scaler counts as absent (scale 1).
//
// JSON: "uiScaleMode" ("constantPixelSize", "scaleWithScreenSize"), "referenceResolution"
// ([w, h], both > 0), "matchWidthOrHeight" (0..1), "scaleFactor" (> 0).
class CanvasScaler : public Behaviour {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode GetScaleMode() const { return mode_; }
    void SetScaleMode(ScaleMode mode) {
        if (mode_ != mode)
            RectTransform::MarkChanged();  // the root canvas's rect follows the scale
        mode_ = mode;
    }
    Vector2 ReferenceResolution() const { return reference_; }
    // Non-positive sizes are refused (false).
    bool SetReferenceResolution(Vector2 size);
    float MatchWidthOrHeight() const { return match_; }
    // Clamped to 0..1.
    void SetMatchWidthOrHeight(float match) {
        if (match_ != Clamp01(match))
            RectTransform::MarkChanged();
        match_ = Clamp01(match);
    }
    float ScaleFactor() const { return scaleFactor_; }
    // Non-positive factors are refused (false).
    bool SetScaleFactor(float factor);

    // The scale for a screen of this size.
    float ScaleFor(float screenWidth, float screenHeight) const;
    // For the current screen of the object's world.
    float CurrentScale() const;
    // The formula above; 1 for a degenerate screen or reference.
    static float ScaleWithScreenSize(Vector2 screen, Vector2 reference, float match);

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

    static const std::array<EnumName<ScaleMode>, 2> kScaleModeNames;

  private:
    ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
    Vector2 reference_{640, 1136};
    float match_ = 0.0f;
    float scaleFactor_ = 1.0f;
};

}  // namespace engine

#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Notice.h"
#include "engine/Ref.h"

namespace engine {
class ScrollRect;
}

namespace spotdiff {

// Pinch zoom of one picture of the level screen, on each of its four picture scroll views.
// `holder` (the parent of `trans`, the picture's scrolled content) and `holder1` (the other
// picture's content of the same pair) are scaled together, so both pictures of a pair keep one
// scale between kSmallestScale and kLargestScale.
//
// - Shown: "InitialRequirement" 1.3 s later finds the scroll view and `holder`, takes the
//   scale of `trans` as the current one, turns multi-touch on, joins the pinch and touch-up
//   notices and the level screen's hint-use notice, and starts taking pinches.
// - A pinch notice (magnitude below 0 enlarges, 0 or above shrinks) changes the scale by one
//   `offSetZoom` step; a scale within one step of a limit is set to the limit. Enlarging hides
//   the screen's hint marker; reaching scale 1 by shrinking shows it again. Scrolling is locked
//   from the first pinch notice until the next touch-up, and the scroll position is clamped
//   back into its range after every step.
// - A hint used: both pictures back to scale 1 and unscrolled, and pinches are ignored for
//   2.5 s ("StartPinchAfterHintUsed").
// - Hidden: the pending set-up is cancelled, the notices are left and multi-touch is off.
//
// Missing references (no scroll view, no parent of `trans`, no `holder1`) make a pinch do
// nothing. The level screen's layout gives `holder1` to the first picture's component of each
// pair only: each component scales its whole pair, so two of them would step it twice per
// notice; the second picture's view follows the first through the scroll sync.
// JSON: "trans" and "holder1", paths relative to the component's object.
//
// Main loop only.
class ScriptForPinch : public engine::Behaviour {
  public:
    static constexpr float kSmallestScale = 1.0f;
    static constexpr float kLargestScale = 2.0f;
    static constexpr double kSetUpDelay = 1.3;
    static constexpr double kHintPause = 2.5;

    engine::Ref<engine::GameObject> trans;
    engine::Ref<engine::GameObject> holder1;
    engine::Ref<engine::GameObject> holder;
    engine::Ref<engine::ScrollRect> rectScroll;
    float zoomScale = 1.0f;
    float offSetZoom = 0.05f;
    // Pinch notices are handled.
    bool doPinchStart = false;

    void InitialRequirement();
    // One zoom step for a pinch notice of `magnitude`.
    void OnPinch(float magnitude);
    // Scrolling is allowed again; the position is not read.
    void OnTouchUp(engine::Vector2 position);
    void OnHintUse();
    void StartPinchAfterHintUsed();

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void SetPairScale(float scale);
    void ShowHintMarker(bool shown);

    engine::Subscription pinch_;
    engine::Subscription touchUp_;
    engine::Subscription hintUse_;
};

}  // namespace spotdiff

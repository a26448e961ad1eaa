#pragma once

#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/GameObject.h"
#include "engine/Notice.h"
#include "engine/Ref.h"
#include "engine/Text.h"
#include "frame/windows/BackHandler.h"

namespace spotdiff {

class Gameplay;

// The level screen's tutorial overlay (window "HelpTapToSelect"), one page per step: the
// children of "MainContent" ("TapToSelect", "TapToSelectIdle", "NightModeTapToSelect",
// "Timer", "Attempt", "Hint", "SpeedMode", "BonusMode", "MoreDifferenceNotify"), all hidden
// until a step shows one. Each page's button takes the page's action, marks the step done
// and closes the overlay through the back rule. The back key may close the overlay only after
// the shown page's action was taken, so a tutorial step cannot be skipped with the back key.
//
// When it becomes active the overlay fills in its numbers: the speed page's slot time (in a
// speed level), and the count notice's difference count, hiding the sixth and seventh
// difference pictures for a five-difference level.
//
// When it is hidden it releases the rotation the level screen locked for it, unless the page's
// action asked to keep it locked.
//
// Elements, found when the overlay comes up (an overlay without a page has nothing of it to
// fill): "MainContent/SpeedMode/SafeArea/Slot/SpeedMoveTimeText" (SpeedMoveTimeText),
// "MainContent/MoreDifferenceNotify/SafeArea/differenceText" (differenceText) and the four
// pictures "MainContent/MoreDifferenceNotify/SafeArea/Picture_1/diffObj_1",
// ".../Picture_1/diffObj_2", ".../Picture_2/diffObj_1_1", ".../Picture_2/diffObj_2_1".
// Handlers: "OnDifferenceSelcetButtonPressed", "OnNightModeDifferenceSelcetButtonPressed",
// "OnIdleHelpBackgroundPressed" and "OnIdleHelpDifferencePressed" (the idle page's two
// buttons), "OnTimerHintDestroyButtonPressed", "OnAttemptHintDestroyButtonPressed",
// "OnHintSelectButtonPressed", "OnDifference5To7", "OnPinchZoomHelpDestroyButtonPressed".
//
// Main loop only.
class HelpTapToSelect : public engine::Behaviour,
                        public engine::LayoutBound,
                        public Quillmoor::Controllers::BackHandler {
  public:
    // Raised when the hint page's button shows a hint; the hint button listens.
    static inline engine::Notice<> OnHintStatusUpdate;

    // The shown page's action was taken. Cleared each time the overlay opens.
    bool isHelpDone = false;
    // Closing the overlay keeps the rotation locked (the page's action goes on upright).
    bool isOrientationlockRequire = false;
    engine::Ref<engine::Text> SpeedMoveTimeText;
    engine::Ref<engine::Text> differenceText;
    engine::Ref<engine::GameObject> diffObj_1;
    engine::Ref<engine::GameObject> diffObj_1_1;
    engine::Ref<engine::GameObject> diffObj_2;
    engine::Ref<engine::GameObject> diffObj_2_1;

    // Seconds the input gate stays closed after the pointing and hint pages' actions, so the
    // found mark or the hint plays out before the next tap.
    static constexpr float kAfterPointingBlockSeconds = 2.5f;
    // Seconds the input gate stays closed after the count notice's and the mode pages' button.
    static constexpr float kNoticeBlockSeconds = 1.0f;

    void Bind(engine::Binder& binder) override;

    // Asked by the back rule: true lets the rule close the overlay; false leaves it open and
    // does nothing else.
    bool OnBackButton() const { return isHelpDone; }
    // The back rule asks this controller on the window of this name, through OnBackButton.
    std::string_view BackWindowName() const override { return "HelpTapToSelect"; }
    bool OnBackButtonPressed() override { return OnBackButton(); }

    // The page buttons. Each acts only while input is open.
    // "TapToSelect": keeps the rotation locked, makes the pointed difference found, closes,
    // then blocks input 2.5 s.
    void OnDifferenceSelcetButtonPressed();
    // "NightModeTapToSelect": makes the pointed difference found (night) and closes.
    void OnNightModeDifferenceSelcetButtonPressed();
    // "TapToSelectIdle": a tap on the background ends the step; a tap on the hand's difference
    // makes it found. Then closes.
    void OnSelectIdleHelpDestroyButtonPressed(bool isBackgroundClick);
    // "Timer": keeps the rotation locked and ends the step; closes.
    void OnTimerHintDestroyButtonPressed();
    // "Attempt": resumes a paused countdown (forced) and ends the step; closes.
    void OnAttemptHintDestroyButtonPressed();
    // "Hint": shows a hint while a hint button listens, ends the step, closes, then blocks
    // input 2.5 s.
    void OnHintSelectButtonPressed();
    // "MoreDifferenceNotify": blocks input 1 s and closes 0.2 s later.
    void OnDifference5To7();
    // "SpeedMode", "BonusMode": blocks input 1 s; closes at once in the bonus mode, otherwise
    // plays the tap sound and closes 0.2 s later.
    void OnPinchZoomHelpDestroyButtonPressed();
    // Marks the step done, ends it on the level screen and closes.
    void OnPinchZoomHelpDestroyButton();

    // The slot time the speed page shows for the current level; empty outside the speed mode
    // (the label keeps its laid-out text).
    static std::string SpeedSlotText();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    // Marks the step done and closes the overlay through the back rule.
    void Close();
};

}  // namespace spotdiff

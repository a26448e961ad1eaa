#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Notice.h"
#include "frame/windows/BackHandler.h"

namespace spotdiff {

// The attempt rescue offered at the third miss (window "RescueAttemptABTestPopup"). The window
// closes itself through the window stack's back rule; the back key only reaches it through
// OnBackButton, which lets the stack close it only after one of its buttons was pressed.
class RescueAttemptPopup : public engine::Behaviour, public Quillmoor::Controllers::BackHandler {
  public:
    // Raised when the rescue grants free hints (hint buttons refresh). No arguments.
    static inline engine::Notice<> OnHintStatusUpdate;

    // One of the window's buttons was pressed; later presses and the back key's close action
    // are ignored from then on.
    bool isButtonClicked = false;
    // Set by the opener when little time is left; the video path then grants no free hints.
    bool isTimerLess3 = false;

    // Asked by the back rule. True when a button was already pressed (the rule then closes the
    // window, and nothing else happens here). Otherwise runs the close action, which closes
    // the window itself, and answers false so that the rule closes nothing more.
    bool OnBackButton();
    // The back rule asks this controller on the window of this name, through OnBackButton.
    std::string_view BackWindowName() const override { return "RescueAttemptABTestPopup"; }
    bool OnBackButtonPressed() override { return OnBackButton(); }
    // Declines the rescue: marks the window used and closes it through the back rule.
    void OnCloseButton();
};

}  // namespace spotdiff

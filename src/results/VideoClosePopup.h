#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "frame/windows/BackHandler.h"

namespace spotdiff {

// The notice shown at a level's end before a rewarded video the player still owes (window
// "VideoClosePopup"). Continuing records that the notice was seen and closes it through the
// window stack's back rule; the back key acts as the continue button until it was pressed.
class VideoClosePopup : public engine::Behaviour, public Quillmoor::Controllers::BackHandler {
  public:
    // Set by the opener: true for the hint video, false for the extra-time video.
    bool isForHint = true;
    // The continue button was pressed; later presses are ignored.
    bool isContinuePressed = false;

    // Asked by the back rule. True when continue was already pressed (the rule then closes the
    // window). Otherwise runs the continue action, which closes the window itself, and answers
    // false.
    bool OnBackButton();
    // The back rule asks this controller on the window of this name, through OnBackButton.
    std::string_view BackWindowName() const override { return "VideoClosePopup"; }
    bool OnBackButtonPressed() override { return OnBackButton(); }
    // Stores "VideoClosePopupDone" = 1 and closes the window through the back rule.
    void OnContinueButton();
};

}  // namespace spotdiff

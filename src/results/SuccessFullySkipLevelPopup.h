#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "frame/windows/BackHandler.h"

namespace spotdiff {

// The notice that a level was skipped (window "SuccessFullySkipLevelPopup"). It closes itself
// through the window stack's back rule; the back key acts as its OK button until a button was
// pressed.
class SuccessFullySkipLevelPopup : public engine::Behaviour,
                                   public Quillmoor::Controllers::BackHandler {
  public:
    // A button of the window was pressed; later presses are ignored.
    bool isButtonClicked = false;

    // Asked by the back rule. True when a button was already pressed (the rule then closes the
    // window). Otherwise runs the OK action, which closes the window itself, and answers false.
    bool OnBackButton();
    // The back rule asks this controller on the window of this name, through OnBackButton.
    std::string_view BackWindowName() const override { return "SuccessFullySkipLevelPopup"; }
    bool OnBackButtonPressed() override { return OnBackButton(); }
    // Marks the window used and closes it through the back rule.
    void OnOkButton();
};

}  // namespace spotdiff

#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "frame/windows/BackHandler.h"

namespace spotdiff {

// The notice that a level was skipped (window "SuccessFullySkipLevelPopup"). It closes itself
// through the window stack's back rule; the back key acts as its OK button until a button was
// pressed. OK closes the notice and, when the skip offer "StuckOnLevelPopup" is under it, the
// offer too (never another window). Layout handler: "OnOkButtonPressed".
class SuccessFullySkipLevelPopup : public engine::Behaviour,
                                   public engine::LayoutBound,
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
    void Bind(engine::Binder& binder) override;
    // The button pattern (tap sound), then OnOkButton.
    void OnOkButtonPressed();
    // Marks the window used and closes it (and the skip offer under it) through the back rule.
    void OnOkButton();
};

}  // namespace spotdiff

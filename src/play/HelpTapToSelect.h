#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "frame/windows/BackHandler.h"

namespace spotdiff {

// The level screen's tutorial overlay (window "HelpTapToSelect"), one page per step. The back
// key may close it only after the shown page's action was taken, so a tutorial step cannot be
// skipped with the back key.
class HelpTapToSelect : public engine::Behaviour, public Quillmoor::Controllers::BackHandler {
  public:
    // The shown page's action was taken. Cleared each time the overlay opens.
    bool isHelpDone = false;

    // Asked by the back rule: true lets the rule close the overlay; false leaves it open and
    // does nothing else.
    bool OnBackButton() const { return isHelpDone; }
    // The back rule asks this controller on the window of this name, through OnBackButton.
    std::string_view BackWindowName() const override { return "HelpTapToSelect"; }
    bool OnBackButtonPressed() override { return OnBackButton(); }

  protected:
    void OnEnable() override;
};

}  // namespace spotdiff

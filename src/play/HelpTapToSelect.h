#pragma once

#include "engine/Behaviour.h"

// The level screen's tutorial overlay (window "HelpTapToSelect"), one page per step. The back
// key may close it only after the shown page's action was taken, so a tutorial step cannot be
// skipped with the back key.
class HelpTapToSelect : public engine::Behaviour {
  public:
    // The shown page's action was taken. Cleared each time the overlay opens.
    bool isHelpDone = false;

    // Asked by the back rule: true lets the rule close the overlay; false leaves it open and
    // does nothing else.
    bool OnBackButton() const { return isHelpDone; }

  protected:
    void OnEnable() override;
};

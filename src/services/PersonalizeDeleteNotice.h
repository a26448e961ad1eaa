#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "frame/windows/BackHandler.h"

namespace spotdiff {

// The notice shown while a personal-data erasure is pending (window "PersonalizeDeleteNotice").
// Until the player cancels the erasure, the back key offers to quit the game instead of
// closing the notice.
class PersonalizeDeleteNotice : public engine::Behaviour,
                                public Quillmoor::Controllers::BackHandler {
  public:
    // The player cancelled the erasure from this notice.
    bool OnCancelErase = false;

    // Asked by the back rule. Writes a debug line. True when the erasure was cancelled (the
    // rule then closes the notice). Otherwise opens "QuitGamePopup" above it and answers false.
    bool OnBackButton();
    // The back rule asks this controller on the window of this name, through OnBackButton.
    std::string_view BackWindowName() const override { return "PersonalizeDeleteNotice"; }
    bool OnBackButtonPressed() override { return OnBackButton(); }
};

}  // namespace spotdiff

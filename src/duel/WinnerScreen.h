#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "frame/windows/BackHandler.h"

namespace spotdiff {

// The duel's result screen (window "WinnerScreen"). The back key may leave it only once the
// player has left the duel's room; leaving returns to an upright home screen.
class WinnerScreen : public engine::Behaviour, public Quillmoor::Controllers::BackHandler {
  public:
    // The player has left the duel's room.
    bool doLeaveRoom = false;

    // Asked by the back rule. With the room left: sets the window stack's canvas to the
    // portrait reference resolution 640 x 1136, forces portrait, opens "MainMenu" and answers
    // true (the rule then closes this screen). Otherwise answers false and does nothing.
    bool OnBackButton();
    // The back rule asks this controller on the window of this name, through OnBackButton.
    std::string_view BackWindowName() const override { return "WinnerScreen"; }
    bool OnBackButtonPressed() override { return OnBackButton(); }
};

}  // namespace spotdiff

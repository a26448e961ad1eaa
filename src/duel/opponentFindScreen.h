#pragma once

#include "engine/Behaviour.h"

// The duel's opponent search (window "opponentFindScreen"). The back key may leave it only once
// the player has left the search's room; leaving makes the screen upright again.
class opponentFindScreen : public engine::Behaviour {
  public:
    // The player has left the search's room.
    bool doLeaveRoom = false;

    // Asked by the back rule. With the room left: sets the window stack's canvas to the
    // portrait reference resolution 640 x 1136, locks portrait and answers true (the rule then
    // closes the search). Otherwise answers false and does nothing.
    bool OnBackButton();
};

#pragma once

#include "frame/GameType.h"

namespace spotdiff {

// What the lower folders ask of the home screen ("MainMenu", folder home). The bodies here are
// what happens while no home screen answers: nothing.
class HomeScreenPort {
  public:
    virtual ~HomeScreenPort() = default;

    // A popup of the frame was hidden: the home screen looks for the next popup it owes the
    // player.
    virtual void LookForNextPopup() {}
    // The home screen's entry into a mode: the fun-mode entry for GameType::FunMode, the
    // classic chapter screen otherwise. False when there is no home screen.
    virtual bool EnterMode(GameType /*type*/) { return false; }
    // The home screen locks or unlocks its fun-mode button after the fetched remote values.
    virtual void SetFunmodeButtonLock() {}
};

}  // namespace spotdiff

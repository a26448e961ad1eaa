#pragma once

#include "frame/windows/BackRule.h"
#include "platform/DeviceOrientation.h"

namespace spotdiff {

// What the frame asks of the level screen ("Gameplay", folder play) and its result windows.
// The bodies here are what happens while no level screen answers.
class LevelScreenPort {
  public:
    virtual ~LevelScreenPort() = default;

    // The device turned: the level screen, when there is one, lays itself out for `turned`.
    virtual void OrientationChanged(platform::ScreenOrientation /*turned*/) {}
    // Music came back on: true when the level screen is up and starts its own tune (the menu
    // music then stays off).
    virtual bool PlayLevelTune() { return false; }
    // The back rule's close of a window the level side owns (the level screen and its result
    // windows): true when it closed `window`, filling `closing`; false leaves the window to
    // the rule's own cases.
    virtual bool CloseOwnedWindow(Quillmoor::Controllers::StackManager& /*stack*/,
                                  engine::GameObject& /*window*/,
                                  Quillmoor::Controllers::BackRule::Closing& /*closing*/) {
        return false;
    }
};

}  // namespace spotdiff

#pragma once

#include <memory>

#include "profile/GameModes.h"

namespace spotdiff {

struct LevelImageData;

// The mode of the level being played, as the level screen and its mechanisms read it. Every
// call reads the current session's records at the moment it is made.
//
// Main loop only.
struct LevelMode {
    // The mode from the profile (regular without one).
    static GameModes CurrentMode();
    // A duel: the profile's game type is the multiplayer one (false without a profile).
    static bool IsDuel();
    // The robot mode or a duel.
    static bool IsRobotOrDuel();
    // The level chosen for play (LevelChoice::SelectLevelData); null when none is.
    static std::shared_ptr<LevelImageData> SelectedLevel();
};

}  // namespace spotdiff

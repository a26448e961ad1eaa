#pragma once

namespace spotdiff {

// The rule set a level is played under. The numbers are stored and compared, so they never
// change.
enum class GameModes : int {
    RegularMode = 0,
    NightMode = 1,
    SpeedMode = 2,
    BonusMode = 3,
    RobotMode = 4,
};

}  // namespace spotdiff

#pragma once

namespace spotdiff {

// The kind of play the profile is set to. The numbers are stored and compared, so they never
// change.
enum class GameType : int {
    NormalMode = 0,
    MultiplayerMode = 1,
    FunMode = 2,
    SpecialEvent = 3,
};

}  // namespace spotdiff

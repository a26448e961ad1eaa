#pragma once

namespace spotdiff {

// What the duel's waiting overlay waits for; its lost-link countdown shows the kind.
enum class LoadingType : int {
    GameCountDown = 0,
    OpponentBackgroundCountDown = 1,
    OpponentInternetCountDown = 2,
    PlayerInternetCountDown = 3,
};

}  // namespace spotdiff

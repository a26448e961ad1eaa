#pragma once

namespace spotdiff {

// Where a rewarded video was asked for; the number travels with the video's result notices
// and picks the profile's video counter.
enum class AdPlacement : int {
    Other = 1,
    FreeExtraTimeGamePlay = 9,
    FreeHintGamePlay = 10,
    LevelFailedPopup = 11,
    RescueAttempScreen = 14,
    RescueRemainingPopup = 15,
    RescueTimePopup = 16,
    RescueSkipLevel = 18,
    Combopower = 22,
};

}  // namespace spotdiff

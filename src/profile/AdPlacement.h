#pragma once

namespace spotdiff {

// Where a rewarded video was asked for; the number travels with the video's result notices
// and picks the profile's video counter. The numbers are fixed; 0 and 23 are not used.
enum class AdPlacement : int {
    Other = 1,
    CustomiseShopPopup = 2,
    ChooseAvatarPopup = 3,
    CoinShopPopup = 4,
    CongratulationsScreen = 5,
    DailyRewardsPopup = 6,
    EpisodeVideoReward = 7,
    FreeHintPopup = 8,
    FreeExtraTimeGamePlay = 9,
    FreeHintGamePlay = 10,
    LevelFailedPopup = 11,
    BoostPopup = 12,
    PowerPurchasePopup = 13,
    RescueAttempScreen = 14,
    RescueRemainingPopup = 15,
    RescueTimePopup = 16,
    WatchMoreVideosPopup = 17,
    RescueSkipLevel = 18,
    Achievement = 19,
    EventRewardPopup = 20,
    levelcomplete2x = 21,
    Combopower = 22,
    GiftBarRewardPopup = 24,
};

}  // namespace spotdiff

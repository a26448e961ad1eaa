#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "profile/AdPlacement.h"
#include "profile/UserProperty.h"

namespace engine {
class SettingsStore;
}

namespace spotdiff {

// The player's activity counters in the settings store (integers, default 0), several of them
// reported as analytics user properties when they move:
//  - every completed rewarded video raises "TotalAdsSeen" (property Video_Watcher, and
//    Adwatcher_AVG from the average per play session: "7" from 7, "5" from 5, "2" from 2,
//    not set below 2 or while no session is known), and one counter by its placement: level
//    skips (LevelFailedPopup, RescueSkipLevel; Skip_Video_Watcher), rescues
//    (RescueAttempScreen, RescueTimePopup; Rescue_Video_Watcher) or any other placement
//    (Reward_Video_Watcher);
//  - banner and full-screen advert clicks (Banner_Ad_Clicker, Interstitial_Ad_Clicker);
//  - days played and purchases, without a property.
// A reset stores 0 and reports nothing. The counters are stored whether or not the property
// sink is there. Without a settings store nothing is stored and every counter reads 0 (days
// played read 1). Main loop only.
class ActivityCounters {
  public:
    using PropertySink = std::function<void(UserProperty, const std::string&)>;

    static constexpr std::string_view kTotalAdsSeenKey = "TotalAdsSeen";
    static constexpr std::string_view kTotalLevelSkipAdsKey = "TotalLevelSkipAds";
    static constexpr std::string_view kTotalRescueAdsKey = "TotalRescueAds";
    static constexpr std::string_view kTotalRewardedOtherAdsKey = "TotalRewardedOtherAds";
    static constexpr std::string_view kTotalAdBannerClickedKey = "TotalAdBannerClicked";
    static constexpr std::string_view kTotalInterestitialAdsClickKey = "TotalInterestitialAdsClick";
    static constexpr std::string_view kTotalPlayedDaysKey = "TotalPlayedDays";
    static constexpr std::string_view kTotalInAppsKey = "TotalInApps";
    static constexpr std::string_view kShopOpenCountKey = "ShopOpenCount";

    // `settings` may be null; an empty `properties` sends nothing.
    ActivityCounters(engine::SettingsStore* settings, const PropertySink& properties)
        : settings_(settings), properties_(properties) {}

    // One completed rewarded video of `placement`; `sessionCount` is the play-session count
    // the average is taken over (0: not known).
    void AdSeen(AdPlacement placement, int sessionCount);
    // Every video counter back to 0.
    void ResetAdsSeen();
    void BannerClicked(bool reset);
    void InterstitialClicked(bool reset);
    void PlayedDay(bool reset);
    void InApp(bool reset);

    int AdsSeen() const;
    int BannerClicks() const;
    int ShopOpens() const;
    int InApps() const;
    // Days played; 1 before the first one is counted.
    int PlayedDays() const;

  private:
    // Adds 1 to a counter (or stores 0 with `reset`) and returns the new value.
    int Count(std::string_view key, bool reset);
    int Stored(std::string_view key) const;
    void Send(UserProperty property, int value) const;

    engine::SettingsStore* settings_;
    const PropertySink& properties_;
};

}  // namespace spotdiff

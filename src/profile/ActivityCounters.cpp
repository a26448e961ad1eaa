/*
 * Keeps running totals in the settings store and passes some of them on to an analytics callback.
 * Writes go through Count, which hands back the total it has just stored, so Send reports the new
 * value and not the one before it. Reads go through Stored and change nothing.
 */
#include "profile/ActivityCounters.h"

#include "engine/SettingsStore.h"

namespace spotdiff {

int ActivityCounters::Count(std::string_view key, bool reset) {
    if (settings_ == nullptr)
        return 0;
    // A key that was never stored reads 0, so its first count stores 1; a reset skips the read.
    const int value = reset ? 0 : settings_->GetInt(key, 0) + 1;
    settings_->SetInt(key, value);
    return value;
}

int ActivityCounters::Stored(std::string_view key) const {
    return settings_ != nullptr ? settings_->GetInt(key, 0) : 0;
}

void ActivityCounters::Send(UserProperty property, int value) const {
    if (properties_)
        properties_(property, std::to_string(value));
}

void ActivityCounters::ResetAdsSeen() {
    for (std::string_view key :
         {kTotalAdsSeenKey, kTotalLevelSkipAdsKey, kTotalRescueAdsKey, kTotalRewardedOtherAdsKey})
        Count(key, true);
}

void ActivityCounters::AdSeen(AdPlacement placement, int sessionCount) {
    const int total = Count(kTotalAdsSeenKey, false);
    Send(UserProperty::Video_Watcher, total);

    if (sessionCount > 0) {
        // Whole-number division drops the fraction: 20 videos over 3 sessions give 6, which is
        // sent as 5, while 5 videos over 3 sessions give 1 and send nothing.
        const int average = total / sessionCount;
        if (average >= 7)
            Send(UserProperty::Adwatcher_AVG, 7);
        else if (average >= 5)
            Send(UserProperty::Adwatcher_AVG, 5);
        else if (average >= 2)
            Send(UserProperty::Adwatcher_AVG, 2);
    }

    // Count is an argument of Send, so it runs before Send tests for a callback and the counter
    // moves either way.
    if (placement == AdPlacement::LevelFailedPopup || placement == AdPlacement::RescueSkipLevel)
        Send(UserProperty::Skip_Video_Watcher, Count(kTotalLevelSkipAdsKey, false));
    else if (placement == AdPlacement::RescueAttempScreen ||
             placement == AdPlacement::RescueTimePopup)
        Send(UserProperty::Rescue_Video_Watcher, Count(kTotalRescueAdsKey, false));
    else
        Send(UserProperty::Reward_Video_Watcher, Count(kTotalRewardedOtherAdsKey, false));
}

void ActivityCounters::BannerClicked(bool reset) {
    const int count = Count(kTotalAdBannerClickedKey, reset);
    if (!reset)
        Send(UserProperty::Banner_Ad_Clicker, count);
}

void ActivityCounters::InterstitialClicked(bool reset) {
    const int count = Count(kTotalInterestitialAdsClickKey, reset);
    if (!reset)
        Send(UserProperty::Interstitial_Ad_Clicker, count);
}

void ActivityCounters::PlayedDay(bool reset) {
    Count(kTotalPlayedDaysKey, reset);
}

void ActivityCounters::InApp(bool reset) {
    Count(kTotalInAppsKey, reset);
}

int ActivityCounters::AdsSeen() const {
    return Stored(kTotalAdsSeenKey);
}

int ActivityCounters::BannerClicks() const {
    return Stored(kTotalAdBannerClickedKey);
}

int ActivityCounters::ShopOpens() const {
    return Stored(kShopOpenCountKey);
}

int ActivityCounters::InApps() const {
    return Stored(kTotalInAppsKey);
}

int ActivityCounters::PlayedDays() const {
    // Stored totals of 0 and 1 both read as 1, so counting the first day does not change the
    // answer; the store itself keeps its 0.
    const int days = Stored(kTotalPlayedDaysKey);
    return days == 0 ? 1 : days;
}

}  // namespace spotdiff

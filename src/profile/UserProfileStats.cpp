// The profile controller's small services: activity counters with their analytics user
// properties, duel rank and league, the complete-chapter list and duel levels, the device
// plug-in's readings and the store review page.
#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Numbers.h"
#include "engine/SettingsStore.h"
#include "frame/StackManager.h"
#include "platform/DevicePlugin.h"
#include "platform/UrlOpener.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::StackManager;

namespace {

// League thresholds when no remote settings are up (or they hold an empty list).
const std::vector<int>& BuiltInLeagueThresholds() {
    // LeagueOfRank picks the first entry greater than the rank, so the list must be in rising
    // order. These eleven entries give leagues 1 to 10, with rank 80 and above all in league 10.
    static const std::vector<int> thresholds{0, 2, 5, 10, 17, 26, 37, 50, 64, 80, 100};
    return thresholds;
}

constexpr int kBuiltInLevelsPerChapter = 25;
// The rate-us flow when no remote settings are up: the built-in value of `abtest_rateus_flow`.
constexpr int kBuiltInRateUsFlow = 1;

// A remote value is handed on unchecked, so callers test for zero or less before they divide by it
// or loop over it.
int LevelsPerChapter() {
    const RemoteConfig* config = RemoteConfig::instance.Get();
    return config != nullptr ? config->nooflevel_chapter_episode : kBuiltInLevelsPerChapter;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Counters.
// ---------------------------------------------------------------------------------------------

void UserProfile::SendUserProperty(UserProperty property, const std::string& value) {
    if (links.userProperty)
        links.userProperty(property, value);
}

// Steps or clears one stored counter and returns what was written. A key that was never written
// reads as 0, so the first count gives 1; without settings nothing is kept and the answer is 0.
int UserProfile::Count(std::string_view key, bool reset) {
    engine::SettingsStore* settings = Settings();
    if (settings == nullptr)
        return 0;
    const int value = reset ? 0 : settings->GetInt(key, 0) + 1;
    settings->SetInt(key, value);
    return value;
}

// A reset clears all four ad counters and returns before any property is sent. Otherwise one ad
// moves two counters: the overall total and the one its placement selects.
void UserProfile::UpdateTotalAdsSeen(bool reset, AdPlacement mPlacement) {
    if (reset) {
        for (std::string_view key : {kTotalAdsSeenKey, kTotalLevelSkipAdsKey, kTotalRescueAdsKey,
                                     kTotalRewardedOtherAdsKey})
            Count(key, true);
        return;
    }
    const int total = Count(kTotalAdsSeenKey, false);
    SendUserProperty(UserProperty::Video_Watcher, std::to_string(total));

    const int sessions = CurrentSessionCount();
    // Guards the division, since CurrentSessionCount answers 0 when no session is known.
    if (sessions > 0) {
        // Whole-number division, then a floor to the steps 2, 5 and 7: 20 ads over 3 sessions
        // average 6 and send "5". An average of 0 or 1 sends nothing, so a value sent earlier is
        // not replaced here.
        const int average = total / sessions;
        if (average >= 7)
            SendUserProperty(UserProperty::Adwatcher_AVG, "7");
        else if (average >= 5)
            SendUserProperty(UserProperty::Adwatcher_AVG, "5");
        else if (average >= 2)
            SendUserProperty(UserProperty::Adwatcher_AVG, "2");
    }

    // The counter is stepped inside the argument, which is evaluated before SendUserProperty looks
    // for its link. The stored counts therefore advance even when no reporter is connected.
    if (mPlacement == AdPlacement::LevelFailedPopup || mPlacement == AdPlacement::RescueSkipLevel)
        SendUserProperty(UserProperty::Skip_Video_Watcher,
                         std::to_string(Count(kTotalLevelSkipAdsKey, false)));
    else if (mPlacement == AdPlacement::RescueAttempScreen ||
             mPlacement == AdPlacement::RescueTimePopup)
        SendUserProperty(UserProperty::Rescue_Video_Watcher,
                         std::to_string(Count(kTotalRescueAdsKey, false)));
    else
        SendUserProperty(UserProperty::Reward_Video_Watcher,
                         std::to_string(Count(kTotalRewardedOtherAdsKey, false)));
}

void UserProfile::UpdateTotalAdBannerClicked(bool reset) {
    const int count = Count(kTotalAdBannerClickedKey, reset);
    // A reset changes the stored counter only; the zero is not reported to analytics.
    if (!reset)
        SendUserProperty(UserProperty::Banner_Ad_Clicker, std::to_string(count));
}

void UserProfile::UpdateTotalInterestitialAdsClicked(bool reset) {
    const int count = Count(kTotalInterestitialAdsClickKey, reset);
    if (!reset)
        SendUserProperty(UserProperty::Interstitial_Ad_Clicker, std::to_string(count));
}

void UserProfile::UpdateTotalPlayedDays(bool reset) {
    Count(kTotalPlayedDaysKey, reset);
}

void UserProfile::UpdateTotalInApps(bool reset) {
    Count(kTotalInAppsKey, reset);
}

namespace {

// Reads a counter without stepping it, unlike Count, which makes it fit for the const getters
// below. Missing settings and a missing key both read as 0.
int Stored(const engine::SettingsStore* settings, std::string_view key) {
    return settings != nullptr ? settings->GetInt(key, 0) : 0;
}

}  // namespace

int UserProfile::GetTotalAdsSeen() const {
    return Stored(Settings(), kTotalAdsSeenKey);
}

int UserProfile::GetTotalAdBannerClicked() const {
    return Stored(Settings(), kTotalAdBannerClickedKey);
}

int UserProfile::GetShopOpenCount() const {
    return Stored(Settings(), kShopOpenCountKey);
}

int UserProfile::GetTotalInApps() const {
    return Stored(Settings(), kTotalInAppsKey);
}

int UserProfile::GetTotalPlayedDays() const {
    const int days = Stored(Settings(), kTotalPlayedDaysKey);
    // The day count never comes back as zero: before the first counted day, or without settings,
    // the answer is 1.
    return days == 0 ? 1 : days;
}

// ---------------------------------------------------------------------------------------------
// Rank and league.
// ---------------------------------------------------------------------------------------------

int UserProfile::GetUserRank(bool isPreUserRank) const {
    // The previous rank is returned as it is held, without the lower limit applied to the current
    // rank below.
    if (isPreUserRank)
        return PreUserRank;
    const int rank = _UserProfileData ? _UserProfileData->_UserRank : 0;
    // Missing profile data and a negative stored rank both end up as 0, which LeagueOfRank places
    // in league 1.
    return rank < 1 ? 0 : rank;
}

// Turns a rank into a league number from 1 up, using the position of the first threshold the rank
// has not reached. With 0, 2, 5, 10 a rank of 6 stops at 10, position 3, so the league is 3; a
// rank of exactly 5 also gives 3, because the comparison is strict.
int UserProfile::LeagueOfRank(int rank, const std::vector<int>& thresholds) {
    if (rank <= 0 || thresholds.empty())
        return 1;
    const auto above =
        std::find_if(thresholds.begin(), thresholds.end(), [rank](int t) { return t > rank; });
    const auto index = static_cast<int>(above - thresholds.begin());
    // Position 0 means the rank is below even the first threshold; it is not a league number, so a
    // rising list falls through to league 1.
    if (above != thresholds.end() && index > 0)
        return index;
    // No threshold lies above the rank, so the last league applies: rank 250 against the eleven
    // built-in entries gives 10.
    if (rank >= thresholds.back())
        // A list of one threshold names no league beyond the first.
        return std::max(1, static_cast<int>(thresholds.size()) - 1);
    return 1;
}

// The argument's type selects the overload: an int is the rank itself, while a bool says which of
// the player's ranks to look up first.
int UserProfile::GetUserLeague(int UserRankValue) const {
    const RemoteConfig* config = RemoteConfig::instance.Get();
    if (config == nullptr || config->multiplayer_Rank_Value_For_LeagueList.empty())
        return LeagueOfRank(UserRankValue, BuiltInLeagueThresholds());
    const std::vector<int> thresholds(config->multiplayer_Rank_Value_For_LeagueList.begin(),
                                      config->multiplayer_Rank_Value_For_LeagueList.end());
    return LeagueOfRank(UserRankValue, thresholds);
}

int UserProfile::GetUserLeague(bool ispreUserRank) const {
    return GetUserLeague(GetUserRank(ispreUserRank));
}

// ---------------------------------------------------------------------------------------------
// Complete chapters and duel levels.
// ---------------------------------------------------------------------------------------------

void UserProfile::GetDownoadedChapterList() {
    // A chapter joins the linked list once all its levels have their data. The list only grows
    // here: a chapter already in it is not checked for removal.
    const int perChapter = LevelsPerChapter();
    // Zero would break the division below, and would also make a chapter with no available levels
    // count as complete.
    if (perChapter <= 0) {
        engine::LogWarning("UserProfile")
            << "profile: UserProfile: levels per chapter is " << perChapter
            << "; the complete-chapter list is left as it is";
        return;
    }
    const int lastUnlockChapter = _UserProfileData ? _UserProfileData->_LastUnlockChapter : 1;
    // While the last unlocked chapter is 1, which is also assumed without profile data, only
    // chapters 1 and 2 are examined. Later the level list sets the limit, dropping a part chapter:
    // 130 levels at 25 per chapter give 5.
    const int chapters =
        lastUnlockChapter == 1 ? 2 : static_cast<int>(levelDataList.size()) / perChapter;
    std::vector<int>* chapterList = links.downloadedChapters ? links.downloadedChapters() : nullptr;
    if (chapterList == nullptr)
        return;
    std::vector<int>& downloaded = *chapterList;
    for (int chapter = 1; chapter <= chapters; ++chapter) {
        const auto complete =
            std::count_if(levelDataList.begin(), levelDataList.end(), [chapter](const auto& entry) {
                return entry && entry->chapterNo == chapter && entry->isDataAvailable;
            });
        // The search keeps repeated calls from adding a chapter twice, which would upset the size
        // comparison after the loop.
        if (complete == perChapter &&
            std::find(downloaded.begin(), downloaded.end(), chapter) == downloaded.end())
            downloaded.push_back(chapter);
    }
    if (links.allChaptersDownloaded)
        links.allChaptersDownloaded(chapters == static_cast<int>(downloaded.size()));
}

std::vector<int> UserProfile::getDownloadedLevelList(std::vector<int>& otherPlayerChapterNoList) {
    ShuffleGenericList(otherPlayerChapterNoList);
    std::vector<int> common;
    const std::vector<int>* chapterList =
        links.downloadedChapters ? links.downloadedChapters() : nullptr;
    const std::vector<int> none;
    for (int chapter : chapterList != nullptr ? *chapterList : none)
        if (std::find(otherPlayerChapterNoList.begin(), otherPlayerChapterNoList.end(), chapter) !=
            otherPlayerChapterNoList.end())
            common.push_back(chapter);

    std::vector<int> levels;
    const int perChapter = LevelsPerChapter();
    // The opponent's list comes from the network: a list that shares no chapter gives no
    // levels, and the caller falls back to chapters both devices hold.
    if (perChapter <= 0 || common.empty())
        return levels;
    // Levels are numbered straight through the chapters, from 1. At 25 per chapter, chapter 3
    // covers 51 to 75; with chapter 5 as the second one the result alternates 51, 101, 52, 102 and
    // so on. Only the first two shared chapters are used.
    for (int i = 1; i <= perChapter; ++i) {
        levels.push_back(i + perChapter * (common[0] - 1));
        if (common.size() >= 2)
            levels.push_back(i + perChapter * (common[1] - 1));
    }
    return levels;
}

// ---------------------------------------------------------------------------------------------
// Device plug-in and store page.
// ---------------------------------------------------------------------------------------------

int UserProfile::GetDeviceBrightness() const {
    constexpr int kUnreachable = 100;
    const platform::DevicePlugin* plugin = platform::DevicePlugin::Current();
    if (plugin == nullptr)
        return kUnreachable;
    // A failing plug-in must not stop the caller, so a standard exception is logged and answered
    // with the same value as an absent plug-in.
    try {
        return plugin->DeviceBrightness();
    } catch (const std::exception& error) {
        engine::LogWarning("UserProfile")
            << "profile: UserProfile: the device brightness cannot be read: " << error.what();
        return kUnreachable;
    }
}

int UserProfile::GetDeviceMemory() const {
    // Kept apart from 0, which is the answer when the plug-in did reply but its first field is not
    // a number.
    constexpr int kUnreachable = -1;
    const platform::DevicePlugin* plugin = platform::DevicePlugin::Current();
    if (plugin == nullptr)
        return kUnreachable;
    std::string answer;
    try {
        answer = plugin->GetInternalStorageSizeinMB();
    } catch (const std::exception& error) {
        engine::LogWarning("UserProfile")
            << "profile: UserProfile: the free storage cannot be read: " << error.what();
        return kUnreachable;
    }
    if (answer.empty())
        return kUnreachable;
    for (std::size_t at = answer.find("MB"); at != std::string::npos; at = answer.find("MB"))
        answer.erase(at, 2);
    // Only the field before the first '|' counts: "512MB|2048MB" has become "512|2048" and yields
    // 512. Without a '|' the whole text is taken.
    const std::string first = answer.substr(0, answer.find('|'));
    return engine::ParseInt(first).value_or(0);
}

void UserProfile::OnRateus() {
    OpenApplicationReviewPage();
}

bool UserProfile::OpenApplicationReviewPage() {
    platform::UrlOpener* opener = platform::UrlOpener::Current();
    if (opener == nullptr || !opener->Open(RateUsURL)) {
        // Not marked as rated: the player never saw the page, so the prompts may ask again.
        engine::LogWarning("UserProfile")
            << "profile: UserProfile: the store page '" << RateUsURL << "' cannot be opened";
        return false;
    }
    // Written only after the page has opened; ShowRateUSManag reads this key and then stops
    // prompting. Without settings the call still returns true, but nothing is remembered.
    if (engine::SettingsStore* settings = Settings())
        settings->SetInt(kRateUsDoneKey, 1);
    return true;
}

void UserProfile::ShowRateUSManag() {
    engine::SettingsStore* settings = Settings();
    StackManager* stack = StackManager::Instance();
    if (settings == nullptr || stack == nullptr)
        return;
    if (settings->GetInt(kFeedBackGivenKey, 0) != 0 || settings->GetInt(kRateUsDoneKey, 0) != 0)
        return;
    const RemoteConfig* config = RemoteConfig::instance.Get();
    const int flow = config != nullptr ? config->abtest_rateus_flow : kBuiltInRateUsFlow;
    // Only the value 1 selects the star windows; any other number, zero included, selects the
    // other pair.
    const bool starFlow = flow == 1;
    const char* window = nullptr;
    // The stored flag and the flow together choose one of four windows: flag 1 with flow 1 gives
    // RateUsStarPopup, while an unset flag with flow 2 gives LoveOurGame.
    if (settings->GetInt(kDoShowRateUsKey, 0) == 1)
        window = starFlow ? "RateUsStarPopup" : "RateUsPopup";
    else
        window = starFlow ? "LikeTheGame" : "LoveOurGame";
    stack->SpawnUIScreen(window, false, true);
}

/*
 * Exercises the player profile's counters, ranks and leagues, list shuffling, duel levels, chapter
 * scan, device queries and rate-us flow. Most tests run on a fixture that starts a whole game with
 * recording analytics, call the profile, and then read the outcome from the settings store, the
 * analytics record, the cloud layer or the window stack. Helpers such as the plug-in, the URL
 * opener and the remote settings are never handed to the profile: it finds them once they exist,
 * so the point at which a test creates or destroys one is part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cloud/DataBaseManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/SettingsStore.h"
#include "frame/windows/StackManager.h"
#include "platform/DevicePlugin.h"
#include "platform/UrlOpener.h"
#include "profile/AdPlacement.h"
#include "profile/ComputerOpponentNames.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "services/FirebaseController.h"
#include "support/GameHarness.h"
#include "support/RecordingAnalytics.h"

using namespace spotdiff;

namespace {

// Keeps each URL it is asked to open and reports success. Constructing one is enough for the
// profile to use it, so a test without an instance covers the case where links cannot be opened.
class RecordingUrlOpener : public platform::UrlOpener {
  public:
    bool Open(std::string_view url) override {
        opened.emplace_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// The harness's profile with an analytics service that is up, so user properties go out.
class ProfileStatsTest : public ::testing::Test {
  protected:
    // The members are already built when this body runs, so the controller and the profile exist.
    // PreUserRank is set to 0 to give the tests a known rank before the last match.
    ProfileStatsTest() {
        FirebaseController::Existing()->InitializeFirebase();
        profile().PreUserRank = 0;
    }
    UserProfile& profile() { return *UserProfile::Instance(); }
    engine::SettingsStore& Settings() { return game.GetEngine().Settings(); }

    // Declared before the harness, so it is constructed first and outlives it; the game finds the
    // recording service from its start to its shutdown.
    platform::RecordingAnalytics analytics;
    engine::GameHarness game;
};

// Each row raises one counter twice and expects the stored value 2 and, where a property is named,
// the text "2" reported under it.
TEST_F(ProfileStatsTest, EachCounterIsStoredAndReportedAsItsUserProperty) {
    struct Case {
        const char* name;
        std::function<void(UserProfile&)> raise;
        const char* key;
        const char* property;  // null: none reported
    };
    const std::vector<Case> cases = {
        {"level failed video",
         [](UserProfile& p) { p.UpdateTotalAdsSeen(false, AdPlacement::LevelFailedPopup); },
         "TotalLevelSkipAds", "Skip_Video_Watcher"},
        {"skip video",
         [](UserProfile& p) { p.UpdateTotalAdsSeen(false, AdPlacement::RescueSkipLevel); },
         "TotalLevelSkipAds", "Skip_Video_Watcher"},
        {"attempt rescue video",
         [](UserProfile& p) { p.UpdateTotalAdsSeen(false, AdPlacement::RescueAttempScreen); },
         "TotalRescueAds", "Rescue_Video_Watcher"},
        {"time rescue video",
         [](UserProfile& p) { p.UpdateTotalAdsSeen(false, AdPlacement::RescueTimePopup); },
         "TotalRescueAds", "Rescue_Video_Watcher"},
        {"remaining-difference video counts as other",
         [](UserProfile& p) { p.UpdateTotalAdsSeen(false, AdPlacement::RescueRemainingPopup); },
         "TotalRewardedOtherAds", "Reward_Video_Watcher"},
        {"hint video",
         [](UserProfile& p) { p.UpdateTotalAdsSeen(false, AdPlacement::FreeHintGamePlay); },
         "TotalRewardedOtherAds", "Reward_Video_Watcher"},
        {"banner click", [](UserProfile& p) { p.UpdateTotalAdBannerClicked(false); },
         "TotalAdBannerClicked", "Banner_Ad_Clicker"},
        {"interstitial click", [](UserProfile& p) { p.UpdateTotalInterestitialAdsClicked(false); },
         "TotalInterestitialAdsClick", "Interstitial_Ad_Clicker"},
        {"day played", [](UserProfile& p) { p.UpdateTotalPlayedDays(false); }, "TotalPlayedDays",
         nullptr},
        {"purchase", [](UserProfile& p) { p.UpdateTotalInApps(false); }, "TotalInApps", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several rows share a key, such as TotalLevelSkipAds, so without clearing the store the
        // second of them would read 4 instead of 2.
        Settings().DeleteAll();
        // Analytics writes pile up over the rows and are not cleared with the settings, so a row
        // that reports nothing is checked against the count at its start.
        const auto writesBefore = analytics.PropertyWrites().size();
        c.raise(profile());
        c.raise(profile());
        EXPECT_EQ(Settings().GetInt(c.key), 2);
        EXPECT_EQ(profile().GetTotalAdsSeen(), Settings().GetInt("TotalAdsSeen"));
        if (c.property != nullptr) {
            EXPECT_EQ(analytics.Property(c.property), "2");
        }
        // The row's name decides whether the overall video count is checked too: a video raises
        // both its own counter and TotalAdsSeen. Renaming a row so that it gains or loses the word
        // "video" changes what is checked.
        const bool isVideo = std::string(c.name).find("video") != std::string::npos;
        if (isVideo) {
            EXPECT_EQ(Settings().GetInt("TotalAdsSeen"), 2);
            EXPECT_EQ(analytics.Property("Video_Watcher"), "2");
        }
        if (c.property == nullptr) {
            EXPECT_EQ(analytics.PropertyWrites().size(), writesBefore) << "nothing reported";
        }
    }
    // Relies on the purchase row being last: its two purchases are still stored because the
    // settings are cleared only at the start of a row.
    EXPECT_EQ(profile().GetTotalInApps(), 2);
}

TEST_F(ProfileStatsTest, ResetsClearTheirCountersAndReportNothing) {
    profile().UpdateTotalAdsSeen(false, AdPlacement::RescueTimePopup);
    profile().UpdateTotalAdsSeen(false, AdPlacement::LevelFailedPopup);
    profile().UpdateTotalAdsSeen(false, AdPlacement::Other);
    profile().UpdateTotalAdBannerClicked(false);
    profile().UpdateTotalInterestitialAdsClicked(false);
    profile().UpdateTotalPlayedDays(false);
    profile().UpdateTotalInApps(false);
    // Taken after the increments, which do report, so that any later growth can come only from the
    // resets.
    const auto writes = analytics.PropertyWrites().size();

    // A single reset clears the total and all three per-placement counters, although the videos
    // above were counted under different placements.
    profile().UpdateTotalAdsSeen(true, AdPlacement::Other);
    profile().UpdateTotalAdBannerClicked(true);
    profile().UpdateTotalInterestitialAdsClicked(true);
    profile().UpdateTotalPlayedDays(true);
    profile().UpdateTotalInApps(true);
    // The default of -1 tells a stored 0 from a missing key, so a reset has to write zero rather
    // than delete the entry.
    for (const char* key :
         {"TotalAdsSeen", "TotalLevelSkipAds", "TotalRescueAds", "TotalRewardedOtherAds",
          "TotalAdBannerClicked", "TotalInterestitialAdsClick", "TotalPlayedDays", "TotalInApps"})
        EXPECT_EQ(Settings().GetInt(key, -1), 0) << key;
    EXPECT_EQ(analytics.PropertyWrites().size(), writes);
    EXPECT_EQ(profile().GetTotalPlayedDays(), 1) << "a fresh count reads as the first day";
}

// The service exists but answers that its dependencies are unavailable, so initialising does not
// bring analytics up. Counting must not depend on that: the click is stored and no property is
// written.
TEST(ProfileCounters, AreKeptWhileAnalyticsIsNotUp) {
    platform::RecordingAnalytics down(platform::RecordingAnalytics::Completion::Synchronous,
                                      platform::AnalyticsDependencyStatus::UnavailableOther);
    engine::GameHarness other;
    FirebaseController::Existing()->InitializeFirebase();
    UserProfile& fresh = *UserProfile::Instance();
    fresh.UpdateTotalAdBannerClicked(false);
    EXPECT_EQ(other.GetEngine().Settings().GetInt("TotalAdBannerClicked"), 1);
    EXPECT_TRUE(down.PropertyWrites().empty());
}

// The reading has a floor of one and is not the stored count plus one: stored 0 and stored 1 both
// read 1, and stored 2 reads 2.
TEST_F(ProfileStatsTest, DaysPlayedReadAtLeastOne) {
    EXPECT_EQ(profile().GetTotalPlayedDays(), 1);
    profile().UpdateTotalPlayedDays(false);
    EXPECT_EQ(profile().GetTotalPlayedDays(), 1);
    profile().UpdateTotalPlayedDays(false);
    EXPECT_EQ(profile().GetTotalPlayedDays(), 2);
    EXPECT_EQ(profile().GetShopOpenCount(), 0);
}

// The rows follow one rule: count the thresholds at or below the rank, cap that at the list size
// less one, and use league 1 when there are none. With the defaults, rank 17 reaches five
// thresholds and gives league 5, while rank 100 reaches all eleven and is capped at 10. The cap is
// also why a single threshold, once reached, gives league 0.
TEST(ProfileLeague, RanksFallIntoLeaguesByThreshold) {
    const std::vector<int> defaults{0, 2, 5, 10, 17, 26, 37, 50, 64, 80, 100};
    struct Case {
        std::vector<int> thresholds;
        int rank;
        int league;
    };
    const std::vector<Case> cases = {
        {defaults, -5, 1},
        {defaults, 0, 1},
        {defaults, 1, 1},
        {defaults, 2, 2},
        {defaults, 4, 2},
        {defaults, 5, 3},
        {defaults, 16, 4},
        {defaults, 17, 5},
        {defaults, 79, 9},
        {defaults, 80, 10},
        {defaults, 99, 10},
        {defaults, 100, 10},
        {defaults, 5000, 10},
        // Below the first threshold.
        {{3, 6, 9}, 1, 1},
        // Exactly on, between and above the last.
        {{3, 6, 9}, 6, 2},
        {{3, 6, 9}, 9, 2},
        {{3, 6, 9}, 40, 2},
        // A single threshold: league 1 below it, the count less one (0) at and above it.
        {{5}, 3, 1},
        {{5}, 5, 0},
        {{0}, 7, 0},
        // No list at all still names a league.
        {{}, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "rank " << c.rank << " over " << c.thresholds.size() << " thresholds");
        EXPECT_EQ(LeagueTable::LeagueOfRank(c.rank, c.thresholds), c.league);
    }
}

TEST_F(ProfileStatsTest, RankAndLeagueOfTheRecordAndOfTheRankBefore) {
    UserProfileData record;
    record._UserRank = -3;
    // The profile gets its own copy, so later changes must go through _UserProfileData; changing
    // the local record would have no effect on it.
    profile()._UserProfileData = std::make_unique<UserProfileData>(record);
    EXPECT_EQ(profile().GetUserRank(false), 0);
    EXPECT_EQ(profile().GetUserLeague(false), 1);
    // Rank 55 is past the eighth default threshold, 50, and short of the ninth, 64, hence league
    // 8. The earlier rank of 54 falls in the same span.
    profile()._UserProfileData->_UserRank = 55;
    profile().PreUserRank = 54;
    EXPECT_EQ(profile().GetUserRank(false), 55);
    EXPECT_EQ(profile().GetUserLeague(false), 8);
    EXPECT_EQ(profile().GetUserRank(true), 54);
    EXPECT_EQ(profile().GetUserLeague(true), 8);
    // A bool argument chooses between the record's rank and PreUserRank, whereas an int is itself
    // the rank to look up. Rank 4 lies between the thresholds 2 and 5, so it is league 2.
    EXPECT_EQ(profile().GetUserLeague(4), 2);

    // Tuned thresholds replace the built-in ones; an empty tuned list falls back to them.
    engine::GameObject* holder = engine::GameObject::Create("RemoteConfig");
    auto* config = holder->AddComponent<RemoteConfig>();
    // With these thresholds rank 4 reaches only the first, giving league 1. Rank 55 reaches all
    // three and is capped at 2.
    config->multiplayer_Rank_Value_For_LeagueList = {0, 10, 20};
    EXPECT_EQ(profile().GetUserLeague(4), 1);
    EXPECT_EQ(profile().GetUserLeague(false), 2);
    config->multiplayer_Rank_Value_For_LeagueList.clear();
    EXPECT_EQ(profile().GetUserLeague(4), 2);
    engine::Object::Destroy(holder);
    game.Frame();
}

// Three elements have six orders, so 60000 rounds should give about 10000 of each, and the allowed
// deviation is 500. That is more than five standard deviations (about 91 each), and the fixed seed
// makes the counts the same on every run.
TEST(ProfileShuffle, EveryOrderIsEquallyLikelyAndASeedReplaysIt) {
    constexpr int kRounds = 60000;
    engine::Engine engine(nullptr, 1234);
    std::map<std::vector<int>, int> seen;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<int> list{1, 2, 3};
        UserProfile::ShuffleGenericList(list);
        ++seen[list];
    }
    ASSERT_EQ(seen.size(), 6u) << "every order occurs";
    for (const auto& [order, count] : seen)
        EXPECT_NEAR(count, kRounds / 6, kRounds / 6 / 20) << "within 5% of a sixth";

    // The same seed gives the same order.
    auto shuffled = [](std::uint64_t seed) {
        // The shuffle takes no generator and draws from the current engine. This inner engine
        // takes over from the outer one while it lives, so each call starts afresh from its own
        // seed.
        engine::Engine run(nullptr, seed);
        std::vector<std::string> names = ComputerOpponentNames::Male();
        UserProfile::ShuffleGenericList(names);
        return names;
    };
    EXPECT_EQ(shuffled(77), shuffled(77));
    EXPECT_NE(shuffled(77), shuffled(78));
}

TEST(ProfileShuffle, ListsOfNoneOrOneElementStayAndUseNoDraws) {
    engine::Engine engine(nullptr, 99);
    std::vector<int> none;
    std::vector<int> one{42};
    UserProfile::ShuffleGenericList(none);
    UserProfile::ShuffleGenericList(one);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(one, std::vector<int>{42});
    // A fresh generator with the same seed serves as the reference: its first draw equals the
    // engine's next draw only if the two shuffles consumed nothing.
    engine::Random untouched(99);
    EXPECT_EQ(engine.Rng().Range(0, 1000000), untouched.Range(0, 1000000));
}

TEST_F(ProfileStatsTest, DuelLevelsComeFromTheCompleteChaptersBothPlayersHave) {
    // Asked before a DataBaseManager exists, so the profile has no list of the device's chapters
    // and returns no levels.
    std::vector<int> asked{1};
    EXPECT_TRUE(profile().getDownloadedLevelList(asked).empty()) << "no cloud layer";
    auto* cloud = engine::GameObject::Create("DataBaseManager")->AddComponent<DataBaseManager>();
    struct Case {
        const char* name;
        std::vector<int> device;
        std::vector<int> opponent;
        std::vector<int> firstLevels;  // the start of the result
        std::size_t size;
    };
    // Chapters hold 25 levels each, so chapter 1 gives levels 1 to 25 and chapter 3 gives 51 to
    // 75. The result holds the levels of the shared chapters only, which makes 25, 50 or 0.
    const std::vector<Case> cases = {
        {"one chapter in common", {1, 2, 3}, {4, 1}, {1, 2, 3}, 25},
        {"two in common interleave", {1, 2, 3}, {1, 3}, {}, 50},
        {"none in common", {1, 2}, {5, 6}, {}, 0},
        {"an empty opponent list", {1, 2}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->DownloadedChapter = c.device;
        // A copy is passed because the call reorders the opponent's list in place; the row keeps
        // the original for the comparison below.
        std::vector<int> opponent = c.opponent;
        const std::vector<int> levels = profile().getDownloadedLevelList(opponent);
        // A wrong size has to stop the test here, since the comparisons below read levels by
        // position and would run past the end of a shorter list.
        ASSERT_EQ(levels.size(), c.size);
        EXPECT_TRUE(std::is_permutation(opponent.begin(), opponent.end(), c.opponent.begin(),
                                        c.opponent.end()));
        EXPECT_TRUE(std::equal(c.firstLevels.begin(), c.firstLevels.end(), levels.begin()));
        // The levels alternate between the two chapters in chapter order, whatever order the
        // opponent's list was shuffled into.
        if (c.size == 50) {
            // Chapters 1 and 3: 1, 51, 2, 52, ..., 25, 75.
            for (int i = 1; i <= 25; ++i) {
                EXPECT_EQ(levels[static_cast<std::size_t>(2 * i - 2)], i);
                EXPECT_EQ(levels[static_cast<std::size_t>(2 * i - 1)], 50 + i);
            }
        }
    }
}

TEST_F(ProfileStatsTest, TheChapterScanListsChaptersWhoseLevelsAreAllOnTheDevice) {
    auto* cloud = engine::GameObject::Create("DataBaseManager")->AddComponent<DataBaseManager>();
    UserProfileData record;
    profile()._UserProfileData = std::make_unique<UserProfileData>(record);
    // Three chapters of 25 levels; chapter 2 lacks the content of level 40.
    for (int level = 1; level <= 75; ++level) {
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = level;
        // Integer division puts levels 1 to 25 in chapter 1, 26 to 50 in chapter 2 and 51 to 75 in
        // chapter 3; level 40 gives 39 / 25 + 1 = 2.
        entry->chapterNo = (level - 1) / 25 + 1;
        entry->isDataAvailable = level != 40;
        profile().levelDataList.push_back(entry);
    }
    struct Case {
        const char* name;
        int lastUnlockChapter;
        std::vector<int> before;
        std::vector<int> after;
        bool all;
    };
    // With chapter 1 as the last unlocked, the scan stops after chapter 2, so the complete chapter
    // 3 is not listed. In the last row chapter 3 is already there: it keeps its place, is not
    // added again, and chapter 1 is appended after it.
    const std::vector<Case> cases = {
        {"a new player looks at two chapters", 1, {}, {1}, false},
        {"later, every chapter of the index", 3, {}, {1, 3}, false},
        {"chapters already listed are kept once", 3, {3}, {3, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile()._UserProfileData->_LastUnlockChapter = c.lastUnlockChapter;
        cloud->DownloadedChapter = c.before;
        profile().GetDownoadedChapterList();
        EXPECT_EQ(cloud->DownloadedChapter, c.after);
        EXPECT_EQ(cloud->AllChapterDownloaded, c.all);
    }
    // Index 39 is level 40, the one gap. The last unlocked chapter is still 3 from the final row,
    // so the scan covers the whole index and can now report every chapter as downloaded.
    profile().levelDataList[39]->isDataAvailable = true;
    cloud->DownloadedChapter.clear();
    profile().GetDownoadedChapterList();
    EXPECT_EQ(cloud->DownloadedChapter, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(cloud->AllChapterDownloaded);
}

// A plug-in whose queries fail.
class BrokenPlugin : public platform::DevicePlugin {
  public:
    engine::Result<int, platform::DeviceQueryError> DeviceBrightness() const override {
        return engine::Result<int, platform::DeviceQueryError>::Failure(
            platform::DeviceQueryError::Unanswered, "no activity");
    }
    engine::Result<std::string, platform::DeviceQueryError> GetInternalStorageSizeinMB()
        const override {
        return engine::Result<std::string, platform::DeviceQueryError>::Failure(
            platform::DeviceQueryError::Unanswered, "no activity");
    }
};

TEST(ProfileDevice, BrightnessAndFreeStorageFromThePlugIn) {
    // A bare engine and object world stand in for the harness here, so no plug-in exists until the
    // test creates one and the fallback answers can be read first.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    auto* holder = engine::GameObject::Create("UserProfile");
    holder->SetActive(false);
    auto* profile = holder->AddComponent<UserProfile>();
    EXPECT_EQ(profile->GetDeviceBrightness(), 100) << "no plug-in";
    EXPECT_EQ(profile->GetDeviceMemory(), -1) << "no plug-in";

    platform::DevicePlugin plugin;
    plugin.SetDeviceBrightness(42);
    EXPECT_EQ(profile->GetDeviceBrightness(), 42);
    struct Case {
        const char* answer;
        int megabytes;
    };
    // The size is the number that starts the text before the first bar, with or without a unit. An
    // empty answer gives -1, the same as no plug-in, while an answer whose first part has no
    // leading number gives 0; in "MB|1024" the number after the bar is not used.
    const std::vector<Case> cases = {
        {"2048MB|512MB", 2048}, {"512MB", 512}, {"", -1},
        {"lots MB", 0},         {"MB|1024", 0}, {"4096", 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        plugin.SetInternalStorageSizeinMB(c.answer);
        EXPECT_EQ(profile->GetDeviceMemory(), c.megabytes);
    }

    // Takes over from the working plug-in, which still exists and last answered 42 and 4096.
    // Getting 100 and -1 shows that a failed query falls back to the defaults and not to an
    // earlier answer.
    BrokenPlugin broken;
    EXPECT_EQ(profile->GetDeviceBrightness(), 100);
    EXPECT_EQ(profile->GetDeviceMemory(), -1);
}

TEST_F(ProfileStatsTest, TheReviewPageIsMarkedRatedOnlyOnceItOpened) {
    profile().RateUsURL = "market://details?id=com.quillmoor.spotdiff";
    // Without an opener the call reports failure and RateUsDone must stay 0; otherwise a player
    // who never saw the page would not be asked again.
    EXPECT_FALSE(profile().OpenApplicationReviewPage()) << "no way to open a link";
    EXPECT_EQ(Settings().GetInt("RateUsDone"), 0);

    RecordingUrlOpener opener;
    profile().OnRateus();
    EXPECT_EQ(opener.opened,
              std::vector<std::string>{"market://details?id=com.quillmoor.spotdiff"});
    EXPECT_EQ(Settings().GetInt("RateUsDone"), 1);
}

TEST_F(ProfileStatsTest, TheRateUsChooserOpensTheWindowThatFits) {
    // The chooser can only open windows the harness has content for, so all four possible ones are
    // written first.
    for (const char* name : {"RateUsPopup", "LoveOurGame", "RateUsStarPopup", "LikeTheGame"})
        game.WriteWindow(name);
    struct Case {
        const char* name;
        std::map<std::string, int> stored;
        std::optional<int> flow;  // none: no remote settings are up, so the built-in value holds
        std::string top;
    };
    // Two stored flags, RateUsDone and FeedBackGiven, each suppress the question and leave
    // MainMenu on top. Otherwise the flow picks the pair of windows, and DoShowRateUs picks the
    // one for a player who was asked before. The built-in flow gives the same windows as flow 1.
    const std::vector<Case> cases = {
        {"asked before, plain flow", {{"DoShowRateUs", 1}}, 0, "RateUsPopup"},
        {"first time, plain flow", {}, 0, "LoveOurGame"},
        {"asked before, star flow", {{"DoShowRateUs", 1}}, 1, "RateUsStarPopup"},
        {"first time, star flow", {}, 1, "LikeTheGame"},
        {"asked before, built-in flow", {{"DoShowRateUs", 1}}, std::nullopt, "RateUsStarPopup"},
        {"first time, built-in flow", {}, std::nullopt, "LikeTheGame"},
        {"already rated", {{"RateUsDone", 1}}, 1, "MainMenu"},
        {"feedback given", {{"FeedBackGiven", 1}, {"DoShowRateUs", 1}}, 0, "MainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().DeleteAll();
        for (const auto& [key, value] : c.stored)
            Settings().SetInt(key, value);
        // Stays null for rows without a flow, so no RemoteConfig exists and the profile has to use
        // its built-in value.
        engine::GameObject* holder = nullptr;
        if (c.flow) {
            holder = engine::GameObject::Create("RemoteConfig");
            holder->AddComponent<RemoteConfig>()->abtest_rateus_flow = *c.flow;
        }
        profile().ShowRateUSManag();
        EXPECT_EQ(game.TopWindowName(), c.top);
        // Closes the opened window so that the next row starts from MainMenu; a window left open
        // could be mistaken for that row's result.
        if (game.TopWindowName() != "MainMenu")
            game.Stack().OnBackButtonPressed(true);
        if (holder != nullptr) {
            // The frame after Destroy completes the removal. Without it a following row that
            // expects the built-in flow could still find this row's remote settings.
            engine::Object::Destroy(holder);
            game.Frame();
        }
    }
}

}  // namespace

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdMobController.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/TimeAdditions.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "results/RescueAttemptPopup.h"
#include "results/RescueOffer.h"
#include "results/RescueRemainingPopup.h"
#include "results/RescueTimePopup.h"
#include "support/GameHarness.h"
#include "support/RecordingReachability.h"
#include "support/ScriptedRewardedVideos.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::GameHarness;
using engine::GameObject;
using platform::RewardedVideoOutcome;
using Quillmoor::Controllers::InputController;

enum class Kind { Time, Attempt, Remaining };

struct KindInfo {
    const char* window;
    const char* controller;
    GameModes mode;
    const char* giveUpKey;
};

KindInfo Info(Kind kind) {
    switch (kind) {
        case Kind::Time:
            return {"RescueTimeABTestPopup", "RescueTimePopup", GameModes::RegularMode,
                    "RescueTime"};
        case Kind::Attempt:
            return {"RescueAttemptABTestPopup", "RescueAttemptPopup", GameModes::RegularMode,
                    "RescueAttempt"};
        case Kind::Remaining:
            return {"RescueRemainingABTestPopup", "RescueRemainingPopup", GameModes::SpeedMode,
                    "RescueTime"};
    }
    return {};
}

// A classic level of chapter 3 running on the level screen, with a player record of 1000
// coins and 5 hints, rewarded videos ready, and remote prices that tell the three rescues and
// their two steps apart.
class RescueOfferTest : public ::testing::Test {
  protected:
    void SetUp() override { Boot(); }
    void Boot() {
        videos_.reset();
        reachability_.reset();
        Gameplay::SelectLevel(nullptr);
        RescueOffer::links = {};
        harness_.reset();
        harness_ = std::make_unique<GameHarness>();
        reachability_ = std::make_unique<platform::RecordingReachability>();
        videos_ = std::make_unique<platform::ScriptedRewardedVideos>();
        fs::create_directories(H().GetPaths().Data());
        config = H().World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        H().Frame();
        config->NormalMode_gameplay_timer = 120;
        config->SpeeMode_gameplay_timer = 20;
        config->rescue_time_coin = 250;
        config->rescue_second_time_coin = 350;
        config->rescue_attemp_coin = 260;
        config->rescue_second_attemp_coin = 360;
        config->rescue_remaining_coin_speedmode = 270;
        config->rescue_second_remaining_coin_speedmode = 370;
        config->rescue_free_hint_count = 2;
        config->rescue_extra_timer = 30;
        config->nightmode_rescue_extra_timer = 60;
        config->rescue_extra_timer_attempt = 15;
        config->rescue_extra_attempt = 2;
        config->isAttempt_rescue_TimerLessthen = 0;
        config->level_skip_coin = 350;
        config->abtest_level_difficulty = 0;
        UserProfileDataLoad load =
            UserProfileData::LoadOrCreate(H().GetPaths().Data(), H().GetEngine().Settings(), {});
        load.record->_FreeCoins = load.record->_TotalCoins = 1000;
        load.record->_SpentCoins = 0;
        load.record->_FreeHints = load.record->_TotalHints = 5;
        Profile()._UserProfileData = std::move(load.record);
        Profile().levelDataList.clear();
        for (int n = 1; n <= 80; ++n) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = n;
            entry->chapterNo = (n - 1) / 25 + 1;
            entry->levelName = std::to_string(n);
            entry->isDataAvailable = true;
            Profile().levelDataList.push_back(entry);
        }
        Profile()._GameType(GameType::NormalMode);
        AdMobController::Instance()->Init();
        for (Kind kind : {Kind::Time, Kind::Attempt, Kind::Remaining})
            H().WriteWindow(Info(kind).window, {{{"type", Info(kind).controller}}});
        H().WriteWindow("LevelFailedPopup_New");
        H().WriteWindow("LevelCompletedPopup_New");
        H().WriteWindow("CoinShopPopup");
        H().WriteWindow("ConnectionLostPopup");
        H().WriteWindow("WatchMoreVideosPopup");
    }
    void TearDown() override {
        Gameplay::SelectLevel(nullptr);
        RescueOffer::links = {};
        videos_.reset();
        reachability_.reset();
        harness_.reset();
    }

    GameHarness& H() { return *harness_; }
    UserProfile& Profile() { return *UserProfile::Instance(); }
    const UserProfileData& Record() { return *Profile()._UserProfileData; }
    engine::SettingsStore& Settings() { return H().GetEngine().Settings(); }
    double Now() { return H().Clock().RealtimeSinceStartup(); }

    // Starts level `levelNo` in `mode` and steps until its countdown runs.
    Gameplay* Start(GameModes mode, int levelNo = 60) {
        Profile()._GameMode(mode);
        Gameplay::SelectLevel(Profile().levelDataList.at(static_cast<std::size_t>(levelNo - 1)));
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        if (window == nullptr)
            return nullptr;
        auto* level = window->GetComponent<Gameplay>();
        for (int i = 0; i < 600 && !level->isTimeStarted; ++i)
            H().Frame();
        return level->isTimeStarted ? level : nullptr;
    }
    // Opens the rescue of `kind` over the paused level, as the level screen does.
    RescueOffer* Open(Kind kind, Gameplay& level, bool timerLess = false) {
        level.PauseTimer();
        GameObject* window = H().Stack().SpawnUIScreen(Info(kind).window, false, true);
        if (window == nullptr)
            return nullptr;
        if (auto* attempt = window->GetComponent<RescueAttemptPopup>())
            attempt->isTimerLess3 = timerLess;
        H().Advance(RescueOffer::kAfterDelay + 0.05);
        return window->GetComponent<RescueOffer>();
    }
    void OpenGate() { H().Advance(2.5); }
    // Finishes the showing video with `outcome` and steps past its delivery and its action.
    void EndVideo(RewardedVideoOutcome outcome) {
        videos_->SetOutcome(outcome);
        ASSERT_TRUE(videos_->Finish());
        H().Advance(AdMobController::kDeliveryDelay + RescueOffer::kVideoResultDelay + 0.2);
    }

    std::unique_ptr<GameHarness> harness_;
    std::unique_ptr<platform::RecordingReachability> reachability_;
    std::unique_ptr<platform::ScriptedRewardedVideos> videos_;
    RemoteConfig* config = nullptr;
};

TEST_F(RescueOfferTest, EachRescueGrantsWhatItShowsAtEachPriceStepAndResumesPlay) {
    struct Case {
        Kind kind;
        bool byVideo;
        bool later;
        int price;
    };
    std::vector<Case> cases;
    for (bool byVideo : {false, true}) {
        cases.push_back({Kind::Time, byVideo, false, 250});
        cases.push_back({Kind::Time, byVideo, true, 350});
        cases.push_back({Kind::Attempt, byVideo, false, 260});
        cases.push_back({Kind::Attempt, byVideo, true, 360});
        cases.push_back({Kind::Remaining, byVideo, false, 270});
        cases.push_back({Kind::Remaining, byVideo, true, 370});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Info(c.kind).window) + (c.byVideo ? " video" : " coins") +
                     (c.later ? " later" : " first"));
        Boot();
        Gameplay* level = Start(Info(c.kind).mode);
        ASSERT_NE(level, nullptr);
        level->rescueCall = c.later ? 1 : 0;
        level->wrongAttemptCount = 3;
        RescueOffer* rescue = Open(c.kind, *level);
        ASSERT_NE(rescue, nullptr);
        EXPECT_EQ(level->rescueCall, c.later ? 2 : 1);
        EXPECT_EQ(rescue->coinValue, c.price);
        EXPECT_EQ(rescue->freeHints, c.later ? 2 : 0);
        const int shownSeconds =
            c.kind == Kind::Time ? static_cast<RescueTimePopup*>(rescue)->secondsValue : 0;
        const int shownHearts =
            c.kind == Kind::Attempt ? static_cast<RescueAttemptPopup*>(rescue)->attemptValue : 0;
        const int shownHints = rescue->freeHints;
        OpenGate();

        if (c.byVideo) {
            rescue->OnGetItFreeButtonPressed();
            H().Advance(0.3);
            ASSERT_TRUE(videos_->Showing());
            EndVideo(RewardedVideoOutcome::Completed);
            EXPECT_EQ(Settings().GetInt("VideoPlayedInGamePlay", 0), 1);
        } else {
            rescue->OnPlayOnButtonPressed();
            H().Advance(0.3);
        }

        EXPECT_EQ(H().TopWindowName(), "Gameplay");
        EXPECT_EQ(Record()._TotalCoins, c.byVideo ? 1000 : 1000 - c.price);
        EXPECT_EQ(Record()._SpentCoins, c.byVideo ? 0 : c.price);
        EXPECT_EQ(Record()._FreeCoins, 1000) << "a spend never books negative free coins";
        EXPECT_EQ(Record()._TotalHints, 5 + shownHints);
        H().Advance(TimeAdditions::kSetEndDelay + 0.3);
        switch (c.kind) {
            case Kind::Time:
                EXPECT_EQ(shownSeconds, 30);
                // The new end is set a moment before this check.
                EXPECT_LE(level->endTime - Now(), shownSeconds + 0.01);
                EXPECT_GT(level->endTime - Now(), shownSeconds - 0.6);
                break;
            case Kind::Attempt:
                EXPECT_EQ(shownHearts, 2) << "the offer shows the hearts the screen restores";
                EXPECT_EQ(level->wrongAttemptCount, 0);
                break;
            case Kind::Remaining:
                // The slot replays at once with its full time.
                EXPECT_LE(level->endTime - Now(), level->modeTime + 0.01);
                EXPECT_GT(level->endTime - Now(), level->modeTime - 2.6);
                break;
        }
        EXPECT_FALSE(level->isPauseTimeCalled) << "play resumed";
    }
}

TEST_F(RescueOfferTest, TheAttemptRescueWithLittleTimeLeftGrantsHintsOnlyForCoins) {
    for (bool byVideo : {false, true}) {
        SCOPED_TRACE(byVideo ? "video" : "coins");
        Boot();
        Gameplay* level = Start(GameModes::RegularMode);
        ASSERT_NE(level, nullptr);
        level->rescueCall = 1;
        RescueOffer* rescue = Open(Kind::Attempt, *level, true);
        ASSERT_NE(rescue, nullptr);
        OpenGate();
        if (byVideo) {
            rescue->OnGetItFreeButtonPressed();
            H().Advance(0.3);
            EndVideo(RewardedVideoOutcome::Completed);
        } else {
            rescue->OnPlayOnButtonPressed();
            H().Advance(0.3);
        }
        EXPECT_EQ(H().TopWindowName(), "Gameplay");
        EXPECT_EQ(Record()._TotalHints, byVideo ? 5 : 7);
    }
}

TEST_F(RescueOfferTest, GivingUpStoresTheReasonAndEndsTheLevelAsTheModeSays) {
    struct Case {
        Kind kind;
        GameModes mode;
        int levelNo;
        int difficultyTest;
        const char* result;
    };
    const std::vector<Case> cases = {
        {Kind::Time, GameModes::RegularMode, 60, 0, "LevelFailedPopup_New"},
        {Kind::Attempt, GameModes::RegularMode, 60, 0, "LevelFailedPopup_New"},
        {Kind::Remaining, GameModes::SpeedMode, 60, 0, "LevelFailedPopup_New"},
        {Kind::Time, GameModes::BonusMode, 60, 0, "LevelCompletedPopup_New"},
        {Kind::Time, GameModes::NightMode, 60, 3, "LevelFailedPopup_New"},
        {Kind::Time, GameModes::NightMode, 30, 3, "LevelCompletedPopup_New"},
        {Kind::Attempt, GameModes::RegularMode, 30, 3, "LevelFailedPopup_New"},
        {Kind::Remaining, GameModes::SpeedMode, 30, 3, "LevelCompletedPopup_New"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Info(c.kind).window) + " level " + std::to_string(c.levelNo) +
                     " mode " + std::to_string(static_cast<int>(c.mode)));
        Boot();
        config->abtest_level_difficulty = c.difficultyTest;
        Gameplay* level = Start(c.mode, c.levelNo);
        ASSERT_NE(level, nullptr);
        RescueOffer* rescue = Open(c.kind, *level);
        ASSERT_NE(rescue, nullptr);
        OpenGate();
        rescue->OnCloseButtonPressed();
        H().Advance(3.0);
        EXPECT_EQ(Settings().GetInt(Info(c.kind).giveUpKey, 0), 1);
        EXPECT_EQ(H().TopWindowName(), c.result) << H().RecordedLog().Listing();
        EXPECT_EQ(Record()._TotalCoins, 1000) << "refusing charges nothing";
        EXPECT_EQ(Record()._SpentCoins, 0);
    }
}

TEST_F(RescueOfferTest, TooFewCoinsOpenTheShopAndTakeNothingAndTheBackKeyThenGivesUp) {
    for (Kind kind : {Kind::Time, Kind::Attempt, Kind::Remaining}) {
        SCOPED_TRACE(Info(kind).window);
        Boot();
        Profile()._UserProfileData->_TotalCoins = 249;
        Gameplay* level = Start(Info(kind).mode);
        ASSERT_NE(level, nullptr);
        RescueOffer* rescue = Open(kind, *level);
        ASSERT_NE(rescue, nullptr);
        rescue->coinValue = 250;
        OpenGate();
        rescue->OnPlayOnButtonPressed();
        H().Advance(0.3);
        EXPECT_EQ(H().TopWindowName(), "CoinShopPopup");
        EXPECT_EQ(Record()._TotalCoins, 249);
        EXPECT_FALSE(rescue->isButtonClicked) << "the window waits again";
        H().Stack().OnBackButtonPressed(true);
        H().Advance(0.1);
        EXPECT_EQ(H().TopWindowName(), Info(kind).window);
        OpenGate();
        H().PressBack();
        H().Advance(1.0);
        EXPECT_EQ(Settings().GetInt(Info(kind).giveUpKey, 0), 1);
        EXPECT_EQ(H().TopWindowName(), "LevelFailedPopup_New");
        EXPECT_EQ(Record()._TotalCoins, 249);
    }
}

// The video result is the asking window's whatever lies on top, and only for what it asked.
TEST_F(RescueOfferTest, AVideoResultReachesTheAskingWindowOnlyForItsPurpose) {
    struct Case {
        const char* what;
        bool shopOnTop;
        RewardedVideoOutcome outcome;
        bool granted;
    };
    const std::vector<Case> cases = {
        {"completed", false, RewardedVideoOutcome::Completed, true},
        {"completed under the shop", true, RewardedVideoOutcome::Completed, true},
        {"closed early", false, RewardedVideoOutcome::ClosedEarly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        Gameplay* level = Start(GameModes::RegularMode);
        ASSERT_NE(level, nullptr);
        RescueOffer* rescue = Open(Kind::Time, *level);
        ASSERT_NE(rescue, nullptr);
        OpenGate();
        // A completed notice for another purpose changes nothing.
        AdMobController::OnAdVideoCompleted.Raise(AdPlacement::RescueSkipLevel);
        AdMobController::OnAdVideoCompleted.Raise(AdPlacement::RescueAttempScreen);
        H().Advance(1.0);
        EXPECT_EQ(H().TopWindowName(), "RescueTimeABTestPopup");
        rescue->OnGetItFreeButtonPressed();
        H().Advance(0.3);
        ASSERT_TRUE(videos_->Showing());
        if (c.shopOnTop)
            H().Stack().SpawnUIScreen("CoinShopPopup", false, true);
        const float before = level->endTime;
        EndVideo(c.outcome);
        H().Advance(TimeAdditions::kSetEndDelay + 0.5);
        EXPECT_EQ(level->endTime != before, c.granted);
        EXPECT_EQ(rescue->PendingVideo(), RescueOffer::Purpose::None);
        if (!c.granted) {
            EXPECT_EQ(H().TopWindowName(), "RescueTimeABTestPopup");
            EXPECT_FALSE(rescue->isButtonClicked) << "the window waits again";
        }
    }
}

TEST_F(RescueOfferTest, TheSkipFormFollowsVideoAvailabilityAndTheTestGroup) {
    struct Case {
        Kind kind;
        bool video;
        GameModes mode;
        int levelNo;
        RescueOffer::SkipForm form;
    };
    using F = RescueOffer::SkipForm;
    const std::vector<Case> cases = {
        {Kind::Time, true, GameModes::RegularMode, 60, F::Video},
        {Kind::Time, false, GameModes::RegularMode, 60, F::Coins},
        {Kind::Time, true, GameModes::NightMode, 30, F::Free},
        {Kind::Time, false, GameModes::NightMode, 30, F::Free},
        {Kind::Attempt, false, GameModes::NightMode, 30, F::Free},
        {Kind::Remaining, false, GameModes::SpeedMode, 30, F::Coins},
        {Kind::Remaining, true, GameModes::SpeedMode, 30, F::Free},
        {Kind::Time, true, GameModes::RegularMode, 30, F::Video},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Info(c.kind).window) + " level " + std::to_string(c.levelNo));
        Boot();
        config->abtest_level_difficulty = 3;
        videos_->SetReady(c.video);
        Gameplay* level = Start(c.mode, c.levelNo);
        ASSERT_NE(level, nullptr);
        RescueOffer* rescue = Open(c.kind, *level);
        ASSERT_NE(rescue, nullptr);
        EXPECT_EQ(rescue->skipForm, c.form);
    }
}

TEST_F(RescueOfferTest, TheCoinSkipChargesOnlyWhenTheSkipRuns) {
    int skips = 0;
    struct Case {
        bool skipAvailable;
        int coins;
        int left;
        int skipped;
    };
    for (const Case& c :
         std::vector<Case>{{true, 400, 50, 1}, {true, 300, 300, 0}, {false, 400, 400, 0}}) {
        SCOPED_TRACE(c.coins);
        Boot();
        skips = 0;
        if (c.skipAvailable)
            RescueOffer::links.completeSkip = [&skips] { ++skips; };
        videos_->SetReady(false);
        Profile()._UserProfileData->_TotalCoins = c.coins;
        Gameplay* level = Start(GameModes::RegularMode);
        ASSERT_NE(level, nullptr);
        RescueOffer* rescue = Open(Kind::Time, *level);
        ASSERT_NE(rescue, nullptr);
        ASSERT_EQ(rescue->skipForm, RescueOffer::SkipForm::Coins);
        OpenGate();
        rescue->OnSkipLevelButtonPressed();
        H().Advance(1.0);
        EXPECT_EQ(Record()._TotalCoins, c.left);
        EXPECT_EQ(skips, c.skipped);
    }
}

}  // namespace

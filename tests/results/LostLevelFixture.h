#pragma once

// A classic level of chapter 3 running on the level screen over the harness, with a player
// record of 1000 coins and 5 hints, rewarded videos ready, the three rescue windows with their
// controllers, the packaged failed window and plain stand-ins for the windows they open.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdMobController.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "results/LevelFailedPopup_New.h"
#include "results/RescueAttemptPopup.h"
#include "results/RescueOffer.h"
#include "support/GameHarness.h"
#include "support/NightCard.h"
#include "support/RecordingReachability.h"
#include "support/ScriptedRewardedVideos.h"

namespace lostlevel {

using namespace spotdiff;
namespace fs = std::filesystem;
using engine::GameHarness;
using engine::GameObject;
using platform::RewardedVideoOutcome;

enum class Kind { Time, Attempt, Remaining };

struct KindInfo {
    const char* window;
    const char* controller;
    GameModes mode;
    const char* giveUpKey;
    // The failed window's reason line after giving this rescue up.
    const char* reasonId;
};

inline KindInfo Info(Kind kind) {
    switch (kind) {
        case Kind::Time:
            return {"RescueTimeABTestPopup", "RescueTimePopup", GameModes::RegularMode,
                    "RescueTime", "txt_outOfTimeRun"};
        case Kind::Attempt:
            return {"RescueAttemptABTestPopup", "RescueAttemptPopup", GameModes::RegularMode,
                    "RescueAttempt", "txtOutOfAttempts"};
        case Kind::Remaining:
            return {"RescueRemainingABTestPopup", "RescueRemainingPopup", GameModes::SpeedMode,
                    "RescueTime", "txt_outOfTimeRun"};
    }
    return {};
}

// Remote prices tell the three rescues and their two steps apart.
class LostLevelTest : public ::testing::Test {
  protected:
    void SetUp() override { Boot(); }
    void Boot() {
        videos_.reset();
        reachability_.reset();
        LevelSelection::SelectLevel(nullptr);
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
        LevelSelection::SetGameType(GameType::NormalMode);
        AdMobController::Instance()->Init();
        for (Kind kind : {Kind::Time, Kind::Attempt, Kind::Remaining})
            H().WriteWindow(Info(kind).window, {{{"type", Info(kind).controller}}});
        H().WriteWindow("LevelCompletedPopup_New");
        H().WriteWindow("CoinShopPopup");
        H().WriteWindow("ConnectionLostPopup");
        H().WriteWindow("WatchMoreVideosPopup");
        H().WriteWindow("Episodes");
        LocaleManager::SetResources(H().GetPaths().Resources(), nullptr);
        LocaleManager::Instance();
    }
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        LocaleManager::SetResources({}, nullptr);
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
        LevelSelection::SetMode(mode);
        LevelSelection::SelectLevel(
            Profile().levelDataList.at(static_cast<std::size_t>(levelNo - 1)));
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        if (window == nullptr)
            return nullptr;
        auto* level = window->GetComponent<Gameplay>();
        for (int i = 0; i < 600 && !level->isTimeStarted(); ++i) {
            CloseNightCard(H());
            H().Frame();
        }
        // A regular level opens with its boost offer once its time runs: start without it.
        for (int i = 0; i < 30 && mode == GameModes::RegularMode; ++i) {
            H().Frame();
            if (H().TopWindowName() == "BoostPopup") {
                H().Stack().OnBackButtonPressed(true);
                H().Frame();
                break;
            }
        }
        return level->isTimeStarted() ? level : nullptr;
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
    // The level skips recorded: the index levels marked completed (a skipped classic level is
    // completed; none of these levels is won).
    int Skips() {
        int completed = 0;
        for (const auto& entry : Profile().levelDataList)
            completed += entry && entry->isLevelCompleted ? 1 : 0;
        return completed;
    }
    // The level being played leaves the index, so the skip cannot run.
    void UnlistSelectedLevel() {
        auto& index = Profile().levelDataList;
        index.erase(std::remove(index.begin(), index.end(), Gameplay::SelectedLevel()),
                    index.end());
    }
    // The reason line of the failed window on top; empty when it is not on top.
    std::string FailedReason() {
        GameObject* top = H().Stack().PeekScreen();
        auto* failed = top != nullptr ? top->GetComponent<LevelFailedPopup_New>() : nullptr;
        return failed != nullptr && failed->LevelFailText_P ? failed->LevelFailText_P->GetText()
                                                            : std::string();
    }
    static std::string Text(const char* id) { return LocaleManager::Instance()->GetTextFromID(id); }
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

}  // namespace lostlevel

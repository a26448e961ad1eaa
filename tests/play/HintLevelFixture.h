#pragma once

// A classic level opened by name through the window stack from the shipped layout, on the
// harness's manual clock, with the adverts layer up: a started ads network, an online device and
// scripted rewarded videos. The player has a record, so hint balances change and save.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdMobController.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "support/GameHarness.h"
#include "support/RecordingReachability.h"
#include "support/ScriptedRewardedVideos.h"

namespace hintlevel {

class HintLevelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        harness_.reset();
        harness_ = std::make_unique<engine::GameHarness>();
        config = H().World().CreateObject("RemoteConfig")->AddComponent<spotdiff::RemoteConfig>();
        H().Frame();
        config->NormalMode_gameplay_timer = 200;
        config->rescue_extra_timer = 20;
        config->nightmode_rescue_extra_timer = 25;
        config->power_combo_timer_othermode = 40;
        config->power_combo_timer_rapidmode = 6;
        config->free_hint_timer = 10;
        config->free_hint_count = 1;
        config->maximum_free_hint_count = 2;
        config->abtest_video_hint = 0;
        config->power_combo_Available = 0;
        config->abtest_level_difficulty = 0;
        config->reflect_all_user_diff = 0;
        // The idle hand of levels 1 to 5 would cover the level in the long waits without a tap.
        config->time_to_show_help_on_difference = 1000;
        Profile()._UserProfileData = std::make_unique<spotdiff::UserProfileData>();
        Profile().levelDataList.clear();
        for (int n = 1; n <= 10; ++n) {
            auto entry = std::make_shared<spotdiff::LevelImageData>();
            entry->levelNo = n;
            entry->chapterNo = 1;
            entry->levelName = std::to_string(n);
            Profile().levelDataList.push_back(entry);
        }
        spotdiff::LevelSelection::SetGameType(spotdiff::GameType::NormalMode);
        spotdiff::LevelSelection::SetMode(spotdiff::GameModes::RegularMode);
        Profile().isHintDone = false;
        Profile().remainingHintTime = 0.0f;
        // Tutorials of level 3 are done.
        Settings().SetInt("AttemptDone", 1);
        Settings().SetInt("HintDone", 1);
        ads = spotdiff::AdMobController::Instance();
        ads->Init();
    }
    void TearDown() override {
        spotdiff::LevelSelection::SelectLevel(nullptr);
        spotdiff::Constants::isGamePlaying() = false;
    }

    spotdiff::UserProfile& Profile() { return *spotdiff::UserProfile::Instance(); }
    engine::GameHarness& H() { return *harness_; }
    engine::SettingsStore& Settings() { return H().GetEngine().Settings(); }

    void SetHints(int hints) { Profile()._UserProfileData->_TotalHints = hints; }
    int Hints() { return Profile().GetTotalHint(); }

    // Opens level 3 and steps until its countdown runs.
    spotdiff::Gameplay* Start() {
        spotdiff::LevelSelection::SelectLevel(Profile().levelDataList[2]);
        engine::GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        if (window == nullptr)
            return nullptr;
        auto* level = window->GetComponent<spotdiff::Gameplay>();
        for (int i = 0; i < 600 && !level->isTimeStarted(); ++i)
            H().Frame();
        return level->isTimeStarted() ? level : nullptr;
    }

    // The hint button's badge of that name is shown.
    static bool Badge(const spotdiff::Gameplay& level, const std::string& name) {
        const engine::GameObject* badge = level.Objects().Hintbtn_Bottum->FindChild(name);
        return badge != nullptr && badge->ActiveSelf();
    }
    // A click on the hint button, and the button's delayed action.
    void PressHint() {
        for (int i = 0; i < 600 && !Quillmoor::Controllers::InputController::canInput(); ++i)
            H().Frame();
        ASSERT_TRUE(H().Tap("UICanvas/Gameplay/HUD/BottomBar/Hintbtn_Bottum/hintButton"));
        H().Advance(0.3);
    }
    // Ends a shown video with `outcome` and waits for its result to reach the game.
    void EndVideo(platform::RewardedVideoOutcome outcome) {
        videos.SetOutcome(outcome);
        ASSERT_TRUE(videos.Finish());
        H().Advance(0.5);
    }

    std::unique_ptr<engine::GameHarness> harness_;
    spotdiff::RemoteConfig* config = nullptr;
    platform::RecordingReachability reachability;
    platform::ScriptedRewardedVideos videos;
    spotdiff::AdMobController* ads = nullptr;
};

}  // namespace hintlevel

/*
 * Runs a real classic level in the test harness, pauses it with the back key, and checks how the
 * pause window, the level's countdown and the global pause flag stay in step. Each test starts
 * from the same paused state, then presses the window's buttons through its public methods,
 * advances harness time and reads the effects from the window stack, the level, the audio settings
 * or the drawn switches. The pause window and the level are plain pointers into the harness world,
 * so they hold only while those windows are open.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/audio/AudioManager.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "results/PausePopup.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::GameHarness;
using engine::GameObject;
using Quillmoor::Controllers::AudioManager;
using Quillmoor::Controllers::InputController;

// A running classic level paused by the back key, so its pause window is on top.
class PausePopupTest : public ::testing::Test {
  protected:
    // Brings the level to its paused state before a test body runs. The data folder must exist
    // before the parser is pointed at it, and the profile record and level rows must be in place
    // before a level is selected. A failed ASSERT here returns early, and GoogleTest then skips
    // the test body, so bodies can use level and pause without checking them.
    void SetUp() override {
        fs::create_directories(h.GetPaths().Data());
        XMLParser::SetFolders(h.GetPaths().Data(), h.GetPaths().Resources());
        auto* config = h.World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        h.Frame();
        config->NormalMode_gameplay_timer = 80;
        config->nooflevel_chapter_episode = 10;
        UserProfileDataLoad load =
            UserProfileData::LoadOrCreate(h.GetPaths().Data(), h.GetEngine().Settings(), {});
        load.record->_LastUnlockClassicLevel = 3;
        Profile()._UserProfileData = std::move(load.record);
        Profile().levelDataList.clear();
        auto* rows = h.World().CreateObject("UserDataManager")->AddComponent<UserDataManager>();
        rows->neighbours().nooflevel_chapter_episode = 10;
        rows->ParseXML_LevelData();
        LevelSelection::SetGameType(GameType::NormalMode);
        LevelSelection::SetMode(GameModes::RegularMode);
        h.WriteWindow("Episodes");
        h.WriteWindow("CustomizeShopPopup");
        AudioManager::SetSoundStatus(true);
        AudioManager::SetMusicStatus(true);

        // Index 2 is the third row, matching the last unlocked level of 3 set above; at() throws
        // if the parsed list is shorter.
        LevelSelection::SelectLevel(Profile().levelDataList.at(2));
        GameObject* window = h.Stack().SpawnUIScreen("Gameplay", false, 0, true);
        ASSERT_NE(window, nullptr);
        level = window->GetComponent<Gameplay>();
        // The wait is capped at 600 frames, so a level whose timer never starts fails the
        // assertion below instead of hanging the run.
        for (int i = 0; i < 600 && !level->isTimeStarted(); ++i)
            h.Frame();
        ASSERT_TRUE(level->isTimeStarted());
        h.Advance(3.0);
        h.PressBack();
        ASSERT_EQ(h.TopWindowName(), "PausePopup");
        pause = h.Stack().PeekScreen()->GetComponent<PausePopup>();
        ASSERT_NE(pause, nullptr);
        h.Advance(1.0);
    }
    // The selected level and the parser folders are set through static calls and would outlive
    // this fixture. They are cleared while the harness still exists, so the next test does not
    // start with a selection from a world that is gone.
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        XMLParser::SetFolders({}, {});
    }
    UserProfile& Profile() { return *UserProfile::Instance(); }
    // The knob's horizontal offset tells the state of a switch: +kKnobX when on, -kKnobX when off,
    // and values in between while it slides.
    float KnobX(const engine::Ref<GameObject>& toggle) {
        return toggle->FindChild("btnOn/btnOn_sliced")->rect().AnchoredPosition().x;
    }
    float FillAlpha(const engine::Ref<GameObject>& toggle) {
        return toggle->FindChild("btnOn/btnEnable_sliced")
            ->GetComponent<engine::Image>()
            ->GetColor()
            .a;
    }

    // Owns the world that the two pointers below look into; they are never deleted here.
    GameHarness h;
    Gameplay* level = nullptr;
    PausePopup* pause = nullptr;
};

TEST_F(PausePopupTest, TheLevelStaysPausedUntilThePauseWindowItselfCloses) {
    EXPECT_TRUE(Constants::isGamePause());
    EXPECT_TRUE(level->isPauseTimeCalled());

    // The shop opened over it covers it: hidden, but not closed.
    pause->OnSpotShopButton();
    ASSERT_EQ(h.TopWindowName(), "CustomizeShopPopup");
    pause->gameObject()->SetActive(false);  // as a full screen over it hides it
    h.Advance(1.0);
    EXPECT_TRUE(level->isPauseTimeCalled()) << "a covering window must not resume the level";
    EXPECT_TRUE(Constants::isGamePause());
    h.Stack().OnBackButtonPressed(true);
    pause->gameObject()->SetActive(true);
    h.Advance(1.0);
    EXPECT_TRUE(level->isPauseTimeCalled());

    // The play button closes the pause window itself, so this is the first step after which the
    // level may run again.
    pause->OnPlayButtonPressed();
    h.Advance(0.5);
    EXPECT_EQ(h.TopWindowName(), "Gameplay");
    EXPECT_FALSE(level->isPauseTimeCalled()) << "closing resumes the countdown";
    EXPECT_FALSE(Constants::isGamePause());
}

// Goes through the three ways out in one level. The first pass uses the window opened by SetUp;
// the later passes must pause again.
TEST_F(PausePopupTest, EveryButtonAndTheBackKeyResumeTheLevel) {
    for (const char* way : {"close", "play", "back key"}) {
        SCOPED_TRACE(way);
        if (h.TopWindowName() != "PausePopup") {
            h.PressBack();
            ASSERT_EQ(h.TopWindowName(), "PausePopup");
            // The earlier window was closed, so the pointer has to be taken again from the top of
            // the stack.
            pause = h.Stack().PeekScreen()->GetComponent<PausePopup>();
            h.Advance(1.0);
        }
        ASSERT_TRUE(level->isPauseTimeCalled());
        if (std::string(way) == "close")
            pause->OnCloseButtonPressed();
        else if (std::string(way) == "play")
            pause->OnPlayButtonPressed();
        else
            h.PressBack();
        h.Advance(0.6);
        EXPECT_EQ(h.TopWindowName(), "Gameplay");
        EXPECT_FALSE(level->isPauseTimeCalled());
        EXPECT_FALSE(Constants::isGamePause());
        h.Advance(1.0);
    }
}

TEST_F(PausePopupTest, TheSwitchesFlipPersistAndSlideTheirKnobs) {
    EXPECT_FLOAT_EQ(KnobX(pause->tSound), PausePopup::kKnobX) << "drawn at once on opening";
    EXPECT_FLOAT_EQ(FillAlpha(pause->tMusic), 1.0f);

    pause->OnSoundBtnPressed();
    EXPECT_FALSE(AudioManager::isSoundEnabled());
    // Halfway through the slide the knob must lie strictly between both ends. The next advance
    // brings the total to one and a half durations, so the slide is over when the end position is
    // compared.
    h.Advance(PausePopup::kSwitchDuration / 2);
    EXPECT_GT(KnobX(pause->tSound), -PausePopup::kKnobX) << "sliding, not jumping";
    EXPECT_LT(KnobX(pause->tSound), PausePopup::kKnobX);
    h.Advance(PausePopup::kSwitchDuration);
    EXPECT_FLOAT_EQ(KnobX(pause->tSound), -PausePopup::kKnobX);
    EXPECT_FLOAT_EQ(FillAlpha(pause->tSound), 0.0f);

    pause->OnMusicBtnPressed();
    EXPECT_TRUE(AudioManager::isMusicEnabled()) << "the input gate closed after the first flip";
    // After this wait the same press is accepted, which shows that the first one was dropped by
    // the gate and not by the music switch.
    h.Advance(0.6);
    pause->OnMusicBtnPressed();
    EXPECT_FALSE(AudioManager::isMusicEnabled());

    // What the next launch reads back from the stored settings.
    AudioManager::SoundStatus() = true;
    AudioManager::MusicStatus() = true;
    // Both statuses were just forced to true, the opposite of what the switches left, so a false
    // below can only come from this read.
    AudioManager::initAudioStatus();
    EXPECT_FALSE(AudioManager::isSoundEnabled());
    EXPECT_FALSE(AudioManager::isMusicEnabled());
}

TEST_F(PausePopupTest, TheChapterScreenButtonLeavesTheLevelForTheChapterScreen) {
    level->isOrientationLock() = true;
    pause->OnEpisodeButtonPressed();
    h.Advance(0.6);
    // The whole stack is compared, so neither the level nor the pause window may remain under the
    // chapter screen.
    EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu", "Episodes"}));
    EXPECT_FALSE(Constants::isGamePause());
}

}  // namespace

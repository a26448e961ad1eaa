/*
 * Opens the round banner over a running game and checks its caption, badge and opening sound for
 * five pairs of mode and game type, then its caption after a change of language. The fixture
 * chooses the language before a window is spawned, and the mode and type are set before the banner
 * is, so it comes up with all three in place. Both tests run one frame before they read the
 * banner. Sounds are read from the request log of the player's own audio source.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "frame/GameType.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/UIAudioController.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/windows/StackManager.h"
#include "play/RoundPopup.h"
#include "profile/GameModes.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

using engine::GameHarness;
using engine::GameObject;

// The packaged banner opened by name over the home window, in English, with the interface
// sound player on its own source.
class RoundPopupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Quillmoor::Controllers::AudioManager::SoundStatus() = true;
        LocaleManager::SetResources(h.GetPaths().Resources(), nullptr);
        LocaleManager::Instance()->ChangeLocale("English");
        GameObject* holder = GameObject::Create("UIAudioController");
        holder->AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
        player = holder->AddComponent<UIAudioController>();
    }
    // The resources are set through a static call and came from this harness's paths, so they are
    // cleared before the harness goes.
    void TearDown() override { LocaleManager::SetResources({}, nullptr); }

    // Gives null when no window was spawned, so callers assert on the result before they use it.
    RoundPopup* Open(GameModes mode, GameType type) {
        LevelSelection::SetMode(mode);
        LevelSelection::SetGameType(type);
        GameObject* window = h.Stack().SpawnUIScreen("SpeedTimerRoundPopup", false, 0.0f, true);
        return window != nullptr ? window->GetComponent<RoundPopup>() : nullptr;
    }
    // Keeps the log's order and its repeats: a sound played twice gives two entries and fails the
    // comparison with a one-entry list.
    std::vector<std::string> OneShots() const {
        std::vector<std::string> names;
        for (const auto& request : player->thisAudioSource->Log()) {
            if (request.kind == engine::AudioSource::Request::Kind::PlayOneShot)
                names.push_back(request.clip);
        }
        return names;
    }

    GameHarness h;
    UIAudioController* player = nullptr;
};

TEST_F(RoundPopupTest, CaptionAndBadgeFollowTheModeAndTheOpeningSoundPlaysOnce) {
    struct Case {
        const char* name;
        GameModes mode;
        GameType type;
        std::string caption;
        std::string badge;
    };
    // Neither value decides alone: in these rows speed mode gives "Difference" outside
    // multiplayer, and the button badge inside it.
    const std::vector<Case> cases = {
        {"robot-mode round", GameModes::RobotMode, GameType::FunMode, "Round", "ui/badge_round"},
        {"duel, regular mode", GameModes::RegularMode, GameType::MultiplayerMode, "Round",
         "ui/badge_round"},
        {"speed duel", GameModes::SpeedMode, GameType::MultiplayerMode, "Round", "ui/button_round"},
        {"single-player speed", GameModes::SpeedMode, GameType::NormalMode, "Difference",
         "ui/badge_round"},
        {"speed in the fun mode", GameModes::SpeedMode, GameType::FunMode, "Difference",
         "ui/badge_round"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One player serves all the rows, so sounds logged by an earlier row would otherwise be
        // counted again.
        player->thisAudioSource->ClearLog();
        RoundPopup* banner = Open(c.mode, c.type);
        ASSERT_NE(banner, nullptr);
        h.Frame();
        EXPECT_EQ(banner->roundText->GetText(), c.caption);
        EXPECT_EQ(banner->round_img->SpritePath(), c.badge);
        EXPECT_EQ(OneShots(), std::vector<std::string>{"ButtonTapSound"});
        // Each row has to start from the main menu, so the banner is closed and given a second to
        // go.
        h.Stack().OnBackButtonPressed(true);
        h.Advance(1.0);
        ASSERT_EQ(h.TopWindowName(), "MainMenu");
    }
}

TEST_F(RoundPopupTest, TheChosenCaptionSurvivesALanguageChangeWhileShown) {
    RoundPopup* banner = Open(GameModes::SpeedMode, GameType::NormalMode);
    ASSERT_NE(banner, nullptr);
    h.Frame();
    // No frame runs between the change and the check, so the caption has to follow the language at
    // once.
    LocaleManager::Instance()->ChangeLocale("French");
    EXPECT_EQ(banner->roundText->GetText(), "Différence");
}

}  // namespace

/*
 * Exercises the home screen's mode entries against a window stack that holds the home screen, the
 * chapter screen and sometimes a popup. OnClassicButton and OnFunModeButton act within the call.
 * The two CallingFromDownload entries play the tap at once and open the chapter screen after a
 * short delay, so their tests call Run before looking at the result. The fixture takes no step
 * itself, because the home screen joins the stack only on its first frame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/UIAudioController.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"

using namespace spotdiff;

using engine::GameObject;
using engine::Ref;
using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The main scene's windows: the home screen and the chapter screen, both pre-placed full
// screens, and a popup over the home screen from which the mode entries are called.
class MainMenuTest : public ::testing::Test {
  protected:
    MainMenuTest() {
        stack = GameObject::Create("StackManager")->AddComponent<StackManager>();
        profile = GameObject::Create("UserProfile")->AddComponent<UserProfile>();
        home = GameObject::Create("MainMenu");
        menu = home->AddComponent<MainMenu>();
        episodes = GameObject::Create("Episodes");
        episodes->SetActive(false);
        stack->prespawedScreens.emplace_back(home.Get(), true);
        // The chapter screen is added last; one test relies on that and removes it with pop_back.
        stack->prespawedScreens.emplace_back(episodes.Get(), true);
    }
    ~MainMenuTest() override {
        // These flags are static. A test can end a quarter of a second after an entry was called,
        // when input may still be blocked, so they are reset for the next one.
        InputController::_canInput() = true;
        InputController::isLoading() = false;
    }

    void Run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame)
            engine.Step(kFrame);
    }

    engine::Engine engine;
    engine::ObjectWorld world{engine};
    StackManager* stack = nullptr;
    UserProfile* profile = nullptr;
    Ref<GameObject> home;
    MainMenu* menu = nullptr;
    Ref<GameObject> episodes;
};

TEST_F(MainMenuTest, TheHomeScreenPutsItselfAtTheBottomOfTheStackOnItsFirstFrame) {
    // The component can be found as soon as it is added, while the stack stays empty until the
    // first frame.
    EXPECT_EQ(MainMenu::Existing(), menu);
    EXPECT_EQ(stack->PeekScreen(), nullptr) << "not before its first frame";

    engine.Step(kFrame);
    ASSERT_EQ(stack->GameWindowStack.size(), 1u);
    EXPECT_EQ(stack->PeekScreenName(), "MainMenu");

    engine::Object::Destroy(home);
    EXPECT_FALSE(MainMenu::Existing());
}

TEST_F(MainMenuTest, TheClassicEntryBlocksInputThenOpensTheClassicChapterScreen) {
    engine.Step(kFrame);
    // Starting from fun type and night mode makes the change visible: the classic entry resets
    // both.
    LevelSelection::SetGameType(GameType::FunMode);
    LevelSelection::SetMode(GameModes::NightMode);

    menu->OnClassicModeCallingFromDownload();
    EXPECT_FALSE(InputController::canInput());
    EXPECT_TRUE(home->ActiveSelf()) << "the action waits for the button delay";

    Run(0.25);
    EXPECT_EQ(profile->_GameType(), GameType::NormalMode);
    EXPECT_EQ(profile->_GameMode(), GameModes::RegularMode);
    EXPECT_FALSE(home->ActiveSelf()) << "hidden under the chapter screen";
    EXPECT_TRUE(episodes->ActiveSelf());
    EXPECT_EQ(stack->PeekScreenName(), "Episodes");
    EXPECT_EQ(stack->GameWindowStack.front().Get(), home.Get()) << "home stays at the bottom";
    EXPECT_FALSE(InputController::canInput());

    // Input stays blocked past the opening and is released within the next second.
    Run(1.0);
    EXPECT_TRUE(InputController::canInput());
}

TEST_F(MainMenuTest, TheFunModeEntryKeepsTheModeForTheChapterScreenToChoose) {
    engine.Step(kFrame);
    // Speed mode has to survive here, whereas the classic entry would reset it to regular.
    LevelSelection::SetMode(GameModes::SpeedMode);

    menu->OnFunModeCallingFromDownload();
    Run(0.25);
    EXPECT_EQ(profile->_GameType(), GameType::FunMode);
    EXPECT_EQ(profile->_GameMode(), GameModes::SpeedMode);
    EXPECT_EQ(stack->PeekScreenName(), "Episodes");
    EXPECT_FALSE(home->ActiveSelf());
}

TEST_F(MainMenuTest, AModeEntryFromAPopupLeavesTheHomeScreenToThePopupsOwner) {
    // Only a home screen on top is closed through the back rule; a popup above it is not
    // closed (which would destroy it) but stays on the stack under the chapter screen.
    engine.Step(kFrame);
    const Ref<GameObject> popup(GameObject::Create("SettingsPopup"));
    stack->PushScreen(popup.Get());

    menu->OnClassicButton();
    // No Run is needed, as this entry acts within the call. The stack then holds home, popup and
    // chapter screen from bottom to top, so the popup is at index 1.
    EXPECT_EQ(stack->PeekScreenName(), "Episodes");
    EXPECT_TRUE(popup);
    ASSERT_EQ(stack->GameWindowStack.size(), 3u);
    EXPECT_EQ(stack->GameWindowStack[1].Get(), popup.Get());
}

TEST_F(MainMenuTest, WithoutAChapterScreenTheModeEntriesKeepTheHomeScreenShown) {
    // A build whose scene and packaged windows hold no chapter screen: hiding the home screen
    // would leave nothing on screen.
    stack->prespawedScreens.pop_back();
    engine::Object::Destroy(episodes);
    engine.Step(kFrame);
    const auto entries = {&MainMenu::OnClassicButton, &MainMenu::OnFunModeButton};
    // The second entry starts from the same state as the first, since an entry without a chapter
    // screen leaves the stack as it was.
    for (auto entry : entries) {
        (menu->*entry)();
        EXPECT_EQ(stack->PeekScreenName(), "MainMenu");
        EXPECT_TRUE(home->ActiveSelf()) << "the home screen stays shown";
        EXPECT_EQ(stack->GameWindowStack.size(), 1u);
    }
}

TEST_F(MainMenuTest, TheEntriesPlayTheTapAtOnceAndOpenTheChapterScreenAfterTheButtonDelay) {
    Quillmoor::Controllers::AudioManager::SoundStatus() = true;
    GameObject* speaker = GameObject::Create("UIAudioController");
    auto* source = speaker->AddComponent<engine::AudioSource>();
    // Play on awake is off so that the log holds just the taps.
    source->SetPlayOnAwake(false);
    speaker->AddComponent<UIAudioController>()->ButtonTapSound =
        std::make_shared<engine::AudioClip>("tap");
    engine.Step(kFrame);
    const auto entries = {&MainMenu::OnClassicModeCallingFromDownload,
                          &MainMenu::OnFunModeCallingFromDownload};
    for (auto entry : entries) {
        source->ClearLog();
        // On the second pass the first entry has left the chapter screen on top, so it is closed
        // to start from home again.
        if (stack->PeekScreenName() != "MainMenu")
            stack->OnBackButtonPressed(true);  // the chapter screen goes, the home screen shows
        ASSERT_EQ(stack->PeekScreenName(), "MainMenu");

        (menu->*entry)();
        ASSERT_EQ(source->Log().size(), 1u) << "the tap plays with the call";
        EXPECT_EQ(source->Log().front().clip, "tap");
        EXPECT_EQ(stack->PeekScreenName(), "MainMenu");
        Run(0.25);
        EXPECT_EQ(stack->PeekScreenName(), "Episodes");
        EXPECT_EQ(source->Log().size(), 1u) << "the mode's action itself is silent";
        // Lets the input block run out before the next entry is called.
        Run(1.0);
    }
}

TEST_F(MainMenuTest, TheEntriesDoNothingHarmfulWithoutAStackOrProfile) {
    engine::Object::Destroy(stack->gameObject());
    engine::Object::Destroy(profile->gameObject());
    menu->OnClassicModeCallingFromDownload();
    menu->OnFunModeCallingFromDownload();
    // Half a second outlasts the button delay, so the delayed actions come due with neither stack
    // nor profile to act on.
    Run(0.5);
    EXPECT_TRUE(home->ActiveSelf());
}

}  // namespace

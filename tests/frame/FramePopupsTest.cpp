/*
 * Drives the popup windows through a simulated game and checks what each button leaves behind: the
 * names on the window stack, the sounds asked for, whether input is open, and how often the app
 * was sent to the background. The fixture adds a home screen controller and a speaker to a
 * harness. A test then opens a window by name, calls a button method or taps an object path, and
 * advances the clock in steps that fall on either side of an expected moment. Tests that need
 * another starting stack, or a new one per row, build their own harness.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/UIAudioController.h"
#include "frame/effects/GameObjectActive.h"
#include "frame/windows/BrightnessPopup.h"
#include "frame/windows/ConnectionLostPopup.h"
#include "frame/windows/DateTimePopup.h"
#include "frame/windows/InputController.h"
#include "frame/windows/NotePopup.h"
#include "frame/windows/QuitGamePopup.h"
#include "frame/windows/StackManager.h"
#include "frame/windows/UnfinishedGamePopup.h"
#include "frame/windows/WelcomePopup.h"
#include "home/MainMenu.h"
#include "play/Gameplay.h"
#include "play/HelpTapToSelect.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"

using namespace spotdiff;

using engine::AudioSource;
using engine::GameHarness;
using engine::GameObject;
using Quillmoor::Controllers::AudioManager;
using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace {

// The interface sound player; the tap and close clips are named "tap" and "close".
AudioSource* AddSpeaker() {
    // Sound is switched on first, so a later check for an empty log cannot pass merely because
    // sound was off.
    AudioManager::SoundStatus() = true;
    GameObject* holder = GameObject::Create("UIAudioController");
    auto* source = holder->AddComponent<AudioSource>();
    // The source must not start by itself, or the log would hold a request that no button made.
    source->SetPlayOnAwake(false);
    auto* audio = holder->AddComponent<UIAudioController>();
    audio->ButtonTapSound = std::make_shared<engine::AudioClip>("tap");
    audio->Close_Button = std::make_shared<engine::AudioClip>("close");
    return source;
}

// Reduces the request log to clip names in the order they were asked for, so two taps read as
// {"tap", "tap"}. The log is not cleared here, so a later check in the same test still sees the
// earlier sounds.
std::vector<std::string> Played(const AudioSource& source) {
    std::vector<std::string> out;
    for (const AudioSource::Request& r : source.Log())
        out.push_back(r.clip);
    return out;
}

// The home screen's controller on the harness's pre-placed "MainMenu".
MainMenu* AddHomeScreen() {
    // Gives null when the object is not there. Each call adds another component, so call it once
    // per harness.
    GameObject* home = GameObject::Find("UICanvas/MainMenu");
    return home == nullptr ? nullptr : home->AddComponent<MainMenu>();
}

// GoogleTest builds a new fixture for each test, so no stack, sound log or counter carries over.
// The two pointers are borrowed from objects in the harness and must not be used after it is gone.
class FramePopupsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home = AddHomeScreen();
        speaker = AddSpeaker();
    }
    // Runs one frame after the spawn, so the new window has been through an update before a test
    // touches it. The result may be null if the spawn failed, so callers that use it further
    // should assert first.
    GameObject* Open(const std::string& name) {
        GameObject* window = h.Stack().SpawnUIScreen(name, false, 0.0f, true);
        h.Frame();
        return window;
    }
    // Counts how often a window was opened. The stack names cannot show this, because a window
    // opened twice and closed once looks the same there as one opened once. Notices without
    // isSpawned are skipped.
    int OpenedNotices(const std::string& name) const {
        int count = 0;
        for (const GameHarness::ScreenNotice& n : h.Notices())
            count += (n.isSpawned && n.name == name) ? 1 : 0;
        return count;
    }

    GameHarness h;
    MainMenu* home = nullptr;
    AudioSource* speaker = nullptr;
};

// --- Quit confirmation ---

TEST_F(FramePopupsTest, QuitYesClosesAtOnceAndSendsTheAppAwayOnce0_3sLater) {
    // Pressing back on the bare home screen brings up the quit popup. The script is then attached
    // by the test, so the assertion makes sure it lands on the right window.
    h.PressBack();
    ASSERT_EQ(h.TopWindowName(), "QuitGamePopup");
    GameObject* window = h.Stack().PeekScreen();
    auto* popup = window->AddComponent<QuitGamePopup>();
    // The reference turns false once the object is destroyed. The raw pointer would simply dangle
    // and could not be tested.
    engine::Ref<GameObject> popupObject(window);

    popup->OnYesButtonPressed();
    // Counted from the first press, the second comes at 0.1 s and the checks at 0.25, 0.45 and
    // 0.65 s. The action runs at 0.2 s and the request follows 0.3 s later, at 0.5 s, so the count
    // is 0 at 0.45 s and 1 at 0.65 s.
    h.Advance(0.1);
    popup->OnYesButtonPressed();  // a second "yes" inside the 0.5 s block
    h.Advance(0.15);
    EXPECT_EQ(h.TopWindowName(), "MainMenu") << "the popup closes when the action runs";
    EXPECT_FALSE(popupObject) << "a loaded popup is destroyed by the back rule";
    EXPECT_EQ(h.Lifecycle().BackgroundRequests(), 0);
    h.Advance(0.2);
    EXPECT_EQ(h.Lifecycle().BackgroundRequests(), 0) << "not before 0.3 s after the action";
    h.Advance(0.2);
    EXPECT_EQ(h.Lifecycle().BackgroundRequests(), 1);
    h.Advance(1.0);
    EXPECT_EQ(h.Lifecycle().BackgroundRequests(), 1) << "two quick presses send it once";

    // The game is not ended: back from the background, the home screen is as it was.
    h.PauseApp(30.0);
    h.Frame();
    EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu"}));
}

// The sound check compares the whole log, so it also shows that closing the popup adds no clip of
// its own to the button's tap.
TEST_F(FramePopupsTest, QuitNoOnlyClosesThePopup) {
    h.PressBack();
    auto* popup = h.Stack().PeekScreen()->AddComponent<QuitGamePopup>();
    popup->OnNoButtonPressed();
    h.Advance(1.0);
    EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(h.Lifecycle().BackgroundRequests(), 0);
    EXPECT_EQ(Played(*speaker), (std::vector<std::string>{"tap"}));
}

// --- No-connection popup ---

TEST(ConnectionLostPopupButtons, ThePopupOffersTheOtherModeAndLeavesDuelAndEventAsAuthored) {
    // One row per game type. The popup hides the shortcut to the mode already chosen: in
    // NormalMode the classic button is hidden and the fun one shown, in FunMode the reverse. The
    // other two types keep both buttons.
    struct Case {
        GameType type;
        bool funShown;
        bool classicShown;
    };
    const std::vector<Case> cases = {
        {GameType::NormalMode, true, false},
        {GameType::FunMode, false, true},
        {GameType::MultiplayerMode, true, true},
        {GameType::SpecialEvent, true, true},
    };
    for (const Case& c : cases) {
        // Names the failing row by the number of its game type. A failed ASSERT below leaves the
        // whole test, so later rows are then not run.
        SCOPED_TRACE(static_cast<int>(c.type));
        GameHarness h;
        // The mode has to be set before the spawn, because the popup settles its buttons while it
        // comes up.
        LevelSelection::SetGameType(c.type);
        GameObject* window = h.Stack().SpawnUIScreen("ConnectionLostPopup", false, 0.0f, true);
        ASSERT_NE(window, nullptr);
        h.Frame();
        auto* popup = window->GetComponent<ConnectionLostPopup>();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->funmodeButtonObj && popup->classicmodeButtonObj)
            << "set with the window";
        EXPECT_EQ(popup->funmodeButtonObj->ActiveSelf(), c.funShown);
        EXPECT_EQ(popup->classicmodeButtonObj->ActiveSelf(), c.classicShown);
    }
}

// A stack shape under the no-connection popup, built above "MainMenu" (or on an empty
// stack), and where the fun-mode shortcut's unwinding must stop.
struct ShapeCase {
    // Printed with each failure of the row, since the checks share the same lines for all shapes.
    const char* label;
    bool withHome;
    // Runs after the home screen is in place and before the popup is spawned, so whatever it opens
    // lies underneath the popup.
    std::function<void(GameHarness&)> build;
    // The window on top once the unwinding ended (before the home screen's action).
    std::string stopsAt;
    // The window on top once everything has run.
    std::string endsAt;
};

// A failed ASSERT returns from this helper only, not from the test that called it. The window name
// is added to the message to show which step of a shape went wrong.
void OpenNamed(GameHarness& h, const std::string& name) {
    ASSERT_NE(h.Stack().SpawnUIScreen(name, false, 0.0f, true), nullptr) << name;
    h.Frame();
}

// The rows differ in where closing windows one by one comes to a halt. Where a window does not
// give way, stopsAt is that window instead of "MainMenu", yet "Episodes" still ends on top.
// Without a home screen both names are empty.
std::vector<ShapeCase> Shapes() {
    return {
        {"popup straight over the home screen", true, [](GameHarness&) {}, "MainMenu", "Episodes"},
        {"two popups between", true,
         [](GameHarness& h) {
             OpenNamed(h, "TestSmallPopup");
             OpenNamed(h, "TestListPopup");
         },
         "MainMenu", "Episodes"},
        {"finished level and its result window", true,
         [](GameHarness& h) {
             // The level has to be open before its flag can be set, since Existing() is used
             // without a null check. With the flag set the unwinding passes through the level,
             // while the running level in the next row stops it.
             OpenNamed(h, "Gameplay");
             Gameplay::Existing()->isLevelCompleted() = true;
             OpenNamed(h, "LevelFailedPopup_New");
         },
         "MainMenu", "Episodes"},
        {"running level (its back opens the pause window)", true,
         [](GameHarness& h) { OpenNamed(h, "Gameplay"); }, "Gameplay", "Episodes"},
        {"a help window that refuses the back rule", true,
         [](GameHarness& h) {
             // The window's definition, with its script type, must be written before the window
             // can be opened by name.
             h.WriteWindow("HelpTapToSelect", {{{"type", "HelpTapToSelect"}}});
             OpenNamed(h, "HelpTapToSelect");
         },
         "HelpTapToSelect", "Episodes"},
        {"no home screen at all", false, [](GameHarness&) {}, "", ""},
    };
}

TEST(ConnectionLostPopupShortcut, TheUnwindingEndsOnEveryStackShape) {
    for (const ShapeCase& c : Shapes()) {
        SCOPED_TRACE(c.label);
        // A new harness per row keeps windows and the chosen mode of one shape out of the next.
        GameHarness h(GameHarness::Options{c.withHome, true});
        if (c.withHome)
            AddHomeScreen();
        c.build(h);
        GameObject* window = h.Stack().SpawnUIScreen("ConnectionLostPopup", false, 0.0f, true);
        ASSERT_NE(window, nullptr);
        h.Frame();
        auto* popup = window->GetComponent<ConnectionLostPopup>();
        popup->OnFunModesButtonPressed();
        h.Advance(0.25);  // the action has run: it returned, whatever the shape
        EXPECT_EQ(h.TopWindowName(), c.stopsAt);
        // The mode changes in every shape, including the one with no home screen to act on it.
        EXPECT_EQ(UserProfile::Instance()->_GameType(), GameType::FunMode);
        h.Advance(0.5);
        EXPECT_EQ(h.TopWindowName(), c.endsAt);
    }
}

TEST_F(FramePopupsTest, TheClassicShortcutNeitherBlocksNorSoundsAndRunsOnceForADoubleTap) {
    // Starting from FunMode makes the later check for NormalMode meaningful, because the value
    // must really have changed.
    LevelSelection::SetGameType(GameType::FunMode);
    // Pre-placed, so the popup survives its own closing and a queued second run could act.
    GameObject* placed = h.PlaceWindow("ConnectionLostPopup", false);
    Open("TestSmallPopup");
    Open("ConnectionLostPopup");
    // Opening by name must have reused the placed window. If another had been loaded, the later
    // presses would go to a popup that is not on the stack.
    ASSERT_EQ(h.Stack().PeekScreen(), placed);
    auto* popup = placed->GetComponent<ConnectionLostPopup>();
    // Drops the notices from the setup, so the opening counts below cover the shortcut alone.
    h.ClearNotices();

    popup->OnClassicModesButtonPressed();
    // Checked before any time passes, because a block or a sound belonging to the press itself
    // would show at once.
    EXPECT_TRUE(InputController::canInput()) << "no input block";
    EXPECT_TRUE(Played(*speaker).empty()) << "no sound";
    // The presses are at 0 and 0.1 s and the action runs 0.2 s after a press. The first look at
    // 0.25 s therefore falls after the first run but before a second one at 0.3 s, and the next
    // look at 0.35 s falls after both.
    h.Advance(0.1);
    popup->OnClassicModesButtonPressed();  // a quick second tap
    h.Advance(0.15);
    EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu"}))
        << "the popup and the windows above the home screen are closed";
    EXPECT_TRUE(home->gameObject()->ActiveSelf());
    EXPECT_EQ(UserProfile::Instance()->_GameType(), GameType::NormalMode);
    EXPECT_FALSE(InputController::canInput()) << "the home screen's own 1 s block";
    EXPECT_EQ(Played(*speaker), std::vector<std::string>{"tap"})
        << "the home screen's entry plays the tap once the windows above it are closed";
    h.Advance(0.1);
    EXPECT_TRUE(home->gameObject()->ActiveSelf())
        << "a second run would have closed the home screen before its own action";

    h.Advance(0.4);
    EXPECT_EQ(h.TopWindowName(), "Episodes");
    EXPECT_EQ(OpenedNotices("Episodes"), 1);
    EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu", "Episodes"}));
    // Leaves enough time for a late second run to show itself as another opening or another tap.
    h.Advance(1.0);
    EXPECT_EQ(OpenedNotices("Episodes"), 1) << "the second tap did not run the shortcut again";
    EXPECT_EQ(Played(*speaker), std::vector<std::string>{"tap"});
}

// Unlike the classic button, this one makes a sound when pressed. The log therefore has one entry
// at 0.15 s and a second at 0.25 s, once the action has handed over to the home screen.
TEST_F(FramePopupsTest, TheFunModeShortcutTapsOnThePressAndAgainFromTheHomeScreen) {
    Open("TestSmallPopup");
    auto* popup = Open("ConnectionLostPopup")->GetComponent<ConnectionLostPopup>();

    popup->OnFunModesButtonPressed();
    EXPECT_EQ(Played(*speaker), std::vector<std::string>{"tap"}) << "the button's own tap";
    h.Advance(0.15);
    EXPECT_EQ(Played(*speaker), std::vector<std::string>{"tap"});
    h.Advance(0.1);
    EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(Played(*speaker), (std::vector<std::string>{"tap", "tap"}))
        << "the home screen's entry taps 0.2 s after the press";
    h.Advance(0.25);
    EXPECT_EQ(h.TopWindowName(), "Episodes");
    EXPECT_EQ(UserProfile::Instance()->_GameType(), GameType::FunMode);
    h.Advance(1.0);
    EXPECT_EQ(Played(*speaker), (std::vector<std::string>{"tap", "tap"}));
}

TEST_F(FramePopupsTest, TheCloseButtonOnlyClosesThePopup) {
    Open("ConnectionLostPopup");
    h.Advance(0.4);  // the popup has grown into place
    // Tapping by object path goes through the button in the window, so its link to the handler is
    // covered too, which a direct method call would leave out.
    ASSERT_TRUE(h.Tap("UICanvas/ConnectionLostPopup/MainContent/BtnClose"));
    h.Advance(0.3);
    EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(UserProfile::Instance()->_GameType(), GameType::NormalMode);
    h.Advance(1.0);
    EXPECT_EQ(h.TopWindowName(), "MainMenu") << "no mode is started";
}

// --- Low-brightness notice ---

TEST_F(FramePopupsTest, TheBrightnessNoticesCloseButtonBlocksInputForOneSecond) {
    // The close action's back rule restarts the gate with its own 0.5 s (the latest block
    // wins), so the button's own second shows when the action does not run: here the notice
    // is destroyed by other code right after the press.
    GameObject* window = Open("BrightnessPopup");
    ASSERT_NE(window, nullptr);
    h.Advance(0.4);  // the popup has grown into place
    ASSERT_TRUE(InputController::canInput());
    ASSERT_TRUE(h.Tap("UICanvas/BrightnessPopup/MainContent/BtnClose"));
    EXPECT_FALSE(InputController::canInput());
    // This button asks for the "close" clip, not the "tap" clip of the other buttons.
    EXPECT_EQ(Played(*speaker), std::vector<std::string>{"close"});
    engine::Object::Destroy(window);
    h.Advance(0.6);  // a 0.5 s block would have ended
    EXPECT_FALSE(InputController::canInput());
    h.Advance(0.3);  // 0.9 s
    EXPECT_FALSE(InputController::canInput());
    h.Advance(0.15);  // 1.05 s
    // Input is open again here, so the second half starts from the same state as the first.
    EXPECT_TRUE(InputController::canInput());

    // With the action: the popup closes after the button delay and the back rule's block,
    // started then, ends 0.7 s after the press.
    window = Open("BrightnessPopup");
    ASSERT_NE(window, nullptr);
    h.Advance(0.4);
    ASSERT_TRUE(h.Tap("UICanvas/BrightnessPopup/MainContent/BtnClose"));
    h.Advance(0.3);
    EXPECT_NE(h.TopWindowName(), "BrightnessPopup");
    EXPECT_FALSE(InputController::canInput());
    // The action ran at 0.2 s and its 0.5 s block ends at 0.7 s. If the button's own second still
    // counted, input would remain closed at 0.75 s.
    h.Advance(0.45);  // 0.75 s
    EXPECT_TRUE(InputController::canInput());
}

TEST_F(FramePopupsTest, EveryWayTheBrightnessNoticeGoesMakesTheHomeScreenCheckItsPopups) {
    // Each way of closing gets both the harness and the window and uses what it needs. An ASSERT
    // inside one leaves only that function, and the count check afterwards still runs.
    struct Route {
        const char* label;
        std::function<void(GameHarness&, GameObject&)> close;
    };
    const std::vector<Route> routes = {
        {"its close button",
         [](GameHarness& harness, GameObject&) {
             harness.Advance(0.4);  // the notice has grown into place
             ASSERT_TRUE(harness.Tap("UICanvas/BrightnessPopup/MainContent/BtnClose"));
             harness.Advance(0.3);
         }},
        {"the back key",
         [](GameHarness& harness, GameObject&) {
             harness.PressBack();
             harness.Advance(0.6);
         }},
        {"destroyed by other code",
         [](GameHarness& harness, GameObject& window) {
             engine::Object::Destroy(&window);
             harness.Frame();
         }},
        {"hidden by other code",
         [](GameHarness& harness, GameObject& window) {
             window.SetActive(false);
             harness.Frame();
         }},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.label);
        GameObject* window = Open("BrightnessPopup");
        ASSERT_NE(window, nullptr);
        // The counter keeps growing from row to row, so it is compared with its value just before
        // the close. Reading it after the opening keeps any check made by then out of the result.
        const int before = home->arrivalPopupChecks;
        r.close(h, *window);
        // Exactly one more is expected, so a missed check and a doubled one both fail.
        EXPECT_EQ(home->arrivalPopupChecks, before + 1);
        h.Advance(1.0);
        // A window hidden or destroyed directly may still have an entry on the stack, so entries
        // are popped until the home screen is on top. The null check ends the loop on an empty
        // stack, where that name would never appear.
        while (h.TopWindowName() != "MainMenu" && h.Stack().PeekScreen() != nullptr)
            h.Stack().PopScreeen();
    }
}

// Here nobody is present to be told that the notice went away. The close must still finish and
// leave an empty stack.
TEST(BrightnessPopupAlone, ClosingWithoutAHomeScreenIsHarmless) {
    GameHarness h(GameHarness::Options{false, true});
    GameObject* window = h.Stack().SpawnUIScreen("BrightnessPopup", false, 0.0f, true);
    ASSERT_NE(window, nullptr);
    window->GetComponent<BrightnessPopup>()->OnCloseButtonPressed();
    h.Advance(0.3);
    EXPECT_TRUE(h.StackNames().empty());
}

// --- Elements shown only while their window is on top ---

TEST_F(FramePopupsTest, AnElementOnlyShowsWhileItsWindowIsOnTop) {
    GameObject* window = Open("TestSmallPopup");
    ASSERT_NE(window, nullptr);
    GameObject* badge = GameObject::Create("Badge", window);
    // The badge is inactive while the component is added, so its first activation comes after
    // screen has been set. Otherwise it would be judged like the orphan, which has no window.
    badge->SetActive(false);
    badge->AddComponent<GameObjectActive>()->screen = window;
    GameObject* orphan = GameObject::Create("Orphan", window);
    orphan->SetActive(false);
    orphan->AddComponent<GameObjectActive>();

    badge->SetActive(true);
    EXPECT_TRUE(badge->ActiveSelf()) << "its window is on top";
    orphan->SetActive(true);
    EXPECT_FALSE(orphan->ActiveSelf()) << "an element without a window never shows";

    Open("TestListPopup");
    // It is switched off first so that the next call is a real activation, which is when the
    // component compares its window with the top of the stack.
    badge->SetActive(false);
    badge->SetActive(true);
    EXPECT_FALSE(badge->ActiveSelf()) << "another window is on top";

    h.Stack().OnBackButtonPressed(true);
    h.Frame();
    badge->SetActive(true);
    EXPECT_TRUE(badge->ActiveSelf()) << "its window is on top again";
}

// --- Trivial popups ---

TEST_F(FramePopupsTest, TheNoteAndWelcomeButtonsCloseAtOnceEvenWithInputClosed) {
    // Each entry attaches the script and presses its button in one step, since the windows written
    // below have no script of their own.
    const std::vector<std::pair<std::string, std::function<void(GameObject&)>>> cases = {
        {"NotePopup", [](GameObject& w) { w.AddComponent<NotePopup>()->OnOkButtonPressed(); }},
        {"WelcomePopup",
         [](GameObject& w) { w.AddComponent<WelcomePopup>()->OnClaimButtonPressed(); }},
    };
    for (const auto& [name, press] : cases) {
        SCOPED_TRACE(name);
        h.WriteWindow(name);
        GameObject* window = Open(name);
        ASSERT_NE(window, nullptr);
        // No time is advanced between the press and the check, and the gate stays shut for 5 s. A
        // close that waited for a delay or for open input would therefore fail.
        InputController::DisableInputForDelay(5.0f);
        press(*window);
        EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu"})) << "closed in the call";
        EXPECT_TRUE(Played(*speaker).empty());
        // Without this the next row would start inside the 5 s block.
        InputController::EnableInput(true);
    }
}

TEST_F(FramePopupsTest, TheUnfinishedGameAndDateTimeButtonsDoNothing) {
    const std::vector<std::pair<std::string, std::function<void(GameObject&)>>> cases = {
        {"UnfinishedGamePopup",
         [](GameObject& w) {
             auto* popup = w.AddComponent<UnfinishedGamePopup>();
             popup->OnYesButtonPressed();
             popup->OnNoButtonPressed();
         }},
        {"DateTimePopup",
         [](GameObject& w) {
             auto* popup = w.AddComponent<DateTimePopup>();
             popup->OnCloseButtonPressed();
             popup->OnAdjustTimeButtonPressed();
         }},
    };
    for (const auto& [name, press] : cases) {
        SCOPED_TRACE(name);
        h.WriteWindow(name);
        Open(name);
        press(*h.Stack().PeekScreen());
        // One second is well past the 0.2 s after which other popup buttons act, so a delayed
        // action would show here.
        h.Advance(1.0);
        EXPECT_EQ(h.TopWindowName(), name);
        EXPECT_TRUE(InputController::canInput());
        EXPECT_TRUE(Played(*speaker).empty());
        // Back takes the window away so the next row starts over the home screen, and 0.6 s
        // outlasts the 0.5 s input block that comes with it.
        h.Stack().OnBackButtonPressed(true);
        h.Advance(0.6);
    }
}

}  // namespace

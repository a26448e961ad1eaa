/*
 * Drives the window stack through a game harness and checks which windows are open, visible,
 * announced and tappable after each opening and closing. Most tests share a fixture whose harness
 * is built anew for each test; they open windows with SpawnUIScreen, close them with
 * OnBackButtonPressed, DeSpawnUIScreen or a simulated back key, and compare the harness's stack
 * names and notices with literal values. Notices pile up until cleared, so a test clears them just
 * before the step it measures. Delays are measured by advancing the harness to just before and
 * just after the expected moment.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "frame/windows/WindowEffect.h"
#include "play/Gameplay.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"
#include "support/TempFolder.h"

using namespace spotdiff;

using engine::GameHarness;
using engine::GameObject;
using engine::Ref;
using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;
using Notice = GameHarness::ScreenNotice;

namespace {

// Counts the opening and closing effects the stack starts on a window's backdrop.
class CountingEffect : public engine::Behaviour, public WindowEffect {
  public:
    Part EffectPart() const override { return Part::Backdrop; }
    void PlayOpen(float delay) override {
        (void)delay;
        ++opens;
    }
    // The object handed over is left alone, so closing a window through this effect counts the
    // call but destroys nothing here.
    void PlayClose(GameObject* objToDestroy) override {
        (void)objToDestroy;
        ++closes;
    }
    int opens = 0;
    int closes = 0;
};

// The effect sits on a child named BlackBg, not on the window itself. The returned pointer refers
// to a component of that child, so use it only while the window lives.
CountingEffect* AddBackdrop(GameObject* window) {
    return GameObject::Create("BlackBg", window)->AddComponent<CountingEffect>();
}

// Matches the exact name among the objects of the world, whether or not they are on the stack. A
// window loaded a second time therefore shows up as 2 here even when the stack lists it once.
int CountNamed(engine::ObjectWorld& world, const std::string& name) {
    int count = 0;
    world.VisitObjects([&](GameObject& object) {
        count += object.Name() == name ? 1 : 0;
        return false;
    });
    return count;
}

class StackManagerTest : public ::testing::Test {
  protected:
    StackManager& Stack() { return h.Stack(); }
    // Returns null for an unknown window, but also when a hidden chapter screen is merely shown
    // again, so null alone does not prove that the opening failed.
    GameObject* Open(const std::string& name) {
        return Stack().SpawnUIScreen(name, false, 0, true);
    }
    // Passes a failed opening on as null, so the caller can assert on it instead of crashing
    // inside this helper.
    Gameplay* OpenLevel() {
        GameObject* level = Open("Gameplay");
        return level == nullptr ? nullptr : level->GetComponent<Gameplay>();
    }
    // The true argument gets past the input gate, so this works while input is blocked. Use
    // h.PressBack() to test what the player's key does: it respects the gate, and on the home
    // screen it offers to quit instead of hiding the screen.
    void Back() { Stack().OnBackButtonPressed(true); }
    // Lets any input block of the previous step run out.
    void Settle() { h.Advance(0.6); }

    // GoogleTest constructs the fixture again for each test, so the harness and its stack never
    // carry windows over from the test before.
    GameHarness h;
};

TEST_F(StackManagerTest, BootsWithTheHomeScreenAloneAtTheBottom) {
    EXPECT_EQ(h.StackNames(), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(StackManager::Instance(), &Stack());
    EXPECT_TRUE(InputController::canInput());
}

// Opening a window that is already on top returns the same object and adds no second entry, yet
// the opening effect and the notice are repeated. Code that listens for notices must therefore
// expect the same window twice in a row.
TEST_F(StackManagerTest, OpeningAPrePlacedPopupTwiceKeepsOneEntryAndAnnouncesBoth) {
    GameObject* popup = h.PlaceWindow("SettingsPopup", false);
    CountingEffect* backdrop = AddBackdrop(popup);
    h.ClearNotices();

    EXPECT_EQ(Open("SettingsPopup"), popup);
    EXPECT_EQ(Open("SettingsPopup"), popup);

    EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu", "SettingsPopup"}));
    EXPECT_TRUE(popup->ActiveSelf());
    EXPECT_EQ(backdrop->opens, 2);
    EXPECT_EQ(h.Notices(), (std::vector<Notice>{{true, "SettingsPopup"}, {true, "SettingsPopup"}}));
    EXPECT_EQ(h.CrashLog().Key("CurrentScreen"), "SettingsPopup");
}

TEST_F(StackManagerTest, PackagedWindowsCarryThePlainNameUnderTheCanvasOnTop) {
    GameObject* popup = Open("TestListPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Name(), "TestListPopup");
    EXPECT_EQ(popup->Parent(), h.Canvas());
    // Sibling indices start at 0, so the last of four children has index 3 and 3 + 1 equals the
    // child count. Being last among the siblings is what puts the window above the others.
    EXPECT_EQ(popup->GetSiblingIndex() + 1, h.Canvas()->ChildCount());
    EXPECT_EQ(h.TopWindowName(), "TestListPopup");
    EXPECT_EQ(h.CrashLog().Key("CurrentScreen"), "TestListPopup");
}

TEST_F(StackManagerTest, LoadedWindowsAreLaidOutAtTheCentreAndTheShopOneUnitDeeper) {
    // Both windows are authored in a corner, scaled and sized, so that only the stack's own
    // layout puts them anywhere else.
    const std::filesystem::path root = UniqueTempFolder("stack-layout");
    std::filesystem::create_directories(root / "windows");
    for (const char* name : {"CustomizeShopPopup", "CornerPopup"}) {
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // flushed and closed before the stack tries to load the window.
        std::ofstream(root / "windows" / (std::string(name) + ".json"))
            << "{\"name\": \"" << name
            << "\", \"rect\": {\"anchorMin\": [0, 0], \"anchorMax\": [0, 0], "
               "\"anchoredPosition\": [25, 35], \"sizeDelta\": [100, 80]}, "
               "\"components\": [{\"type\": \"Image\"}]}\n";
    }
    h.Windows().AddSearchRoot(root);

    GameObject* corner = Open("CornerPopup");
    ASSERT_NE(corner, nullptr);
    // The file puts the window 25 and 35 units from a corner anchor. A local position of zero can
    // therefore only come from the stack's own layout step.
    EXPECT_EQ(corner->rect().LocalPosition(), (engine::Vector3{0.0f, 0.0f, 0.0f}))
        << "every loaded window but the shop is reset to the centre of its parent";
    EXPECT_EQ(corner->rect().SizeDelta(), (engine::Vector2{0.0f, 0.0f}));
    EXPECT_EQ(corner->rect().LocalScale(), (engine::Vector3{1.0f, 1.0f, 1.0f}));

    GameObject* shop = Open("CustomizeShopPopup");
    ASSERT_NE(shop, nullptr);
    // The shop gets an anchored position of zero and a depth of -1, while its anchors stay in the
    // corner. Zero is then measured from that corner, so the local x checked below is not the
    // centre's 0.
    EXPECT_EQ(shop->rect().AnchoredPosition3D(), (engine::Vector3{0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(shop->rect().LocalPosition().z, -1.0f);
    EXPECT_NE(shop->rect().LocalPosition().x, 0.0f) << "the shop keeps its anchors: no reset";
    EXPECT_EQ(shop->rect().SizeDelta(), (engine::Vector2{0.0f, 0.0f}));
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

TEST_F(StackManagerTest, AnUnknownNameFailsAndLeavesTheStackAlone) {
    h.ClearNotices();
    EXPECT_EQ(Open("NoSuchWindow"), nullptr);
    EXPECT_EQ(h.StackNames(), std::vector<std::string>{"MainMenu"});
    EXPECT_TRUE(h.Notices().empty());
}

// The second argument of PlaceWindow marks a full screen. Opening one hides the popup below, and
// back must undo exactly that: the popup is shown again, the screen is hidden and its entry leaves
// the stack.
TEST_F(StackManagerTest, AFullScreenHidesThePopupBelowAndGivesItBackOnBack) {
    GameObject* popup = h.PlaceWindow("SettingsPopup", false);
    GameObject* screen = h.PlaceWindow("AchievementScreen", true);
    Open("SettingsPopup");
    Open("AchievementScreen");
    EXPECT_FALSE(popup->ActiveSelf());
    EXPECT_TRUE(screen->ActiveSelf());

    // A loaded window over the full screen hides nothing.
    GameObject* loaded = Open("TestSmallPopup");
    EXPECT_TRUE(screen->ActiveSelf());
    Back();
    // A raw pointer keeps its old value after the object is destroyed, so comparing it with null
    // would prove nothing. Wrapped in a Ref it compares equal to null once the object is gone.
    EXPECT_EQ(Ref<GameObject>(loaded), nullptr);
    ASSERT_EQ(h.TopWindowName(), "AchievementScreen");

    h.ClearNotices();
    Back();
    // The order matters: the window that comes back is announced as open before the one that goes
    // is announced as closed.
    EXPECT_EQ(h.Notices(),
              (std::vector<Notice>{{true, "SettingsPopup"}, {false, "AchievementScreen"}}));
    EXPECT_TRUE(popup->ActiveSelf());
    EXPECT_FALSE(screen->ActiveSelf());
    EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu", "SettingsPopup"}));
}

// A loaded window covered by a full screen is only switched off. Back must switch the same object
// on again; loading the window afresh would leave two objects of that name, or a different pointer
// on top.
TEST_F(StackManagerTest, ClosingAFullScreenShowsTheLoadedWindowBelowWithoutASecondInstance) {
    h.PlaceWindow("AchievementScreen", true);
    GameObject* list = Open("TestListPopup");
    Open("AchievementScreen");
    EXPECT_FALSE(list->ActiveSelf());

    h.ClearNotices();
    Back();
    EXPECT_EQ(CountNamed(h.World(), "TestListPopup"), 1);
    EXPECT_EQ(Stack().PeekScreen(), list);
    EXPECT_TRUE(list->ActiveSelf());
    EXPECT_EQ(h.Notices(),
              (std::vector<Notice>{{true, "TestListPopup"}, {false, "AchievementScreen"}}));
}

// Calling the back rule directly on the last window hides it but keeps its entry, so the stack
// does not become empty and the next screen still opens above it. No notice is raised for this
// hiding.
TEST_F(StackManagerTest, BackOnTheHomeScreenOnlyHidesIt) {
    GameObject* home = Stack().PeekScreen();
    h.ClearNotices();
    Back();
    EXPECT_FALSE(home->ActiveSelf());
    EXPECT_EQ(h.StackNames(), std::vector<std::string>{"MainMenu"});
    EXPECT_TRUE(h.Notices().empty());

    Open("Episodes");
    EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu", "Episodes"}));
}

// The key takes another path than the direct call in the test above: on the home screen it opens
// the quit window. A second press must destroy that window, not open another.
TEST_F(StackManagerTest, BackKeyOnTheHomeScreenOffersToQuitAndASecondPressClosesTheOffer) {
    h.PressBack();
    ASSERT_EQ(h.TopWindowName(), "QuitGamePopup");
    // The second press below follows at once, without advancing time. If this opening blocked
    // input, that press would be ignored and the quit window would stay.
    EXPECT_TRUE(InputController::canInput()) << "the quit offer opens without an input block";
    h.PressBack();
    EXPECT_EQ(h.TopWindowName(), "MainMenu");
    EXPECT_EQ(CountNamed(h.World(), "QuitGamePopup"), 0);
}

// With a delay of 0.3, nothing may happen at 0.25 and one request must exist at 0.35. The further
// second shows that the request is not repeated.
TEST_F(StackManagerTest, QuittingSendsTheAppToTheBackgroundAfterTheDelay) {
    Stack().QuitGame(0.3f);
    h.Advance(0.25);
    EXPECT_EQ(h.Lifecycle().BackgroundRequests(), 0);
    h.Advance(0.1);
    EXPECT_EQ(h.Lifecycle().BackgroundRequests(), 1);
    h.Advance(1.0);
    EXPECT_EQ(h.Lifecycle().BackgroundRequests(), 1);
    EXPECT_EQ(h.TopWindowName(), "MainMenu") << "nothing is closed on the way out";
}

TEST_F(StackManagerTest, BackDuringPlayPausesAndOpensThePauseWindowOverTheLevel) {
    Gameplay* level = OpenLevel();
    ASSERT_NE(level, nullptr);
    auto* scaler = h.Canvas()->GetComponent<engine::CanvasScaler>();
    // Starts from a landscape resolution, so the 640 by 1136 expected below can only result from
    // the pause changing it.
    scaler->SetReferenceResolution({1136.0f, 640.0f});
    h.ClearNotices();

    h.PressBack();

    EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu", "Gameplay", "PausePopup"}));
    EXPECT_TRUE(level->gameObject()->ActiveSelf());
    EXPECT_TRUE(level->isPauseTimeCalled());
    EXPECT_TRUE(level->isOrientationLock());
    EXPECT_EQ(scaler->ReferenceResolution().x, 640.0f);
    EXPECT_EQ(scaler->ReferenceResolution().y, 1136.0f);
    EXPECT_TRUE(OrientationDetector::Instance()->isHardLocked);
    // The level screen stays open, and its closing is still announced after the pause window.
    EXPECT_EQ(h.Notices(), (std::vector<Notice>{{true, "PausePopup"}, {false, "Gameplay"}}));
}

// With this flag set, back neither pauses the level nor opens the pause window, and the level
// stays on top. Its closing is announced all the same, so that notice does not prove that the
// level has gone.
TEST_F(StackManagerTest, BackDuringATutorialStepOpensNothing) {
    Gameplay* level = OpenLevel();
    level->isBackButtonNotCallForHelp() = true;
    h.ClearNotices();
    h.PressBack();
    EXPECT_EQ(h.TopWindowName(), "Gameplay");
    EXPECT_FALSE(level->isPauseTimeCalled());
    EXPECT_EQ(h.Notices(), (std::vector<Notice>{{false, "Gameplay"}})) << "only the notice";
    EXPECT_FALSE(InputController::canInput()) << "the back rule still blocks input";
}

// The cases below fill these fields by position, so a new field or a changed order must be carried
// into each of them.
struct LevelEndCase {
    const char* label;
    bool completed;
    bool home;
    bool next;
    bool duel;
    std::vector<std::string> stackAfter;
};

// One harness per case: the stack is a single instance per run.
TEST(StackManagerLevelEnd, BackOnAnEndedLevelClosesItAndOpensTheChapterScreenUnlessNextOrDuel) {
    // An ended level always leaves the stack, and the flags decide what follows. Completed or home
    // alone brings up Episodes; next or a duel leaves MainMenu on top, even though those two cases
    // are also marked completed.
    const std::vector<LevelEndCase> cases = {
        {"completed", true, false, false, false, {"MainMenu", "Episodes"}},
        {"home button", false, true, false, false, {"MainMenu", "Episodes"}},
        {"next button", true, false, true, false, {"MainMenu"}},
        {"duel", true, false, false, true, {"MainMenu"}},
    };
    for (const LevelEndCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Being local to the loop body, the harness is destroyed at the end of each pass, before
        // the next one is built.
        GameHarness fresh;
        // Set in each pass and before the level opens, so that no case depends on the mode chosen
        // by an earlier one.
        LevelSelection::SetGameType(c.duel ? GameType::MultiplayerMode : GameType::NormalMode);
        GameObject* window = fresh.Stack().SpawnUIScreen("Gameplay", false, 0, true);
        Gameplay* level = window->GetComponent<Gameplay>();
        level->isLevelCompleted() = c.completed;
        level->isHomeButtonPressed() = c.home;
        level->isNextButtonPressed() = c.next;
        fresh.ClearNotices();

        fresh.Stack().OnBackButtonPressed(true);

        EXPECT_EQ(Ref<GameObject>(window), nullptr);
        EXPECT_EQ(fresh.StackNames(), c.stackAfter);
        // Calling back() on an empty vector is undefined, so this has to stop the test first.
        ASSERT_FALSE(fresh.Notices().empty());
        EXPECT_EQ(fresh.Notices().back(), (Notice{false, "Gameplay"}));
    }
}

// One back on the result window removes three: the result, the help window between and the level
// itself. Episodes is announced as open first, and then the closings follow from the top of the
// stack down.
TEST_F(StackManagerTest, BackOnAResultWindowUnwindsTheLevelAndOpensTheChapterScreen) {
    GameObject* level = Open("Gameplay");
    GameObject* help = Open("TestSmallPopup");
    GameObject* result = Open("LevelFailedPopup_New");
    h.ClearNotices();

    Back();

    EXPECT_EQ(Ref<GameObject>(result), nullptr);
    EXPECT_EQ(Ref<GameObject>(help), nullptr);
    EXPECT_EQ(Ref<GameObject>(level), nullptr);
    EXPECT_EQ(Gameplay::Existing(), nullptr);
    EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu", "Episodes"}));
    EXPECT_EQ(h.Notices(), (std::vector<Notice>{{true, "Episodes"},
                                                {false, "LevelFailedPopup_New"},
                                                {false, "TestSmallPopup"},
                                                {false, "Gameplay"}}));
}

// With the home flag set, back removes only the result window. The level stays on the stack, so
// whoever set the flag still has to close it.
TEST_F(StackManagerTest, BackOnAResultWindowAfterTheHomeButtonLeavesTheLevelToTheHomePath) {
    Gameplay* level = OpenLevel();
    level->isHomeButtonPressed() = true;
    GameObject* result = Open("LevelCompletedPopup_New");
    Back();
    EXPECT_EQ(Ref<GameObject>(result), nullptr);
    EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu", "Gameplay"}));
}

// Unwinding looks for a level below the result window. Here there is none, and the home screen
// must not be removed in its place, while the chapter screen still opens on top.
TEST_F(StackManagerTest, BackOnAResultWindowWithoutALevelBelowSparesTheHomeScreen) {
    Open("LevelFailedPopup_New");
    Back();
    EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu", "Episodes"}));
}

TEST_F(StackManagerTest, TheBackKeyWaitsForTheInputGateButCodeDoesNot) {
    Open("TestSmallPopup");
    InputController::DisableInputForDelay(3.0f);
    h.PressBack();
    EXPECT_EQ(h.TopWindowName(), "TestSmallPopup");

    // Passing false makes the call respect the gate just as the key does; only true goes past it.
    Stack().OnBackButtonPressed(false);
    EXPECT_EQ(h.TopWindowName(), "TestSmallPopup");

    // While the loading flag is set, even an explicit EnableInput does not open the gate. The flag
    // is static, so it is put back before the last step.
    InputController::isLoading() = true;
    InputController::EnableInput(true);
    Stack().OnBackButtonPressed(false);
    EXPECT_EQ(h.TopWindowName(), "TestSmallPopup") << "the loading overlay keeps the gate shut";
    InputController::isLoading() = false;

    // Blocks input again, so the closing below shows that a forced back works with the gate shut.
    InputController::DisableInputForDelay(3.0f);
    Back();
    EXPECT_EQ(h.TopWindowName(), "MainMenu");
}

// A Hint_Help component on the window refuses the back press: the window stays open and nothing is
// announced. The press still blocks input, which is closed after 0.45 seconds and open after 0.55.
TEST_F(StackManagerTest, AVetoedBackStillBlocksInputForHalfASecond) {
    h.WriteWindow("HintHelp", nlohmann::json::array({{{"type", "Hint_Help"}}}));
    GameObject* help = Open("HintHelp");
    ASSERT_NE(help, nullptr);
    h.ClearNotices();

    h.PressBack();

    EXPECT_EQ(Stack().PeekScreen(), help);
    EXPECT_TRUE(help->ActiveSelf());
    EXPECT_TRUE(h.Notices().empty());
    EXPECT_FALSE(InputController::canInput());
    h.Advance(0.45);
    EXPECT_FALSE(InputController::canInput());
    h.Advance(0.1);
    EXPECT_TRUE(InputController::canInput());
}

// Without a home screen the stack starts empty. Peeking and popping must answer with an empty name
// or null, and the closing and input calls must leave the stack empty and announce nothing.
TEST(StackManagerEmpty, AnEmptyStackHasNoTopAndTheRulesDoNothingHarmful) {
    GameHarness::Options options;
    options.withMainMenu = false;
    GameHarness empty(options);
    StackManager& stack = empty.Stack();

    EXPECT_EQ(stack.PeekScreenName(), "");
    EXPECT_EQ(stack.PeekScreen(), nullptr);
    EXPECT_EQ(stack.PopScreeen(), nullptr);
    empty.ClearNotices();
    stack.OnBackButtonPressed(true);
    stack.DeSpawnUIScreen(0);
    stack.ManageUIInput(true);
    stack.ManageUIInput(false);
    empty.PressBack();
    EXPECT_TRUE(empty.Notices().empty());
    EXPECT_TRUE(empty.StackNames().empty());
}

// Destroying a window directly leaves its entry on the stack. The entry then reads as an empty
// name and a null window, and the next back removes it without a notice, since there is no window
// left to announce.
TEST_F(StackManagerTest, ADestroyedTopWindowHasNoNameAndBackDropsIt) {
    GameObject* popup = Open("TestSmallPopup");
    engine::Object::Destroy(popup);
    EXPECT_EQ(Stack().PeekScreenName(), "");
    EXPECT_EQ(Stack().PeekScreen(), nullptr);
    h.ClearNotices();
    Back();
    EXPECT_EQ(h.StackNames(), std::vector<std::string>{"MainMenu"});
    EXPECT_TRUE(h.Notices().empty());
}

TEST_F(StackManagerTest, TheChapterScreenIsLoadedOnceAndReusedUntilDestroyed) {
    Back();  // hides the home screen, as the mode buttons do
    GameObject* first = Open("Episodes");
    ASSERT_NE(first, nullptr);
    // Unlike other loaded windows, Episodes is hidden rather than destroyed by this call, which
    // lets the next opening reuse it.
    Stack().DeSpawnUIScreen(0);
    EXPECT_FALSE(first->ActiveSelf());

    h.ClearNotices();
    // Null here does not mean failure: the kept screen is shown and put on top again, but the call
    // returns nothing and raises no notice.
    EXPECT_EQ(Open("Episodes"), nullptr);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(Stack().PeekScreen(), first);
    EXPECT_TRUE(h.Notices().empty());
    EXPECT_EQ(CountNamed(h.World(), "Episodes"), 1);

    // Back hides it, shows the home screen again and destroys the loaded chapter screen.
    h.ClearNotices();
    Back();
    EXPECT_EQ(Ref<GameObject>(first), nullptr);
    EXPECT_EQ(h.StackNames(), std::vector<std::string>{"MainMenu"});
    EXPECT_TRUE(Stack().PeekScreen()->ActiveSelf());
    // Closed once when it is hidden and once more when the rule has closed it.
    EXPECT_EQ(h.Notices(),
              (std::vector<Notice>{{false, "Episodes"}, {true, "MainMenu"}, {false, "Episodes"}}));

    h.ClearNotices();
    GameObject* second = Open("Episodes");
    // The new pointer is not compared with the first one, because a new object may be given the
    // freed address. The non-null result and the opening notice show that the screen was loaded
    // again.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(h.Notices(), (std::vector<Notice>{{true, "Episodes"}}));
}

// Closing comes before opening here, and the notices follow that order. The old chapter screen
// survives hidden. With 0.5 passed in, input is still blocked at 0.95 seconds and free again at
// 1.05.
TEST_F(StackManagerTest, ReplacingTheChapterScreenByTheLevelKeepsItsInstance) {
    GameObject* episodes = Open("Episodes");
    h.ClearNotices();
    GameObject* level = Stack().DespawnLastScreenAndSpawningNewScreen("Gameplay", 0.5f);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu", "Gameplay"}));
    EXPECT_FALSE(episodes->ActiveSelf());
    EXPECT_EQ(h.Notices(), (std::vector<Notice>{{false, "Episodes"}, {true, "Gameplay"}}));
    h.Advance(0.95);
    EXPECT_FALSE(InputController::canInput());
    h.Advance(0.1);
    EXPECT_TRUE(InputController::canInput());
}

// DeSpawnUIScreen treats windows by name and origin: the opponent search also hides the window
// below it, another loaded window is destroyed and announced, and a pre-placed one is only hidden.
TEST_F(StackManagerTest, ClosingWithoutTheBackRuleByName) {
    // The opponent search goes, and takes the window below it out of sight, unannounced.
    GameObject* below = Open("TestListPopup");
    h.WriteWindow("opponentFindScreen");
    GameObject* search = Open("opponentFindScreen");
    h.ClearNotices();
    Stack().DeSpawnUIScreen(0);
    EXPECT_EQ(Ref<GameObject>(search), nullptr);
    EXPECT_FALSE(below->ActiveSelf());
    EXPECT_TRUE(h.Notices().empty());

    // Any other loaded window leaves the screen with the stack.
    h.ClearNotices();
    Stack().DeSpawnUIScreen(0);
    EXPECT_EQ(Ref<GameObject>(below), nullptr);
    EXPECT_EQ(h.Notices(), (std::vector<Notice>{{false, "TestListPopup"}}));

    // A pre-placed window is hidden.
    GameObject* settings = h.PlaceWindow("SettingsPopup", false);
    Open("SettingsPopup");
    Stack().DeSpawnUIScreen(0);
    EXPECT_FALSE(settings->ActiveSelf());
    EXPECT_NE(Ref<GameObject>(settings), nullptr);
    EXPECT_EQ(h.StackNames(), std::vector<std::string>{"MainMenu"});
}

TEST_F(StackManagerTest, OnlyTheTopWindowAndTheHomeScreenTakeTaps) {
    int itemTaps = 0;
    int homeTaps = 0;
    GameObject* list = Open("TestListPopup");
    list->FindChild("BtnItem")->GetComponent<engine::Button>()->AddListener([&] { ++itemTaps; });
    // The front of the stack is the bottom window, here the home screen.
    h.Stack()
        .GameWindowStack.front()
        ->FindChild("BtnClassic")
        ->GetComponent<engine::Button>()
        ->AddListener([&] { ++homeTaps; });

    ASSERT_TRUE(h.Tap("UICanvas/TestListPopup/BtnItem"));
    EXPECT_EQ(itemTaps, 1);

    // The small popup covers only the middle of the screen; the list below stops taking taps.
    Open("TestSmallPopup");
    // Tap still returns true although the button does not react, so the counter is what shows
    // whether the listener ran.
    ASSERT_TRUE(h.Tap("UICanvas/TestListPopup/BtnItem"));
    EXPECT_EQ(itemTaps, 1);

    Back();
    ASSERT_TRUE(h.Tap("UICanvas/TestListPopup/BtnItem"));
    EXPECT_EQ(itemTaps, 2);

    // The home screen is never switched off: a popup over it must cover it.
    Back();
    Open("TestSmallPopup");
    ASSERT_TRUE(h.Tap("UICanvas/MainMenu/BtnClassic"));
    EXPECT_EQ(homeTaps, 1);
}

TEST_F(StackManagerTest, ALaterStackDestroysItselfAndTheFirstKeepsServing) {
    GameObject* holder = GameObject::Create("SecondStack");
    // Adding the component is enough: the second stack destroys its whole holder object during
    // this call, so anything else placed on that object would go with it.
    holder->AddComponent<StackManager>();
    EXPECT_EQ(Ref<GameObject>(holder), nullptr);
    EXPECT_EQ(StackManager::Instance(), &Stack());
    h.PressBack();
    EXPECT_EQ(h.TopWindowName(), "QuitGamePopup") << "the back key reaches one stack only";
    EXPECT_EQ(CountNamed(h.World(), "QuitGamePopup"), 1);
}

// Pushing the window already on top, or null, changes nothing. Popping then returns the window
// without hiding or destroying it, so the caller decides what becomes of it.
TEST_F(StackManagerTest, PushIgnoresRepeatsAndMissingWindows) {
    GameObject* home = Stack().PeekScreen();
    Stack().PushScreen(home);
    Stack().PushScreen(nullptr);
    EXPECT_EQ(h.StackNames(), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(Stack().PopScreeen(), home);
    EXPECT_TRUE(home->ActiveSelf()) << "popping alone does nothing to the window";
}

// The simulated gap runs in a fixed order: pause and blur before it, resume and focus after it.
// Realtime must grow by the full 150 seconds, since code that measures absence depends on that
// difference.
TEST_F(StackManagerTest, PausingTheAppRaisesTheCallbacksAroundTheGap) {
    const double before = h.Clock().RealtimeSinceStartup();
    h.Lifecycle().ClearLog();
    h.PauseApp(150.0);
    EXPECT_EQ(h.Lifecycle().Log(), (std::vector<std::string>{"pause", "blur", "resume", "focus"}));
    EXPECT_DOUBLE_EQ(h.Clock().RealtimeSinceStartup() - before, 150.0);
    EXPECT_EQ(h.TopWindowName(), "MainMenu");
}

}  // namespace

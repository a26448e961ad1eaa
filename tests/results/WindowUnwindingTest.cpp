/*
 * Checks how windows are taken off the screen stack until a wanted one is reached or the stack is
 * empty. Each table row builds a fresh harness, pushes its windows, runs one of the two unwinding
 * forms and compares the names left. References taken at the push show afterwards which windows
 * were really destroyed. Two further tests cover entries that behave differently: a window that
 * belongs to the scene, and one already destroyed while still on the stack.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "frame/windows/StackManager.h"
#include "results/WindowUnwinding.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

using engine::GameHarness;
using engine::GameObject;
using engine::Ref;

// The forms differ in where they stop: the first takes the level screen off as well, the second
// leaves the home window on top.
enum class Form { ToLevelScreen, ToHomeWindow };

struct UnwindCase {
    const char* what;
    Form form;
    // Windows pushed above a fresh harness's stack; with `withMainMenu` false the stack starts
    // empty.
    bool withMainMenu;
    std::vector<std::string> pushed;
    // Listed from the bottom up, like the pushed names, but including the main menu when there is
    // one.
    std::vector<std::string> after;
};

// Pushes loaded windows built in code (the unwinding destroys them).
std::vector<Ref<GameObject>> Push(GameHarness& h, const std::vector<std::string>& names) {
    // A reference turns false once its object is destroyed, which is how the tests observe
    // destruction without touching a dead pointer.
    std::vector<Ref<GameObject>> windows;
    for (const std::string& name : names) {
        GameObject* window = GameObject::Create(name, h.Canvas());
        h.Stack().PushScreen(window);
        windows.emplace_back(window);
    }
    return windows;
}

TEST(WindowUnwindingTest, EachFormStopsAtItsWindowOrOnAnEmptyStack) {
    const std::vector<UnwindCase> cases = {
        {"a rescue over the level screen",
         Form::ToLevelScreen,
         true,
         {"Gameplay", "RescueTimeABTestPopup"},
         {"MainMenu"}},
        {"a shop over the calling window goes first",
         Form::ToLevelScreen,
         true,
         {"Gameplay", "RescueTimeABTestPopup", "CoinShopPopup"},
         {"MainMenu"}},
        {"what lies under the level screen stays",
         Form::ToLevelScreen,
         true,
         {"Episodes", "Gameplay", "LevelFailedPopup_New"},
         {"MainMenu", "Episodes"}},
        {"no level screen: the home window stays",
         Form::ToLevelScreen,
         true,
         {"StuckOnLevelPopup"},
         {"MainMenu"}},
        {"neither window on the stack ends on an empty stack",
         Form::ToLevelScreen,
         false,
         {"RescueTimeABTestPopup", "CoinShopPopup"},
         {}},
        {"an empty stack", Form::ToLevelScreen, false, {}, {}},
        {"the result window over the level screen",
         Form::ToHomeWindow,
         true,
         {"Gameplay", "LevelCompletedPopup_New"},
         {"MainMenu"}},
        {"a name that only contains the home window's name goes too",
         Form::ToHomeWindow,
         true,
         {"Gameplay", "MainMenuBanner", "DownloadingChapterPopup"},
         {"MainMenu"}},
        {"no home window ends on an empty stack",
         Form::ToHomeWindow,
         false,
         {"Gameplay", "LevelCompletedPopup_New"},
         {}},
        {"the home window alone", Form::ToHomeWindow, true, {}, {"MainMenu"}},
    };
    for (const UnwindCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness::Options options;
        options.withMainMenu = c.withMainMenu;
        GameHarness h(options);
        const std::vector<Ref<GameObject>> windows = Push(h, c.pushed);
        // Drops whatever the pushes announced, so that an empty list later speaks for the
        // unwinding alone.
        h.ClearNotices();
        Ref<GameObject> previousScreen;

        if (c.form == Form::ToLevelScreen)
            WindowUnwinding::ToLevelScreen(h.Stack());
        else
            WindowUnwinding::ToHomeWindow(h.Stack(), previousScreen);
        // References are checked only after a frame has run, so that destruction has taken effect.
        h.Frame();

        EXPECT_EQ(h.StackNames(), c.after);
        EXPECT_TRUE(h.Notices().empty()) << "the unwinding announces nothing";
        // The main menu is in the expected names but not among the pushed windows, hence the 1
        // taken off. With {"MainMenu", "Episodes"} left, the index starts at 2 - 1 = 1: "Episodes"
        // is passed over and "Gameplay" must be gone.
        for (std::size_t i = c.after.size() - (c.withMainMenu ? 1 : 0); i < windows.size(); ++i)
            EXPECT_FALSE(windows[i]) << c.pushed[i] << " was taken off and must be destroyed";
        if (c.form == Form::ToHomeWindow) {
            EXPECT_EQ(previousScreen.Get(), h.Stack().PeekScreen())
                << "the last top looked at is the one left";
        }
    }
}

TEST(WindowUnwindingTest, APrePlacedWindowIsHiddenNotDestroyed) {
    GameHarness h;
    Push(h, {"Gameplay"});
    GameObject* placed = h.PlaceWindow("HelpOverlay", false);
    h.Stack().SpawnUIScreen("HelpOverlay", false, true);
    // Makes sure the placed window really is on the stack; otherwise the unwinding would have
    // nothing to hide.
    ASSERT_EQ(h.TopWindowName(), "HelpOverlay");
    const Ref<GameObject> kept(placed);
    Ref<GameObject> previousScreen;

    WindowUnwinding::ToHomeWindow(h.Stack(), previousScreen);
    h.Frame();

    EXPECT_EQ(h.StackNames(), std::vector<std::string>{"MainMenu"});
    // Must be fatal, since the next line reads through the reference.
    ASSERT_TRUE(kept) << "a window of the scene lives as long as the scene";
    EXPECT_FALSE(kept->ActiveSelf());
}

TEST(WindowUnwindingTest, ADestroyedEntryIsSkippedWithoutStopping) {
    GameHarness h;
    std::vector<Ref<GameObject>> windows = Push(h, {"Gameplay", "Gone", "RescueTimeABTestPopup"});
    // Leaves a dead entry between two live ones. An unwinding that took it for the end of the
    // stack would leave "Gameplay" behind.
    engine::Object::Destroy(windows[1].Get());
    h.Frame();
    ASSERT_FALSE(windows[1]);

    WindowUnwinding::ToLevelScreen(h.Stack());
    h.Frame();

    EXPECT_EQ(h.StackNames(), std::vector<std::string>{"MainMenu"});
    EXPECT_FALSE(windows[0]) << "the level screen below the destroyed entry went too";
}

}  // namespace

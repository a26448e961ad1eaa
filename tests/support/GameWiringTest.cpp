// The start-up wiring's answers and the window stack are run state of the game session: a reset
// forgets them, and wiring again brings the game's answers back.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "frame/AdvertsPort.h"
#include "frame/ChapterScreenPort.h"
#include "frame/GameSession.h"
#include "frame/HomeScreenPort.h"
#include "frame/LevelScreenPort.h"
#include "frame/OpponentSearchPort.h"
#include "frame/PlayerRecordPort.h"
#include "frame/Ports.h"
#include "frame/ServicesPort.h"
#include "frame/windows/StackManager.h"
#include "game/GameWiring.h"
#include "home/MainMenu.h"
#include "play/ResultWindowsPort.h"
#include "profile/AnalyticsPort.h"
#include "profile/CloudPort.h"
#include "profile/RewardsPort.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

using engine::GameHarness;
using Quillmoor::Controllers::StackManager;

// How many of the ports the game answers have an answer installed in `session`.
int AnsweredPorts(const GameSession& session) {
    // Asks the given session itself, not whichever is current. A port added to this list also
    // raises the 11 expected by the test below.
    const std::vector<bool> installed = {
        session.InstalledPort<HomeScreenPort>() != nullptr,
        session.InstalledPort<PlayerRecordPort>() != nullptr,
        session.InstalledPort<LevelScreenPort>() != nullptr,
        session.InstalledPort<AdvertsPort>() != nullptr,
        session.InstalledPort<ServicesPort>() != nullptr,
        session.InstalledPort<OpponentSearchPort>() != nullptr,
        session.InstalledPort<CloudPort>() != nullptr,
        session.InstalledPort<AnalyticsPort>() != nullptr,
        session.InstalledPort<RewardsPort>() != nullptr,
        session.InstalledPort<ChapterScreenPort>() != nullptr,
        session.InstalledPort<ResultWindowsPort>() != nullptr,
    };
    int count = 0;
    for (bool one : installed)
        count += one ? 1 : 0;
    return count;
}

TEST(GameWiringTest, AResetSessionAnswersNothingUntilTheWiringRunsAgain) {
    GameHarness h;
    // A home screen of the current session (a reset forgets the one it held).
    const auto homeEntersModes = [&h] {
        if (MainMenu::Existing() == nullptr)
            h.World().CreateObject("Home")->AddComponent<MainMenu>();
        // The home screen is made even in the unwired step, so a false there comes from the
        // missing answer and not from a missing home screen.
        return Port<HomeScreenPort>().EnterMode(GameType::NormalMode);
    };
    // Only the presence of a value counts, not which game type it is; a port without an answer is
    // expected to give an empty one.
    const auto profileTellsTheGameType = [] {
        return Port<PlayerRecordPort>().CurrentGameType().has_value();
    };
    // The action runs first, and the flag is what must hold after it.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool answered;
    };
    // The order matters, since each step starts from the state the one before it left. The last
    // one wires over answers that are already in place and expects them to go on working.
    const std::vector<Step> steps = {
        {"wired by the harness", [] {}, true},
        {"after a reset", [&h] { h.Session().Reset(); }, false},
        {"wired again", [] { WireGameFolders(); }, true},
        {"wired twice", [] { WireGameFolders(); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // The count shows that answers are installed; the two calls after it show that they reach
        // the home screen and the player's record.
        EXPECT_EQ(AnsweredPorts(h.Session()), step.answered ? 11 : 0);
        EXPECT_EQ(homeEntersModes(), step.answered);
        EXPECT_EQ(profileTellsTheGameType(), step.answered);
    }
}

TEST(GameWiringTest, TheWindowStackAndItsLibraryBelongToTheSession) {
    GameHarness h;
    // The harness's own reference and the session's must name the same stack, or the comparisons
    // below would prove nothing.
    ASSERT_EQ(StackManager::Instance(), &h.Stack());
    ASSERT_NE(StackManager::GetWindowLibrary(), nullptr);
    {
        // Declared before its scope, so the scope ends first and the harness's session is current
        // again before this one is destroyed.
        GameSession other;
        GameSession::Scope scope(other);
        EXPECT_EQ(StackManager::Instance(), nullptr) << "another session has no stack yet";
        EXPECT_EQ(StackManager::GetWindowLibrary(), nullptr);
    }
    // Switching sessions only hid the stack; coming back finds the same one, with nothing set up
    // again.
    EXPECT_EQ(StackManager::Instance(), &h.Stack());

    // Unlike the switch above, a reset makes the session forget both. The harness's destructor
    // allows for this by comparing the library before it clears it.
    h.Session().Reset();
    EXPECT_EQ(StackManager::Instance(), nullptr);
    EXPECT_EQ(StackManager::GetWindowLibrary(), nullptr);
}

}  // namespace

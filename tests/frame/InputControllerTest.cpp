/*
 * Steps an engine by hand in fixed frames to check when the static input gate opens and closes,
 * what it does to the screen orientation, and how the back key obeys it. The gate's two flags are
 * static and outlive an engine, so the fixture resets them before and after a test. Blocks are
 * started through static calls, but a running frame of the controller object ends the timed ones,
 * so most checks are a call, some frames, then a read of canInput(). BackKeyTest builds on the
 * same fixture and adds a stack of four small windows that count how often the back rule asks
 * them.
 */
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/ObjectWorld.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/BackHandler.h"
#include "frame/windows/InputController.h"
#include "frame/windows/PrespawedScreen.h"
#include "frame/windows/StackManager.h"
#include "support/RecordingDeviceOrientation.h"

using namespace spotdiff;

using engine::GameObject;
using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::PrespawedScreen;
using Quillmoor::Controllers::StackManager;

namespace {

// A power of two, so frame times add up exactly and block ends fall on frame boundaries.
constexpr double kFrame = 1.0 / 32.0;

// Members are destroyed in reverse order of declaration, so the device, the input and the world go
// before the engine they were built on. Keep the engine first when adding members.
class InputGateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both accessors return references to static state. A test that ended with the gate closed
        // would otherwise block the next one.
        InputController::_canInput() = true;
        InputController::isLoading() = false;
        controller = InputController::Instance();
        ASSERT_NE(controller, nullptr);
        // One frame passes before the test body, so no test starts on the controller's very first
        // frame.
        Step();
    }
    void TearDown() override {
        InputController::_canInput() = true;
        InputController::isLoading() = false;
    }

    double Now() { return engine.GetClock().RealtimeSinceStartup(); }
    void Step() { engine.Step(kFrame); }
    void RunUntil(double realtime) {
        // Stops on the first frame at or after the target. From 0, a target of 0.5 takes 16 frames
        // of 1/32 s; the 1e-9 slack keeps a target with a rounding error from costing a 17th. A
        // target already reached runs no frame.
        while (Now() < realtime - 1e-9)
            Step();
    }
    void Run(double seconds) { RunUntil(Now() + seconds); }

    // A detector whose rotation is released, as during a level.
    OrientationDetector& ReleasedDetector() {
        OrientationDetector* detector = OrientationDetector::Instance();
        EXPECT_NE(detector, nullptr);
        Step();  // its first frame hard-locks portrait
        // The release is carried out by a later frame rather than by this call, hence the Step()
        // before the check.
        detector->UnlockOrientation(true, 0.0f);
        Step();
        EXPECT_FALSE(detector->isOrientationLocked);
        return *detector;
    }

    engine::Engine engine;
    engine::ObjectWorld world{engine};
    engine::Input input{engine};
    platform::RecordingDeviceOrientation device{&world};
    InputController* controller = nullptr;
};

// ---- Timed blocks ---------------------------------------------------------------------------

TEST_F(InputGateTest, LatestTimedBlockWinsAndCountsFromItsOwnStart) {
    struct Block {
        double at;  // seconds after the case starts
        float delay;
    };
    struct BlockCase {
        const char* name;
        std::vector<Block> blocks;
        double opensAt;  // seconds after the case starts
    };
    // In the second case the 3 s block alone would end at 3.0. The call made at 1.0 replaces it
    // and counts from there, so the gate opens at 1.0 + 0.5 = 1.5, earlier than the first block
    // asked for. The third case shows the opposite: 0.25 + 3.0 = 3.25, later than the first
    // block's 0.5.
    const std::vector<BlockCase> cases = {
        {"one block", {{0.0, 1.0f}}, 1.0},
        {"3 s, then 0.5 s one second in", {{0.0, 3.0f}, {1.0, 0.5f}}, 1.5},
        {"0.5 s, then 3 s a quarter second in", {{0.0, 0.5f}, {0.25, 3.0f}}, 3.25},
        {"a 0 s block inside a 2 s block", {{0.0, 2.0f}, {0.5, 0.0f}}, 0.5},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double start = Now();
        for (const Block& block : c.blocks) {
            RunUntil(start + block.at);
            // The block at 0.0 is exempt because the gate is still open there. For a later one the
            // gate must be closed, or the case would not test a replacement.
            EXPECT_FALSE(block.at > 0.0 && InputController::canInput()) << "still blocked";
            InputController::DisableInputForDelay(block.delay);
        }
        const double opensAt = start + c.opensAt;
        // False only for the 0 s block: it opens the gate inside the call at 0.5, so the clock
        // already stands at opensAt and there is no earlier frame to look at.
        if (Now() < opensAt) {
            // For the case that opens at 1.5 this stops at 1.46875, 47 frames after the start; the
            // Step() below is the 48th.
            RunUntil(opensAt - kFrame);
            EXPECT_FALSE(InputController::canInput()) << "one frame before the end";
            Step();
        }
        EXPECT_TRUE(InputController::canInput()) << "open from the frame the end is reached";
        // Four seconds outlast the longest replaced block: the 3 s one would have ended at 3.0,
        // while this wait reaches 5.5 in that case. It also hands the next case an open gate,
        // since the cases share one controller.
        Run(4.0);
        EXPECT_TRUE(InputController::canInput()) << "no replaced block closes it again";
    }
}

TEST_F(InputGateTest, BlockOfZeroOrLessIsOpenWhenTheCallReturns) {
    // No frame runs between the call and the check, so the opening has to happen inside
    // DisableInputForDelay() itself.
    for (float delay : {0.0f, -1.0f}) {
        SCOPED_TRACE(delay);
        InputController::DisableInputForDelay(delay);
        EXPECT_TRUE(InputController::canInput());
    }
}

TEST_F(InputGateTest, BlockThatEndsInTheBackgroundOpensOnTheFirstFrameBack) {
    InputController::DisableInputForDelay(1.0f);
    Step();
    // Moves real time far past the block's 1 s without running a frame. The gate stays closed
    // because canInput() reads a state that a frame changes; it does not compare the clock itself.
    engine.BackgroundGap(30.0);
    EXPECT_FALSE(InputController::canInput()) << "no frame has run yet";
    Step();
    EXPECT_TRUE(InputController::canInput());
}

TEST_F(InputGateTest, BlockEndsInRealTimeWhateverTheTimeScale) {
    // With a scale of 0 the scaled time stands still, so a block measured in it would not end. The
    // 16 frames of 0.5 s real time must be enough.
    engine.GetClock().SetTimeScale(0.0);
    InputController::DisableInputForDelay(0.5f);
    Run(0.5);
    EXPECT_TRUE(InputController::canInput());
}

// ---- Untimed blocks and cancellation --------------------------------------------------------

TEST_F(InputGateTest, EnableInputCancelsTheBlockAndNothingHappensLater) {
    OrientationDetector& detector = ReleasedDetector();
    InputController::DisableInputForDelay(3.0f);
    EXPECT_TRUE(detector.isOrientationLocked) << "a timed block holds the orientation";
    EXPECT_FALSE(detector.isHardLocked) << "with a soft lock";
    // Leaves about 2 s of the 3 s block unspent, so a cancellation that failed would show up in
    // the wait at the end of the test.
    Run(1.0);

    InputController::EnableInput(true);
    EXPECT_TRUE(InputController::canInput()) << "open at once";
    Step();
    EXPECT_FALSE(detector.isOrientationLocked) << "and the orientation released";

    // Close both again by other means: the cancelled block must not reopen either.
    InputController::DisableInput(false);
    // Taken on the detector directly, so this lock does not belong to the timed block. The
    // following 3 s reach about 4 s after the block began, well past its original end at 3 s.
    detector.LockOrientation(false);
    Run(3.0);
    EXPECT_FALSE(InputController::canInput());
    EXPECT_TRUE(detector.isOrientationLocked);
}

TEST_F(InputGateTest, DisableInputCancelsTheBlockAndHoldsUntilEnableInput) {
    OrientationDetector& detector = ReleasedDetector();
    InputController::DisableInputForDelay(0.5f);
    detector.UnlockOrientation(false, 0.0f);  // someone else releases meanwhile
    Step();
    ASSERT_FALSE(detector.isOrientationLocked);

    // The argument true asks for the orientation too, and the lock is in place when the call
    // returns, although the release before it needed a frame.
    InputController::DisableInput(true);
    EXPECT_TRUE(detector.isOrientationLocked) << "held again";
    // Four times the cancelled block's length, so its end would have fallen inside this wait.
    Run(2.0);
    EXPECT_FALSE(InputController::canInput()) << "the cancelled 0.5 s block opened nothing";
    EXPECT_TRUE(detector.isOrientationLocked) << "and released nothing";

    InputController::EnableInput(false);
    EXPECT_TRUE(InputController::canInput());
    Step();
    EXPECT_TRUE(detector.isOrientationLocked) << "false leaves the orientation alone";
}

TEST_F(InputGateTest, LaterTimedBlockEndsAnUntimedOne) {
    InputController::DisableInput(true);
    // The newer call wins in this direction as well: the untimed block gives way, and the gate
    // opens after 0.5 s without an EnableInput().
    InputController::DisableInputForDelay(0.5f);
    Run(0.5);
    EXPECT_TRUE(InputController::canInput());
}

TEST_F(InputGateTest, LoadingOverlayKeepsTheGateClosed) {
    InputController::isLoading() = true;
    // Opens the gate's own flag while the loading flag is set. canInput() needs both conditions,
    // so it turns true only once isLoading() is cleared, with no further call to the gate.
    InputController::EnableInput(true);
    EXPECT_FALSE(InputController::canInput());
    EXPECT_TRUE(InputController::_canInput()) << "the gate itself is open";
    InputController::isLoading() = false;
    EXPECT_TRUE(InputController::canInput());
}

// ---- Orientation hold -----------------------------------------------------------------------

TEST_F(InputGateTest, TimedBlockHoldsTheOrientationUnlessAHardLockOutlivesIt) {
    OrientationDetector& detector = ReleasedDetector();

    InputController::DisableInputForDelay(0.5f);
    EXPECT_TRUE(detector.isOrientationLocked);
    Run(0.5);
    EXPECT_TRUE(InputController::canInput());
    Step();  // the release runs on the next frame
    EXPECT_FALSE(detector.isOrientationLocked);

    // A screen forces portrait while the gate is closed: the block's end keeps that lock.
    InputController::DisableInputForDelay(0.5f);
    // A hard lock laid over the block's soft one. The block ends at 0.5 s and its release would
    // run a frame later; the 1 s wait covers both, so the lock that remains is the hard one.
    detector.LockOrientationToPortrait(false, platform::ScreenOrientation::Portrait);
    Run(1.0);
    EXPECT_TRUE(InputController::canInput());
    EXPECT_TRUE(detector.isOrientationLocked);
    EXPECT_TRUE(detector.isHardLocked);
}

// Goes through the timed, untimed, enabling and zero-length calls with no detector around.
// Existing() looks without creating, while Instance(), used by ReleasedDetector(), would make one
// and spoil the check.
TEST_F(InputGateTest, GateNeverCreatesTheOrientationController) {
    InputController::DisableInputForDelay(0.5f);
    InputController::DisableInput(true);
    InputController::EnableInput(true);
    InputController::DisableInputForDelay(0.0f);
    Run(1.0);
    EXPECT_EQ(OrientationDetector::Existing(), nullptr);
}

// ---- Loss of the controller -----------------------------------------------------------------

TEST_F(InputGateTest, PendingBlockEndsWhenItsControllerGoesAway) {
    OrientationDetector& detector = ReleasedDetector();
    struct LossCase {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*lose)(InputController&);
    };
    const std::vector<LossCase> cases = {
        {"holder hidden", [](InputController& c) { c.gameObject()->SetActive(false); }},
        {"holder destroyed", [](InputController& c) { engine::Object::Destroy(c.gameObject()); }},
        {"disabled, then destroyed",
         [](InputController& c) {
             c.SetEnabled(false);
             engine::Object::Destroy(c.gameObject());
         }},
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.name);
        InputController* current = InputController::Instance();
        ASSERT_NE(current, nullptr);
        // A Ref reads as empty once its object is destroyed. That lets the end of the loop tell
        // the hidden holder, which still exists, from the destroyed ones.
        const engine::Ref<GameObject> holder(current->gameObject());
        Step();
        InputController::DisableInputForDelay(3.0f);
        ASSERT_FALSE(InputController::canInput());
        c.lose(*current);
        // Read before another frame runs: the loss itself has to open the gate, since no frame of
        // this controller will come to do it. The orientation is given a frame, as with other
        // releases.
        EXPECT_TRUE(InputController::canInput()) << "nothing is left to end the block";
        Step();
        EXPECT_FALSE(detector.isOrientationLocked) << "and its hold is released";
        if (holder)
            engine::Object::Destroy(holder.Get());  // so the next case gets a fresh controller
        Step();
    }
}

TEST_F(InputGateTest, DisablingTheBehaviourKeepsTheBlockRunning) {
    InputController::DisableInputForDelay(0.5f);
    // Disabling the component differs from hiding its object: the block neither ends early nor
    // gets stuck, and still opens after its 0.5 s.
    controller->SetEnabled(false);
    EXPECT_FALSE(InputController::canInput());
    Run(0.5);
    EXPECT_TRUE(InputController::canInput());
}

// ---- Back key -------------------------------------------------------------------------------

// Counts the back rule's runs on a window: the rule asks the window's own handler before it
// closes it, and this one always lets it close.
class BackRuleRuns : public engine::Behaviour, public Quillmoor::Controllers::BackHandler {
  public:
    // Points at the fixture's counter and is used without a check, so it has to be set before a
    // back press can reach the window.
    int* runs = nullptr;
    std::string_view BackWindowName() const override { return gameObject()->Name(); }
    bool OnBackButtonPressed() override {
        ++*runs;
        return true;
    }
};

// Registers the windows as ready-made, hidden objects that the stack can open by name, then opens
// "MainMenu" as the bottom entry which the tests return to between cases.
class BackKeyTest : public InputGateTest {
  protected:
    void SetUp() override {
        InputGateTest::SetUp();
        stack = GameObject::Create("UIStack")->AddComponent<StackManager>();
        ASSERT_EQ(StackManager::Instance(), stack);
        // The flag tells the stack whether a window is a full screen or a popup. The names matter,
        // because the back key treats some of these windows differently.
        for (auto [name, isScreen] : {std::pair{"MainMenu", true},
                                      {"GDPRPopup", false},
                                      {"QuitGamePopup", false},
                                      {"SettingsPopup", false}}) {
            GameObject* window = GameObject::Create(name);
            window->AddComponent<BackRuleRuns>()->runs = &ruleRuns;
            window->SetActive(false);
            stack->prespawedScreens.emplace_back(window, isScreen);
        }
        stack->SpawnUIScreen("MainMenu", false, 0.0f, true);
        // Lets the opening finish, so that a test begins with the gate open and "MainMenu"
        // settled.
        Run(1.0);
    }

    // The press is handled by the frame, not by the call, so what a test reads afterwards is the
    // state at the end of that one frame.
    void PressBack() {
        input.PressBack();
        Step();
    }

    StackManager* stack = nullptr;
    // The rule's runs on the windows above "MainMenu" (a full screen, never asked).
    int ruleRuns = 0;
};

TEST_F(BackKeyTest, ActsByTheTopWindow) {
    struct BackCase {
        const char* top;  // opened over "MainMenu"; empty: "MainMenu" itself
        std::string topAfter;
        bool ruleRan;
        bool gateBlocked;  // only the back rule blocks input
    };
    // Back on "MainMenu" opens the quit popup without running the rule, and on "GDPRPopup" it does
    // nothing. On "SettingsPopup" the rule asks the window once, closes it and leaves the gate
    // blocked for a while.
    const std::vector<BackCase> cases = {
        {"", "QuitGamePopup", false, false},
        {"GDPRPopup", "GDPRPopup", false, false},
        {"SettingsPopup", "MainMenu", true, true},
        // A second press on the quit popup closes it through the general rule.
        {"QuitGamePopup", "MainMenu", true, true},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(*c.top ? c.top : "MainMenu");
        if (*c.top)
            stack->SpawnUIScreen(c.top, false, 0.0f, true);
        // The clean-up of the case before may have run the rule too, so the count starts again
        // just before the press.
        ruleRuns = 0;

        PressBack();
        EXPECT_EQ(stack->PeekScreenName(), c.topAfter);
        EXPECT_EQ(ruleRuns, c.ruleRan ? 1 : 0);
        EXPECT_EQ(!InputController::canInput(), c.gateBlocked);

        // Back to "MainMenu" alone on the stack, gate open.
        Run(1.0);
        while (stack->PeekScreenName() != "MainMenu")
            stack->OnBackButtonPressed(true);
        // Outlasts the back rule's 0.5 s block, which the closing above may have started.
        Run(1.0);
    }
}

TEST_F(BackKeyTest, IgnoredWhileTheGateIsClosedAndNotQueued) {
    struct ClosedCase {
        const char* name;
        void (*close)();
        void (*open)();
    };
    // The timed block needs no opening step: its 1 s runs out during the 1.5 s wait that follows
    // the press.
    const std::vector<ClosedCase> cases = {
        {"timed block", [] { InputController::DisableInputForDelay(1.0f); }, [] {}},
        {"untimed block", [] { InputController::DisableInput(true); },
         [] { InputController::EnableInput(true); }},
        {"loading overlay", [] { InputController::isLoading() = true; },
         [] { InputController::isLoading() = false; }},
    };
    for (const ClosedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The two windows would react in opposite ways, "MainMenu" by opening the quit popup and
        // "SettingsPopup" by closing. A press that slipped through shows up in both.
        for (const char* top : {"MainMenu", "SettingsPopup"}) {
            SCOPED_TRACE(top);
            stack->SpawnUIScreen(top, false, 0.0f, true);
            Run(1.0);
            ruleRuns = 0;

            c.close();
            PressBack();
            c.open();
            // Runs well past the reopening. A press that had been kept for later would be acted on
            // in this time and change the top window.
            Run(1.5);
            EXPECT_EQ(stack->PeekScreenName(), top) << "nothing opened or closed";
            EXPECT_EQ(ruleRuns, 0);
            EXPECT_TRUE(InputController::canInput());

            while (stack->PeekScreenName() != "MainMenu")
                stack->OnBackButtonPressed(true);
            Run(1.0);
        }
    }
}

TEST_F(BackKeyTest, EmptyStackOrNoStackDoesNothing) {
    // PopScreeen() returns null once the stack is empty, so the condition does the work and the
    // body stays empty.
    while (stack->PopScreeen() != nullptr) {
    }
    PressBack();
    EXPECT_EQ(ruleRuns, 0);
    EXPECT_EQ(stack->PeekScreenName(), "");

    // The second half repeats the press with the stack object itself gone, so the key handling has
    // to cope with finding no stack at all.
    engine::Object::Destroy(stack->gameObject());
    Step();
    PressBack();
    EXPECT_EQ(ruleRuns, 0);
    EXPECT_TRUE(InputController::canInput());
}

TEST_F(BackKeyTest, OnePressPerFrameEachHandledOnce) {
    stack->SpawnUIScreen("SettingsPopup", false, 0.0f, true);
    ruleRuns = 0;
    // Both presses are made before a single frame. That frame takes one of them and leaves the
    // other for the next, so the rule runs once here.
    input.PressBack();
    input.PressBack();
    Step();
    EXPECT_EQ(ruleRuns, 1);
    EXPECT_EQ(stack->PeekScreenName(), "MainMenu");
    // A second run would hide the home screen (a full screen, which the rule never asks).
    EXPECT_TRUE(stack->PeekScreen()->ActiveSelf());
    // The second press comes a frame later, inside the back rule's 0.5 s block: dropped.
    Step();
    EXPECT_EQ(ruleRuns, 1);
    EXPECT_EQ(stack->PeekScreenName(), "MainMenu");
    EXPECT_TRUE(stack->PeekScreen()->ActiveSelf());
}

}  // namespace

/*
 * Steps an Engine by hand and checks when queued work runs. The first test queues different kinds
 * of work between frames and compares a log of labels with the expected order inside one frame.
 * The second adds the same bundle of work from many points and compares the frame in which each
 * piece ran with the frame in which it was added. Both build their routines with AfterWait, which
 * turns a wait and a callback into a coroutine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Owner.h"
#include "engine/Routine.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Both parameters are taken by value so that they live in the coroutine frame; a reference to a
// caller's temporary would dangle once the coroutine suspends.
Routine AfterWait(RoutineWait wait, std::function<void()> then) {
    co_await std::move(wait);
    then();
}

class FrameOrderTest : public ::testing::Test {
  protected:
    Engine engine;
    Owner owner;
};

TEST_F(FrameOrderTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    std::vector<std::string> log;
    // The label is copied because the returned callback outlives this call; the log is held by
    // reference and must outlive the step.
    const auto record = [&](const char* label) { return [&log, label] { log.push_back(label); }; };
    const Subscription hooks[] = {
        engine.AddPhaseHook(FramePhase::Input, record("input")),
        engine.AddPhaseHook(FramePhase::Update, record("update")),
        engine.AddPhaseHook(FramePhase::Layout, record("layout")),
        engine.AddPhaseHook(FramePhase::Release, record("release")),
    };
    // All scheduled between frames, in an order unlike the frame's.
    owner.StartCoroutine("endOfFrame", AfterWait(WaitForEndOfFrame(), record("endOfFrame")));
    owner.StartCoroutine("routine", AfterWait(NextFrame(), record("routine")));
    owner.Invoke("delayed", 0.0, record("delayed"));
    engine.Loop().Post(record("handOff"));

    engine.Step(0.25);
    // The zero-delay call and the routine both fall between the update and layout hooks, the call
    // first.
    EXPECT_THAT(log, ElementsAre("handOff", "input", "update", "delayed", "routine", "layout",
                                 "endOfFrame", "release"));
}

// Where work is added (in frame 1, or before it), and how many frames after that an
// end-of-frame wait begun there ends: 0 while that frame's end-of-frame pass is still to come.
struct AddCase {
    const char* label;
    FramePhase hook;  // FramePhase::Count: added by something other than a phase hook
    enum { Hook, BetweenFrames, DelayedCall, RoutineStep, EndOfFrameStep } via;
    std::int64_t endOfFrameOffset;
};

// Frame count at which each piece of work ran. The start value -1 means it never ran and can't be
// mistaken for a count, since counting starts at 0.
struct Probe {
    std::int64_t added = -1;
    std::int64_t invoke = -1;
    std::int64_t nextFrame = -1;
    std::int64_t zeroSeconds = -1;
    std::int64_t endOfFrame = -1;
    std::int64_t post = -1;
};

TEST_F(FrameOrderTest, WorkAddedDuringAFrameRunsInTheNextOne) {
    const AddCase cases[] = {
        {"between frames", FramePhase::Count, AddCase::BetweenFrames, 1},
        {"hand-off phase", FramePhase::HandOff, AddCase::Hook, 0},
        {"input phase", FramePhase::Input, AddCase::Hook, 0},
        {"update phase", FramePhase::Update, AddCase::Hook, 0},
        {"a delayed call", FramePhase::Count, AddCase::DelayedCall, 0},
        {"a routine step", FramePhase::Count, AddCase::RoutineStep, 0},
        {"animation phase", FramePhase::Animations, AddCase::Hook, 0},
        {"layout phase", FramePhase::Layout, AddCase::Hook, 0},
        {"an end-of-frame step", FramePhase::Count, AddCase::EndOfFrameStep, 1},
        {"end-of-frame phase hook", FramePhase::EndOfFrame, AddCase::Hook, 1},
        {"release phase", FramePhase::Release, AddCase::Hook, 1},
        {"commit phase", FramePhase::Commit, AddCase::Hook, 1},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.label);
        Engine local;
        Owner adder;
        const auto frame = [&] { return local.GetClock().FrameCount(); };
        Probe probe;
        const auto stamp = [&](std::int64_t& slot) { return [&slot, frame] { slot = frame(); }; };
        const auto addWork = [&] {
            // A phase hook fires on every step, so only the first call may add work; otherwise
            // later frames would overwrite the recorded numbers.
            if (probe.added >= 0)
                return;
            probe.added = frame();
            adder.Invoke("probe", 0.0, stamp(probe.invoke));
            adder.StartCoroutine("next", AfterWait(NextFrame(), stamp(probe.nextFrame)));
            adder.StartCoroutine("zero", AfterWait(WaitForSeconds(0.0), stamp(probe.zeroSeconds)));
            adder.StartCoroutine("eof", AfterWait(WaitForEndOfFrame(), stamp(probe.endOfFrame)));
            local.Loop().Post(stamp(probe.post));
        };
        // Declared outside the switch so that the subscription is still held while the frames are
        // stepped.
        Subscription hook;
        switch (c.via) {
            case AddCase::Hook:
                hook = local.AddPhaseHook(c.hook, addWork);
                break;
            case AddCase::BetweenFrames:
                addWork();
                break;
            case AddCase::DelayedCall:
                adder.Invoke("adder", 0.0, addWork);
                break;
            case AddCase::RoutineStep:
                adder.StartCoroutine("adder", AfterWait(NextFrame(), addWork));
                break;
            case AddCase::EndOfFrameStep:
                adder.StartCoroutine("adder", AfterWait(WaitForEndOfFrame(), addWork));
                break;
        }
        // Work added in frame 1 is due by frame 2; the third step lets a run that is one frame
        // late show up as 3 instead of -1.
        for (int i = 0; i < 3; ++i)
            local.Step(0.25);

        const std::int64_t added = probe.added;
        EXPECT_EQ(added, c.via == AddCase::BetweenFrames ? 0 : 1);
        // Even work added in the hand-off phase, ahead of that frame's delayed calls and routines,
        // waits for the next frame.
        EXPECT_EQ(probe.invoke, added + 1);
        EXPECT_EQ(probe.nextFrame, added + 1);
        EXPECT_EQ(probe.zeroSeconds, added + 1);
        EXPECT_EQ(probe.post, added + 1);
        // The layout case expects 1 + 0 = 1, the release case 1 + 1 = 2 and the between-frames
        // case 0 + 1 = 1.
        EXPECT_EQ(probe.endOfFrame, added + c.endOfFrameOffset);
    }
}

}  // namespace
}  // namespace engine

/*
 * Checks how coroutines run on an engine: when they start, in which frame and phase a wait ends,
 * and what stops them. An owner starts a routine, whose first step runs inside the start call;
 * after that, stepping the engine moves it on. Small routines write entries such as "tick@3" to a
 * log, and comparing the whole log fixes both order and frame number. Routines keep references to
 * the log, the clock and flags of the test, so these must stay alive as long as the routine can
 * run.
 */
#include "engine/Routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Owner.h"
#include "engine/RoutineScheduler.h"
#include "support/RecordingLog.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using Log = std::vector<std::string>;

class TestOwner : public Owner {
  public:
    using Owner::MarkOwnerDestroyed;
    using Owner::SetOwnerActive;
};

// Lives in a routine frame and tells when that frame is destroyed.
class FrameGuard {
  public:
    // Only a reference is kept, so the flag must outlive the routine's frame: with a flag local to
    // a test body, the routine has to be ended before that body returns.
    explicit FrameGuard(bool& gone) : gone_(gone) {}
    ~FrameGuard() { gone_ = true; }

  private:
    bool& gone_;
};

std::string At(const std::string& label, const Clock& clock) {
    return label + "@" + std::to_string(clock.FrameCount());
}

// Logs label1..labelN, one per frame, starting inside the start call.
Routine Ticker(Log& log, std::string label, int steps, const Clock& clock) {
    for (int i = 1; i <= steps; ++i) {
        log.push_back(At(label + std::to_string(i), clock));
        // The wait follows the last label too, so the routine outlives its last entry by one
        // frame: with steps = 2 it logs in frames 0 and 1 and ends in frame 2.
        co_await NextFrame();
    }
}

Routine WaitOnce(RoutineWait wait, std::int64_t& resumedAt, const Clock& clock) {
    // Callers preset resumedAt to -1, so finding that value later means the wait has not ended.
    co_await std::move(wait);
    resumedAt = clock.FrameCount();
}

Routine Forever(bool& gone, Log& log, const Clock& clock) {
    FrameGuard guard(gone);
    log.push_back(At("start", clock));
    for (;;) {
        co_await NextFrame();
        log.push_back(At("tick", clock));
    }
}

class RoutineTest : public ::testing::Test {
  protected:
    const Clock& Time() { return engine.GetClock(); }
    // 0.25 has an exact binary form, so sums over frames carry no rounding error: four steps make
    // exactly 1.0, and a one-second wait ends in frame 4, not 5.
    void Steps(int count, double dt = 0.25) {
        for (int i = 0; i < count; ++i)
            engine.Step(dt);
    }

    // Declared first and so destroyed last: the owners go while their engine still exists. The log
    // dies before them, so a destructor in a routine frame must not write to it.
    Engine engine;
    TestOwner owner;
    TestOwner other;
    Log log;
};

Routine TwoSteps(Log& log) {
    log.push_back("first");
    co_await NextFrame();
    log.push_back("second");
}

Routine NoWait(Log& log) {
    log.push_back("only");
    // Makes the function a coroutine, as it has no co_await.
    co_return;
}

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    Routine unstarted = TwoSteps(log);
    EXPECT_TRUE(log.empty()) << "calling the body must not run it";

    const RoutineHandle handle = owner.StartCoroutine("two", std::move(unstarted));
    EXPECT_THAT(log, ElementsAre("first"));
    EXPECT_TRUE(handle.IsRunning());
    Steps(1);
    EXPECT_THAT(log, ElementsAre("first", "second"));
    EXPECT_FALSE(handle.IsRunning());

    const RoutineHandle done = owner.StartCoroutine("none", NoWait(log));
    EXPECT_EQ(log.back(), "only");
    EXPECT_FALSE(done.IsRunning());
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

struct WaitCase {
    const char* label;
    double timeScale;
    double dt;
    std::function<RoutineWait()> make;
    std::int64_t expectedFrame;  // 0: continues inside the start call; -1: never (20 frames)
};

TEST_F(RoutineTest, EachWaitEndsInTheExpectedFrame) {
    // Even a zero or negative time costs one frame. Scaled waits gain dt times the time scale: at
    // half speed that is 0.125 per frame, so 1.0 second ends in frame 8. With dt = 5.0 the
    // real-time wait of 9.0 has 5.0 after one frame and 10.0 after two, so it ends in frame 2.
    const WaitCase cases[] = {
        {"next frame", 1.0, 0.25, [] { return NextFrame(); }, 1},
        {"zero seconds", 1.0, 0.25, [] { return WaitForSeconds(0.0); }, 1},
        {"negative seconds", 1.0, 0.25, [] { return WaitForSeconds(-2.0); }, 1},
        {"scaled seconds", 1.0, 0.25, [] { return WaitForSeconds(1.0); }, 4},
        {"scaled seconds at half speed", 0.5, 0.25, [] { return WaitForSeconds(1.0); }, 8},
        {"scaled seconds with the clock stopped", 0.0, 0.25, [] { return WaitForSeconds(0.5); },
         -1},
        {"real seconds ignore the time scale", 0.5, 0.25,
         [] { return WaitForSecondsRealtime(1.0); }, 4},
        {"real seconds ignore the per-frame cap", 1.0, 5.0,
         [] { return WaitForSecondsRealtime(9.0); }, 2},
        {"end of frame", 1.0, 0.25, [] { return WaitForEndOfFrame(); }, 1},
        {"end of frame with the clock stopped", 0.0, 0.0, [] { return WaitForEndOfFrame(); }, 1},
        {"an empty condition continues at once", 1.0, 0.25, [] { return WaitUntil(nullptr); }, 0},
        {"no operation continues at once", 1.0, 0.25, [] { return WaitFor(nullptr); }, 0},
    };
    const RecordingLog logged;
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh engine counts frames from 0, so resumedAt equals the number of frames waited.
        // Only this engine is stepped, so the routine has to run on it although the fixture's
        // engine is alive too.
        Engine local;
        TestOwner target;
        local.GetClock().SetTimeScale(c.timeScale);
        std::int64_t resumedAt = -1;
        target.StartCoroutine("wait", WaitOnce(c.make(), resumedAt, local.GetClock()));
        if (c.expectedFrame != 0) {
            EXPECT_EQ(resumedAt, -1) << "resumed inside the start call";
        }
        for (int i = 0; i < 20 && resumedAt < 0; ++i)
            local.Step(c.dt);
        EXPECT_EQ(resumedAt, c.expectedFrame);
    }
    EXPECT_TRUE(logged.Has(LogLevel::Warning, "RoutineScheduler", "empty condition"));
    EXPECT_TRUE(logged.Has(LogLevel::Warning, "RoutineScheduler", "no operation"));
}

TEST_F(RoutineTest, RealTimeWaitCountsABackgroundGapAndScaledTimeDoesNot) {
    std::int64_t real = -1;
    std::int64_t scaled = -1;
    owner.StartCoroutine("real", WaitOnce(WaitForSecondsRealtime(5.0), real, Time()));
    owner.StartCoroutine("scaled", WaitOnce(WaitForSeconds(5.0), scaled, Time()));
    Steps(1);
    // The real-time wait has 0.25 before the gap and is past 5.0 after it, so the next frame, 2,
    // resumes it. The scaled wait gains nothing here and needs 20 frames of 0.25.
    engine.BackgroundGap(10.0);
    EXPECT_EQ(real, -1) << "no frame ran during the gap";
    Steps(1);
    EXPECT_EQ(real, 2);
    EXPECT_EQ(scaled, -1);
    Steps(18);
    EXPECT_EQ(scaled, 20);
}

const char* PhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Routines:
            return "routines";
        case FramePhase::Layout:
            return "layout";
        case FramePhase::EndOfFrame:
            return "endOfFrame";
        // A routine resumed in an unexpected phase leaves "other" in the log and fails the
        // comparison.
        default:
            return "other";
    }
}

Routine PhaseTrace(Log& log, Engine& engine) {
    const auto note = [&] {
        log.push_back(At(PhaseName(engine.CurrentPhase()), engine.GetClock()));
    };
    co_await NextFrame();
    note();
    co_await WaitForEndOfFrame();  // begun in the routine pass: this frame, after layout
    note();
    co_await WaitForEndOfFrame();  // begun in the end-of-frame pass: the next frame's
    note();
    // Begun after the routine pass of frame 2, so it ends in that of frame 3; hence frame 2 has no
    // "routines" entry.
    co_await NextFrame();
    note();
}

TEST_F(RoutineTest, NextFrameAndEndOfFrameAreDistinctPointsOfAFrame) {
    const Subscription layout =
        engine.AddPhaseHook(FramePhase::Layout, [&] { log.push_back(At("layout", Time())); });
    owner.StartCoroutine("trace", PhaseTrace(log, engine));
    Steps(3);
    EXPECT_THAT(log, ElementsAre("routines@1", "layout@1", "endOfFrame@1", "layout@2",
                                 "endOfFrame@2", "routines@3", "layout@3"));
}

// One wait on a flag: `until` picks WaitUntil or WaitWhile, and `initial` is the flag at the
// start. Frames are counted from the routine's start, the first step after it being frame 1.
struct ConditionCase {
    const char* label;
    bool until;
    bool initial;
    int flipBeforeFrame;  // -1: never flips
    std::int64_t expectedFrame;
};

TEST_F(RoutineTest, ConditionsAreTestedOncePerFrameFromTheNextFrameOn) {
    const ConditionCase cases[] = {
        {"until, already true", true, true, -1, 1},
        {"until, becomes true", true, false, 3, 3},
        {"while, already false", false, false, -1, 1},
        {"while, turns false", false, true, 3, 3},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.label);
        bool flag = c.initial;
        int evaluations = 0;
        std::int64_t resumedAt = -1;
        const auto condition = [&] {
            ++evaluations;
            return flag;
        };
        owner.StartCoroutine("cond", WaitOnce(c.until ? WaitUntil(condition) : WaitWhile(condition),
                                              resumedAt, Time()));
        EXPECT_EQ(evaluations, 0) << "tested inside the start call";
        // One engine serves all the cases and each takes six frames, so the second case starts at
        // frame 6. Subtracting the start turns its resume in frame 9 into the expected 3.
        const std::int64_t start = Time().FrameCount();
        for (int frame = 1; frame <= 6; ++frame) {
            // The flag flips before the step. With flipBeforeFrame = 3, the tests in frames 1 and
            // 2 see the old value and the one in frame 3 resumes the routine, making three
            // evaluations. The steps left up to frame 6 would raise the count if the condition
            // were still tested.
            if (frame == c.flipBeforeFrame)
                flag = !flag;
            Steps(1);
        }
        EXPECT_EQ(resumedAt - start, c.expectedFrame);
        EXPECT_EQ(evaluations, c.expectedFrame) << "once per frame, none after resuming";
    }
}

Routine Child(Log& log, int frames, const Clock& clock) {
    log.push_back(At("child start", clock));
    for (int i = 0; i < frames; ++i)
        co_await NextFrame();
    log.push_back(At("child end", clock));
}

Routine Parent(Log& log, int childFrames, const Clock& clock) {
    log.push_back(At("parent start", clock));
    // Awaiting a Routine runs the child's first step right here, within the parent's step, and the
    // parent goes on in the same frame in which the child ends.
    co_await Child(log, childFrames, clock);
    log.push_back(At("parent end", clock));
}

Routine Grandparent(Log& log, const Clock& clock) {
    co_await Parent(log, 1, clock);
    log.push_back(At("grandparent end", clock));
}

TEST_F(RoutineTest, NestedRoutineRunsInsideTheAwaitAndItsEndResumesTheParentAtOnce) {
    owner.StartCoroutine("instant", Parent(log, 0, Time()));
    EXPECT_THAT(log, ElementsAre("parent start@0", "child start@0", "child end@0", "parent end@0"));

    log.clear();
    const RoutineHandle handle = owner.StartCoroutine("nested", Parent(log, 2, Time()));
    EXPECT_THAT(log, ElementsAre("parent start@0", "child start@0"));
    Steps(2);
    EXPECT_THAT(log, ElementsAre("parent start@0", "child start@0", "child end@2", "parent end@2"));
    EXPECT_FALSE(handle.IsRunning());

    log.clear();
    owner.StartCoroutine("deep", Grandparent(log, Time()));
    Steps(1);
    EXPECT_THAT(log, ElementsAre("parent start@2", "child start@2", "child end@3", "parent end@3",
                                 "grandparent end@3"));
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StoppingTheParentStopsItsNestedRoutine) {
    // The handle and the name were given to the parent only, so in the first two cases the child
    // has to end through its parent.
    const std::function<void(TestOwner&, const RoutineHandle&)> stops[] = {
        [](TestOwner& o, const RoutineHandle& h) { o.StopCoroutine(h); },
        [](TestOwner& o, const RoutineHandle&) { o.StopCoroutine("nested"); },
        [](TestOwner& o, const RoutineHandle&) { o.StopAllCoroutines(); },
    };
    for (const auto& stop : stops) {
        log.clear();
        const std::string start = std::to_string(Time().FrameCount());
        const RoutineHandle handle = owner.StartCoroutine("nested", Parent(log, 2, Time()));
        EXPECT_EQ(engine.Routines().RunningCount(), 2u);
        stop(owner, handle);
        EXPECT_EQ(engine.Routines().RunningCount(), 0u);
        // Without the stop the child would end two frames after its start, so three steps are
        // enough to show a missed stop.
        Steps(3);
        EXPECT_THAT(log, ElementsAre("parent start@" + start, "child start@" + start));
    }
}

Routine AwaitHandle(Log& log, RoutineHandle target, const Clock& clock) {
    co_await target;
    log.push_back(At("waiter", clock));
}

TEST_F(RoutineTest, AwaitingAHandleResumesRightAfterTheAwaitedRoutineFinishes) {
    // Ticker waits once more after b2, so this routine ends in frame 2. The waiter belongs to
    // another owner: waiting works across owners.
    const RoutineHandle awaited = other.StartCoroutine("awaited", Ticker(log, "b", 2, Time()));
    owner.StartCoroutine("waiter", AwaitHandle(log, awaited, Time()));
    owner.StartCoroutine("later", Ticker(log, "c", 3, Time()));
    Steps(2);
    // In frame 2 the awaited routine ends; the waiter goes on before the next routine.
    EXPECT_THAT(log, ElementsAre("b1@0", "c1@0", "b2@1", "c2@1", "waiter@2", "c3@2"));
}

// Takes the handle by reference because the caller fills it in only when the start call returns,
// after the first step. Waiting one frame before the await makes sure it is read later than that.
Routine AwaitSelf(Log& log, const RoutineHandle& self, const Clock& clock) {
    co_await NextFrame();
    co_await self;
    log.push_back(At("self", clock));
}

TEST_F(RoutineTest, AwaitingAHandleThatCannotBeWaitedForContinuesAtOnce) {
    const RoutineHandle finished = owner.StartCoroutine("finished", NoWait(log));
    owner.StartCoroutine("a", AwaitHandle(log, finished, Time()));
    owner.StartCoroutine("b", AwaitHandle(log, RoutineHandle(), Time()));
    RoutineHandle self;
    self = owner.StartCoroutine("self", AwaitSelf(log, self, Time()));
    const RecordingLog logged;
    // The first two waiters ran through inside their start calls, hence frame 0. The wait for
    // itself is tried in this step, draws a warning and goes on in the same frame, 1.
    Steps(1);
    EXPECT_TRUE(logged.Has(LogLevel::Warning, "RoutineScheduler", "\"self\" would wait"));
    EXPECT_THAT(log, ElementsAre("only", "waiter@0", "waiter@0", "self@1"));
}

TEST_F(RoutineTest, AwaitingAStoppedRoutineResumesInTheNextPass) {
    bool gone = false;
    const RoutineHandle awaited = other.StartCoroutine("forever", Forever(gone, log, Time()));
    owner.StartCoroutine("waiter", AwaitHandle(log, awaited, Time()));
    Steps(1);
    // The stop falls between frames. It releases the awaited frame at once but does not run the
    // waiter from inside the call; that goes on in the next step, frame 2. After a normal end the
    // waiter resumes in the same pass instead.
    other.StopCoroutine(awaited);
    EXPECT_TRUE(gone);
    Steps(1);
    EXPECT_THAT(log, ElementsAre("start@0", "tick@1", "waiter@2"));
}

class FakeOperation : public AsyncOperation {
  public:
    // Counts its calls so that a test can see how often the scheduler asks; the counter is mutable
    // because this method is const.
    bool IsDone() const override {
        ++polls;
        return done;
    }
    float Progress() const override { return done ? 1.0f : 0.5f; }

    bool done = false;
    mutable int polls = 0;
};

Routine AwaitOperation(std::shared_ptr<FakeOperation> operation, std::int64_t& resumedAt,
                       const Clock& clock) {
    co_await operation;
    resumedAt = clock.FrameCount();
}

TEST_F(RoutineTest, AsyncOperationIsPolledEachFrameUntilDone) {
    auto pending = std::make_shared<FakeOperation>();
    std::int64_t pendingAt = -1;
    owner.StartCoroutine("pending", AwaitOperation(pending, pendingAt, Time()));
    Steps(2);
    EXPECT_EQ(pendingAt, -1);
    EXPECT_EQ(pending->polls, 2);
    // The third poll, in frame 3, sees this and resumes the routine. The fourth step polls no
    // more, so the count stays at 3.
    pending->done = true;
    Steps(2);
    EXPECT_EQ(pendingAt, 3);
    EXPECT_EQ(pending->polls, 3);

    auto finished = std::make_shared<FakeOperation>();
    // An operation that is done beforehand still costs one frame: four steps have run by now, so
    // the routine resumes in frame 5.
    finished->done = true;
    std::int64_t finishedAt = -1;
    owner.StartCoroutine("finished", WaitOnce(WaitFor(finished), finishedAt, Time()));
    EXPECT_EQ(finishedAt, -1) << "resumed inside the start call";
    Steps(1);
    EXPECT_EQ(finishedAt, 5);
}

struct EndCase {
    const char* label;
    // Takes the owning pointer by reference so that a case can also release the owner, which
    // leaves the pointer null.
    std::function<void(std::unique_ptr<TestOwner>&)> end;
};

TEST_F(RoutineTest, RoutinesStopForGoodWhenTheOwnerIsHiddenOrDestroyed) {
    const EndCase cases[] = {
        {"hidden", [](auto& o) { o->SetOwnerActive(false); }},
        {"hidden and shown again",
         [](auto& o) {
             o->SetOwnerActive(false);
             o->SetOwnerActive(true);
         }},
        {"marked destroyed", [](auto& o) { o->MarkOwnerDestroyed(); }},
        {"released", [](auto& o) { o.reset(); }},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.label);
        log.clear();
        auto target = std::make_unique<TestOwner>();
        bool gone = false;
        const RoutineHandle handle = target->StartCoroutine("forever", Forever(gone, log, Time()));
        // The frame count runs on across the cases. Each takes four steps, so the second expects
        // "start@4" and "tick@5".
        const std::int64_t start = Time().FrameCount();
        Steps(1);
        c.end(target);
        EXPECT_TRUE(gone) << "the frame is released at once";
        EXPECT_FALSE(handle.IsRunning());
        // Showing the owner once more must not revive the routine. After the "released" case there
        // is no owner left to show.
        if (target)
            target->SetOwnerActive(true);
        Steps(3);
        EXPECT_THAT(log, ElementsAre("start@" + std::to_string(start),
                                     "tick@" + std::to_string(start + 1)));
    }
}

TEST_F(RoutineTest, StartIsRefusedOnAnInactiveOrDestroyedOwnerAndForAnEmptyRoutine) {
    const RecordingLog logged;
    TestOwner hidden;
    hidden.SetOwnerActive(false);
    EXPECT_FALSE(hidden.StartCoroutine("h", TwoSteps(log)).IsRunning());
    TestOwner destroyed;
    destroyed.MarkOwnerDestroyed();
    EXPECT_FALSE(destroyed.StartCoroutine("d", TwoSteps(log)).IsRunning());
    Routine taken = TwoSteps(log);
    owner.StartCoroutine("taken", std::move(taken));
    // The start before this one moved the body out of `taken`, so this call gets an empty routine
    // and returns a handle equal to a default one.
    EXPECT_EQ(owner.StartCoroutine("empty", std::move(taken)), RoutineHandle());
    for (const char* name : {"\"h\"", "\"d\"", "\"empty\""})
        EXPECT_TRUE(logged.Has(LogLevel::Warning, "RoutineScheduler", name));
    EXPECT_THAT(log, ElementsAre("first")) << "only the accepted routine ran";
}

TEST_F(RoutineTest, StopByNameStopsEveryRoutineOfThatNameOnThatOwnerOnly) {
    // No frame is stepped in this test: each ticker logs its first label and stays suspended, so
    // only the stop calls below can end it.
    const RoutineHandle first = owner.StartCoroutine("r", Ticker(log, "a", 9, Time()));
    const RoutineHandle second = owner.StartCoroutine("r", Ticker(log, "b", 9, Time()));
    const RoutineHandle otherName = owner.StartCoroutine("s", Ticker(log, "c", 9, Time()));
    const RoutineHandle otherOwner = other.StartCoroutine("r", Ticker(log, "d", 9, Time()));
    const RoutineHandle unnamed = owner.StartCoroutine(Ticker(log, "e", 9, Time()));
    EXPECT_TRUE(first.IsRunning() && second.IsRunning()) << "a start by name stops nothing";

    owner.StopCoroutine("r");
    owner.StopCoroutine("");
    EXPECT_FALSE(first.IsRunning());
    EXPECT_FALSE(second.IsRunning());
    EXPECT_TRUE(otherName.IsRunning());
    EXPECT_TRUE(otherOwner.IsRunning());
    EXPECT_TRUE(unnamed.IsRunning());

    owner.StopAllCoroutines();
    EXPECT_FALSE(otherName.IsRunning());
    EXPECT_FALSE(unnamed.IsRunning());
    EXPECT_TRUE(otherOwner.IsRunning());
    other.StopCoroutine(otherOwner);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

Routine StopsItself(Log& log, bool& gone, const std::function<void()>& stop) {
    FrameGuard guard(gone);
    co_await NextFrame();
    log.push_back("before stop");
    // The stop arrives while this body is still executing, so its frame must not be released yet.
    // The body runs on to its next suspension, and the frame is gone by the end of that engine
    // step.
    stop();
    log.push_back("after stop");
    co_await NextFrame();
    log.push_back("never");
}

struct InsideStopCase {
    const char* label;
    std::function<void(std::unique_ptr<TestOwner>&, const RoutineHandle&)> stop;
};

TEST_F(RoutineTest, RoutineStoppedFromInsideFinishesItsStepAndNeverResumes) {
    const InsideStopCase cases[] = {
        {"by name", [](auto& o, const RoutineHandle&) { o->StopCoroutine("self"); }},
        {"by handle", [](auto& o, const RoutineHandle& h) { o->StopCoroutine(h); }},
        {"all", [](auto& o, const RoutineHandle&) { o->StopAllCoroutines(); }},
        {"owner hidden", [](auto& o, const RoutineHandle&) { o->SetOwnerActive(false); }},
        {"owner destroyed", [](auto& o, const RoutineHandle&) { o.reset(); }},
    };
    for (const InsideStopCase& c : cases) {
        SCOPED_TRACE(c.label);
        log.clear();
        auto target = std::make_unique<TestOwner>();
        bool gone = false;
        RoutineHandle handle;
        // Called in frame 1, when `handle` has been assigned, though the closure is made before
        // the start. Reading `gone` right after the stop tells whether the frame was destroyed
        // under the running body.
        const std::function<void()> stop = [&] {
            c.stop(target, handle);
            log.push_back(gone ? "frame gone inside the step" : "frame kept");
        };
        handle = target->StartCoroutine("self", StopsItself(log, gone, stop));
        Steps(1);
        EXPECT_TRUE(gone);
        EXPECT_FALSE(handle.IsRunning());
        Steps(2);
        EXPECT_THAT(log, ElementsAre("before stop", "frame kept", "after stop"));
    }
}

Routine StopsThenNests(Log& log, Owner& owner, const Clock& clock) {
    // Runs in the first step, inside the start call, so the scheduler has to know the routine by
    // name before StartCoroutine returns.
    owner.StopCoroutine("stopper");
    // Child logs as soon as it runs, so the empty log in the test shows that it never began.
    co_await Child(log, 1, clock);
    log.push_back("never");
}

TEST_F(RoutineTest, StoppedRoutineStartsNoNestedRoutine) {
    owner.StartCoroutine("stopper", StopsThenNests(log, owner, Time()));
    Steps(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutinesOfOneOwnerInterleaveFrameByFrameInStartOrder) {
    owner.StartCoroutine("a", Ticker(log, "a", 3, Time()));
    owner.StartCoroutine("b", Ticker(log, "b", 3, Time()));
    // Each pass gives both routines a single step, a before b as they were started.
    Steps(3);
    EXPECT_THAT(log, ElementsAre("a1@0", "b1@0", "a2@1", "b2@1", "a3@2", "b3@2"));
}

Routine Faulty(Log& log, bool firstStep) {
    log.push_back("faulty start");
    if (firstStep)
        throw std::runtime_error("kaput at once");
    co_await NextFrame();
    throw std::runtime_error("kaput later");
}

Routine ChildFails(Log& log, const Clock& clock) {
    // The child's exception is not rethrown here: it ends the child, and the parent resumes in the
    // same frame as after a normal end.
    co_await Faulty(log, false);
    log.push_back(At("parent goes on", clock));
}

TEST_F(RoutineTest, ExceptionIsReportedWithTheNameAndEndsThatRoutineOnly) {
    const RecordingLog logged;
    // The exception arises inside the start call but does not leave it: the caller still gets a
    // handle, to a routine that has ended.
    const RoutineHandle atOnce = owner.StartCoroutine("atOnce", Faulty(log, true));
    const RoutineHandle later = owner.StartCoroutine("later", Faulty(log, false));
    const RoutineHandle fine = owner.StartCoroutine("fine", Ticker(log, "f", 3, Time()));
    owner.StartCoroutine("parent", ChildFails(log, Time()));
    // The condition throws when first tested, in frame 1. That ends the routine without resuming
    // it, so this stays -1.
    std::int64_t badWaitResumedAt = -1;
    const RoutineHandle badWait = owner.StartCoroutine(
        "badWait", WaitOnce(WaitUntil([]() -> bool { throw std::logic_error("bad test"); }),
                            badWaitResumedAt, Time()));
    Steps(2);
    EXPECT_EQ(badWaitResumedAt, -1);
    for (const char* text :
         {"\"atOnce\"", "kaput at once", "\"later\"", "kaput later", "\"badWait\"", "bad test"})
        EXPECT_TRUE(logged.Has(LogLevel::Error, "RoutineScheduler", text));
    EXPECT_FALSE(atOnce.IsRunning());
    EXPECT_FALSE(later.IsRunning());
    EXPECT_FALSE(badWait.IsRunning());
    // Ticker waits once more after logging f3 in frame 2, so this routine has not ended yet.
    EXPECT_TRUE(fine.IsRunning());
    EXPECT_THAT(log, ElementsAre("faulty start", "faulty start", "f1@0", "faulty start", "f2@1",
                                 "parent goes on@1", "f3@2"));
}

TEST_F(RoutineTest, HandlesCompareByStart) {
    const RoutineHandle first = owner.StartCoroutine("x", Ticker(log, "x", 2, Time()));
    const RoutineHandle copy = first;
    // Same owner, same name and same body: only the separate start makes the two handles unequal.
    const RoutineHandle second = owner.StartCoroutine("x", Ticker(log, "y", 2, Time()));
    EXPECT_EQ(first, copy);
    EXPECT_NE(first, second);
    EXPECT_NE(first, RoutineHandle());
    EXPECT_EQ(RoutineHandle(), RoutineHandle());
    Steps(3);
    EXPECT_EQ(first, copy) << "still equal after the routine ended";
    EXPECT_NE(first, RoutineHandle());
}

// Keeps `held` alive in its frame.
Routine Holds([[maybe_unused]] std::shared_ptr<TestOwner> held, bool& gone) {
    FrameGuard guard(gone);
    // Never true, so the frame and its share of the owner last until the frame is destroyed from
    // outside, here by the end of the engine.
    co_await WaitUntil([] { return false; });
}

TEST(RoutineShutdown, EngineDestroysRemainingFramesAndOwnersTheyHold) {
    // Both flags stand outside the inner block because the frame guards write to them while the
    // engine is being destroyed.
    bool holderGone = false;
    bool heldGone = false;
    RoutineHandle survivor;
    TestOwner host;  // outlives the engine
    {
        Engine engine;
        // Declared after the engine, so it dies first. Forever writes to it only when resumed, and
        // its guard touches only the flag, so releasing the frame later does not reach the log.
        Log log;
        auto held = std::make_shared<TestOwner>();
        held->Invoke("pending", 100.0, [] {});
        held->StartCoroutine("own", Forever(heldGone, log, engine.GetClock()));
        survivor = host.StartCoroutine("holder", Holds(held, holderGone));
        // From here the holder's frame has the last reference. Destroying the engine destroys that
        // frame, which destroys the owner, whose own routine must then end while the engine is
        // being torn down.
        held.reset();
        engine.Step(0.25);
        EXPECT_FALSE(holderGone);
        EXPECT_TRUE(survivor.IsRunning());
    }
    EXPECT_TRUE(holderGone);
    EXPECT_TRUE(heldGone);
    // The handle outlives its engine and must still answer; host is destroyed later still, with no
    // engine left.
    EXPECT_FALSE(survivor.IsRunning());
}

}  // namespace
}  // namespace engine

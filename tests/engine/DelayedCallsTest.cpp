/*
 * Checks the calls that an Owner schedules by name against the engine's frame loop: when they run,
 * in what order, and what cancelling, throwing, bad arguments and the owner's death do to them.
 * The tests schedule through Invoke or InvokeRepeating, drive time by hand with Step, and compare
 * a log of labels and frame numbers with the expected one. Hand-worked cases cover single rules,
 * while a randomised scenario runs the engine beside ReferenceModel, a brute-force form of the
 * same rules, and requires identical logs. Where a call falls due exactly at a frame's end, the
 * times are multiples of 0.125, which doubles hold exactly, so rounding cannot shift it.
 */
#include "engine/DelayedCalls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Owner.h"
#include "support/RecordingLog.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Makes two of Owner's members public, so that a test can deactivate an owner or mark it destroyed
// while the C++ object is still in scope.
class TestOwner : public Owner {
  public:
    using Owner::MarkOwnerDestroyed;
    using Owner::SetOwnerActive;
};

class DelayedCallsTest : public ::testing::Test {
  protected:
    // Records "<label>@<frame>" so that both the order and the frame of each run show.
    std::function<void()> Record(std::string label) {
        // The frame is read when the call runs, not when it is scheduled; capturing the fixture by
        // pointer is what makes that possible.
        return [this, label] { log.push_back(label + "@" + std::to_string(Frame())); };
    }
    std::int64_t Frame() { return engine.GetClock().FrameCount(); }
    void Steps(int count, double dt = 0.25) {
        for (int i = 0; i < count; ++i)
            engine.Step(dt);
    }

    // Members are destroyed in reverse order, so the log goes first, then both owners, and the
    // engine last: the owners leave while their engine still exists.
    Engine engine;
    TestOwner owner;
    TestOwner other;
    std::vector<std::string> log;
};

// One row of the timing table. Frames count from 1 for the first Step of a fresh engine, so
// expectedFrame is also the number of steps needed.
struct DueCase {
    const char* label;
    double delay;
    double timeScale;
    double dt;
    std::int64_t expectedFrame;
};

TEST_F(DelayedCallsTest, CallRunsInTheFirstLaterFrameWhoseGameTimeReachesItsDue) {
    // At half speed a 0.25 s frame adds 0.125 s of game time, so a delay of 1.0 takes 8 frames.
    // With 5 s frames each one adds only a third of a second: 0.33, 0.67, then 1.0, which passes
    // 0.9 in frame 3.
    const DueCase cases[] = {
        {"zero delay: the next frame", 0.0, 1.0, 0.25, 1},
        {"negative delay counts as zero", -3.0, 1.0, 0.25, 1},
        {"zero delay with the game clock stopped", 0.0, 0.0, 0.25, 1},
        {"due exactly at the end of the first frame", 0.25, 1.0, 0.25, 1},
        {"just after the first frame", 0.375, 1.0, 0.25, 2},
        {"scaled time at half speed", 1.0, 0.5, 0.25, 8},
        {"a real stall is capped to a third of a second", 0.9, 1.0, 5.0, 3},
    };
    for (const DueCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new engine per row restarts the clock and the frame count. The owner is not told which
        // engine to use, so the row depends on its call landing in this one rather than in the
        // fixture's.
        Engine local;
        TestOwner target;
        local.GetClock().SetTimeScale(c.timeScale);
        // No frame has the number -1, so it stands for "has not run" both right after scheduling
        // and in the loop below.
        std::int64_t ranAt = -1;
        target.Invoke("due", c.delay, [&] { ranAt = local.GetClock().FrameCount(); });
        EXPECT_EQ(ranAt, -1) << "ran inside the scheduling call";
        // The bound of 12 lies above the largest expected frame, 8, so a call that is lost fails
        // the comparison with -1 instead of hanging the test.
        for (int i = 0; i < 12 && ranAt < 0; ++i)
            local.Step(c.dt);
        EXPECT_EQ(ranAt, c.expectedFrame);
    }
}

TEST_F(DelayedCallsTest, ZeroDelayScheduledWhileDispatchingWaitsForTheNextFrame) {
    owner.Invoke("outer", 0.0, [&] {
        log.push_back("outer@" + std::to_string(Frame()));
        owner.Invoke("inner", 0.0, Record("inner"));
        owner.Invoke("negative", -1.0, Record("negative"));
    });
    // With a step of 0 the game time stays at 0, so both inner calls are due by time the moment
    // they are scheduled. Only the rule that a call waits for a later frame holds them back;
    // without it, a call that reschedules itself with no delay would keep one dispatch going for
    // ever.
    Steps(1, 0.0);
    EXPECT_THAT(log, ElementsAre("outer@1"));
    Steps(1, 0.0);
    EXPECT_THAT(log, ElementsAre("outer@1", "inner@2", "negative@2"));
}

TEST_F(DelayedCallsTest, DueCallsRunInDueOrderThenInSchedulingOrder) {
    owner.Invoke("a", 0.5, Record("a"));
    owner.Invoke("b", 0.25, Record("b"));
    // Belongs to the other owner and sits between two calls with the same due time, which shows
    // that ties are settled by scheduling order across owners, not owner by owner.
    other.Invoke("c", 0.5, Record("c"));
    owner.Invoke("d", 0.5, Record("d"));
    owner.Invoke("e", 0.0, Record("e"));
    Steps(1, 0.25);
    Steps(1, 0.25);
    EXPECT_THAT(log, ElementsAre("e@1", "b@1", "a@2", "c@2", "d@2"));
}

TEST_F(DelayedCallsTest, ManyCallsInOneLongFrameRunSortedByDueThenSequence) {
    // Quantised delays make many ties; cancelling two thirds exercises the removal of stale
    // queue entries. Everything falls due within one frame.
    engine.GetClock().SetMaximumDeltaTime(10.0);
    // A fixed seed gives the same delays on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    struct Expected {
        double due;
        int seq;
    };
    std::vector<Expected> kept;
    std::vector<int> ran;
    for (int i = 0; i < 600; ++i) {
        // Delays run from 0 to 1.0 in steps of 0.125, so 600 calls share nine due times, all
        // inside the single 2 s frame.
        const double delay = static_cast<double>(rng() % 9) * 0.125;
        const std::string name = "c" + std::to_string(i);
        owner.Invoke(name, delay, [&ran, i] { ran.push_back(i); });
        // Names are unique here, so each cancel removes exactly one call. The survivors are 0, 3,
        // 6 and so on up to 597, 200 in all.
        if (i % 3 != 0)
            owner.CancelInvoke(name);
        else
            kept.push_back({delay, i});
    }
    EXPECT_EQ(engine.Invokes().PendingCount(), kept.size());
    // Survivors were collected in scheduling order, and a stable sort keeps that order among equal
    // dues, which is the tie rule under test. The delay can stand in for the due time because
    // everything was scheduled at time 0.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Expected& a, const Expected& b) { return a.due < b.due; });
    Steps(1, 2.0);
    std::vector<int> expected;
    for (const Expected& e : kept)
        expected.push_back(e.seq);
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(engine.Invokes().PendingCount(), 0u);
}

// What a run of a call does: derived from the call and how often it ran, so that the engine
// and the reference model below take identical decisions.
struct Action {
    // The numbering matters: ActionsFor casts 0, 1 and 2 to this type.
    enum Kind { Single, Repeating, Cancel } kind;
    std::string name;
    double delay;
    double interval;
};

// Seeds a new generator from the key, so equal keys with equal budgets give equal lists. The
// budget limits how many calls may be scheduled in total, since runs that schedule further runs
// could otherwise grow without end.
std::vector<Action> ActionsFor(std::uint64_t key, int& budget) {
    static constexpr double kDelays[] = {0.0, 0.125, 0.25, 0.375, 1.0, -0.5};
    static constexpr double kIntervals[] = {0.0, 0.125, 0.25, 0.5};
    std::mt19937_64 rng(key);
    std::vector<Action> actions;
    for (int count = static_cast<int>(rng() % 3); count > 0; --count) {
        // A quarter of the draws cancel, three sixteenths repeat and the rest are single calls.
        // The second number is drawn only when the first did not choose a cancel.
        const auto kind = static_cast<Action::Kind>(rng() % 4 == 0 ? 2 : rng() % 4 == 0 ? 1 : 0);
        // Cancels cost nothing. Once the budget is spent, the first action that would schedule
        // ends the list, including cancels that might have followed it.
        if (kind != Action::Cancel && budget-- <= 0)
            break;
        // Braces evaluate left to right, which fixes the order of the three draws. Only six names
        // exist, so duplicates are common and one cancel can hit several calls.
        actions.push_back(
            {kind, "n" + std::to_string(rng() % 6), kDelays[rng() % 6], kIntervals[rng() % 4]});
    }
    return actions;
}

// Brute force: every frame, the earliest (due, seq) among pending calls that are due and
// were armed before this frame runs next.
class ReferenceModel {
  public:
    using Log = std::vector<std::pair<std::int64_t, int>>;

    // Cancelling erases every pending call of that name, including a repeating one that is running
    // at the moment. Scheduling clamps negative times to zero and stamps the current frame: a
    // delay of -0.5 given at time 0.5 in frame 3 is due at 0.5 but cannot run before frame 4.
    void Perform(const Action& action) {
        if (action.kind == Action::Cancel) {
            std::erase_if(pending_, [&](const Pending& p) { return p.name == action.name; });
            return;
        }
        pending_.push_back({nextId_++, action.name, now_ + std::max(0.0, action.delay), nextSeq_++,
                            action.kind == Action::Repeating, std::max(0.0, action.interval),
                            frame_});
    }

    void Step(double dt) {
        ++frame_;
        now_ += dt;
        // Searches afresh after each run, because a run may add or erase calls. The loop ends
        // since anything armed in this frame is excluded from it.
        for (;;) {
            auto next = pending_.end();
            for (auto it = pending_.begin(); it != pending_.end(); ++it) {
                if (it->due <= now_ && it->armedFrame < frame_ &&
                    (next == pending_.end() || it->due < next->due ||
                     (it->due == next->due && it->seq < next->seq)))
                    next = it;
            }
            if (next == pending_.end())
                return;
            // A copy is needed: the erase below and the actions of the run can both invalidate the
            // iterator.
            const Pending call = *next;
            // A single call leaves before its actions are performed, whereas a repeating one stays
            // so that those actions can cancel it.
            if (!call.repeating)
                pending_.erase(next);
            log.emplace_back(frame_, call.id);
            for (const Action& action : ActionsFor(Key(call.id), budget_))
                Perform(action);
            // Looked up by sequence number because names are shared. If it is gone, the run
            // cancelled its own call and nothing is re-armed.
            const auto still = std::find_if(pending_.begin(), pending_.end(),
                                            [&](const Pending& p) { return p.seq == call.seq; });
            if (call.repeating && still != pending_.end()) {
                // Due 0.5 with interval 0.25 gives 0.75 when the frame ended at 0.5. If it ended
                // at 1.0, then 0.75 is already past and the next due becomes 1.25. The fresh
                // sequence number places the call behind those that its own run scheduled for the
                // same time.
                double due = call.due + call.interval;
                if (!(due > now_))
                    due = now_ + call.interval;
                *still = {call.id, call.name, due, nextSeq_++, true, call.interval, frame_};
            }
        }
    }

    // Gives each run of each call its own key: the third run of call 2 uses 2 * 7919 + 2 = 15840.
    // The engine's side of the comparison repeats this formula, so the two must change together.
    std::uint64_t Key(int id) { return static_cast<std::uint64_t>(id) * 7919 + runs_[id]++; }

    Log log;

  private:
    struct Pending {
        int id;
        std::string name;
        double due;
        std::uint64_t seq;
        bool repeating;
        double interval;
        std::int64_t armedFrame;
    };
    std::vector<Pending> pending_;
    std::map<int, int> runs_;
    std::uint64_t nextSeq_ = 0;
    std::int64_t frame_ = 0;
    double now_ = 0.0;
    int nextId_ = 0;
    // Must equal the starting budget in the test that uses this model, or the two sides stop
    // scheduling at different points.
    int budget_ = 400;
};

TEST_F(DelayedCallsTest, MatchesAReferenceModelWhileCallsScheduleAndCancel) {
    ReferenceModel model;
    ReferenceModel::Log real;
    std::map<int, int> runs;
    int budget = 400;
    int nextId = 0;
    // A std::function, because a run performs further actions through this same callable. The runs
    // refer to locals of this test, so no frame may be stepped once it has returned.
    std::function<void(const Action&)> perform = [&](const Action& action) {
        if (action.kind == Action::Cancel) {
            owner.CancelInvoke(action.name);
            return;
        }
        // Cancels return before this, as in the model, so both sides number the same calls alike.
        const int id = nextId++;
        auto run = [&, id] {
            real.emplace_back(Frame(), id);
            for (const Action& next :
                 ActionsFor(static_cast<std::uint64_t>(id) * 7919 + runs[id]++, budget))
                perform(next);
        };
        if (action.kind == Action::Single)
            owner.Invoke(action.name, action.delay, run);
        else
            owner.InvokeRepeating(action.name, action.delay, action.interval, run);
    };
    // Seeding draws on its own budget: 40 seeds give at most 80 actions, so it is not exhausted
    // and the 400 for runs stay untouched on both sides.
    int seedBudget = 1000;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        for (const Action& action : ActionsFor(seed * 104729, seedBudget)) {
            perform(action);
            model.Perform(action);
        }
    }
    engine.GetClock().SetMaximumDeltaTime(10.0);  // the model knows no per-frame cap
    // Includes a frame in which time stands still, and one of 0.375 s, which is longer than the
    // clock's default cap.
    const double steps[] = {0.125, 0.25, 0.0, 0.125, 0.375};
    for (int frame = 0; frame < 60; ++frame) {
        const double dt = steps[frame % 5];
        engine.Step(dt);
        model.Step(dt);
    }
    ASSERT_GT(model.log.size(), 200u) << "the scenario should exercise many calls";
    EXPECT_EQ(real, model.log);
}

TEST_F(DelayedCallsTest, CancellingDuringDispatchKeepsCancelledCallsFromRunning) {
    // Self: a repeating call that cancels itself runs once and is no longer pending inside.
    bool pendingAfterSelfCancel = true;
    owner.InvokeRepeating("self", 0.0, 0.25, [&] {
        log.push_back("self@" + std::to_string(Frame()));
        owner.CancelInvoke("self");
        pendingAfterSelfCancel = owner.IsInvoking("self");
    });
    // A later call due in the same dispatch, cancelled by an earlier one.
    owner.Invoke("canceller", 0.0, [&] {
        log.push_back("canceller@" + std::to_string(Frame()));
        other.CancelInvoke("victim");
    });
    other.Invoke("victim", 0.0, Record("victim"));
    // By name: a single and a repeating call sharing the name, both due this frame.
    owner.Invoke("byName", 0.0, [&] {
        log.push_back("byName@" + std::to_string(Frame()));
        other.CancelInvoke("tick");
    });
    other.InvokeRepeating("tick", 0.0, 0.25, Record("tick"));
    other.Invoke("tick", 0.0, Record("tick"));
    other.Invoke("untouched", 0.0, Record("untouched"));

    // Three frames rather than one, so that a repeating call which survived its cancel would show
    // up in the second or third.
    Steps(3);
    EXPECT_THAT(log, ElementsAre("self@1", "canceller@1", "byName@1", "untouched@1"));
    EXPECT_FALSE(pendingAfterSelfCancel);
    EXPECT_EQ(engine.Invokes().PendingCount(), 0u);
}

TEST_F(DelayedCallsTest, CancelReachesOnlyThatOwnerAndName) {
    owner.Invoke("x", 0.25, Record("owner.x"));
    owner.InvokeRepeating("x", 0.25, 0.25, Record("owner.x.repeating"));
    owner.Invoke("y", 0.25, Record("owner.y"));
    other.Invoke("x", 0.25, Record("other.x"));
    // Takes both the single and the repeating call named "x", but leaves the other owner's "x"
    // alone.
    owner.CancelInvoke("x");
    Steps(1);
    EXPECT_THAT(log, ElementsAre("owner.y@1", "other.x@1"));

    log.clear();
    owner.Invoke("y", 0.25, Record("owner.y"));
    owner.InvokeRepeating("z", 0.25, 0.25, Record("owner.z"));
    other.Invoke("y", 0.25, Record("other.y"));
    owner.CancelInvoke();
    // Time is 0.25 when these are scheduled, so they fall due in frame 2; a surviving "z" would be
    // logged there and again in frame 3.
    Steps(2);
    EXPECT_THAT(log, ElementsAre("other.y@2"));
}

TEST_F(DelayedCallsTest, RepeatingCallKeepsItsCadenceAndFiresOncePerLongFrame) {
    engine.GetClock().SetMaximumDeltaTime(10.0);
    std::vector<double> times;
    owner.InvokeRepeating("beat", 0.5, 0.25, [&] { times.push_back(engine.GetClock().Time()); });
    Steps(8, 0.125);  // up to t = 1.0
    EXPECT_THAT(times, ElementsAre(0.5, 0.75, 1.0));

    // A 2-second frame: one fire, and the next due is re-based to now + interval.
    times.clear();
    Steps(1, 2.0);  // t = 3.0
    EXPECT_THAT(times, ElementsAre(3.0));
    Steps(1, 0.125);  // 3.125: not yet
    Steps(1, 0.125);  // 3.25
    EXPECT_THAT(times, ElementsAre(3.0, 3.25));

    // A frame that ends less than an interval late keeps the cadence (no drift).
    times.clear();
    Steps(1, 0.375);  // 3.625 fires the 3.5 one; next stays 3.75
    Steps(1, 0.125);  // 3.75
    EXPECT_THAT(times, ElementsAre(3.625, 3.75));
}

TEST_F(DelayedCallsTest, RepeatingCallWithoutIntervalRunsOnceEveryFrame) {
    const double intervals[] = {0.0, -1.0};
    for (const double interval : intervals) {
        SCOPED_TRACE(interval);
        log.clear();
        owner.InvokeRepeating("each", 0.0, interval, Record("each"));
        Steps(1, 0.25);
        // The clamped interval of zero makes the next due equal to the current time, so the call
        // is due again without any time passing.
        Steps(1, 0.0);  // even when game time stands still
        Steps(1, 0.25);
        EXPECT_EQ(log.size(), 3u);
        // Otherwise the first interval's call would go on logging and double the count in the
        // second pass.
        owner.CancelInvoke("each");
    }
}

TEST_F(DelayedCallsTest, IsInvokingFollowsPendingCalls) {
    EXPECT_FALSE(owner.IsInvoking("once"));
    // A single call no longer counts as pending while it runs; the repeating one further down
    // still does.
    owner.Invoke("once", 0.5, [&] {
        log.push_back(owner.IsInvoking("once") ? "inside: pending" : "inside: not pending");
    });
    owner.Invoke("twice", 0.25, [] {});
    owner.Invoke("twice", 0.5, [] {});
    EXPECT_TRUE(owner.IsInvoking("once"));
    EXPECT_FALSE(other.IsInvoking("once"));

    Steps(1);  // the first "twice" ran, the second one is still pending
    EXPECT_TRUE(owner.IsInvoking("twice"));
    Steps(1);
    EXPECT_THAT(log, ElementsAre("inside: not pending"));
    EXPECT_FALSE(owner.IsInvoking("once"));
    EXPECT_FALSE(owner.IsInvoking("twice"));

    bool insideRepeating = false;
    owner.InvokeRepeating("loop", 0.0, 1.0, [&] { insideRepeating = owner.IsInvoking("loop"); });
    Steps(1);
    EXPECT_TRUE(insideRepeating);
    EXPECT_TRUE(owner.IsInvoking("loop"));
    owner.CancelInvoke("loop");
    EXPECT_FALSE(owner.IsInvoking("loop"));
}

TEST_F(DelayedCallsTest, SchedulingAPendingNameAddsASecondCall) {
    owner.Invoke("same", 0.25, Record("first"));
    owner.Invoke("same", 0.25, Record("second"));
    EXPECT_EQ(engine.Invokes().PendingCount(), 2u);
    Steps(1);
    EXPECT_THAT(log, ElementsAre("first@1", "second@1"));
}

TEST_F(DelayedCallsTest, CallsKeepRunningWhileTheOwnerIsInactive) {
    owner.InvokeRepeating("tick", 0.25, 0.25, Record("tick"));
    owner.SetOwnerActive(false);
    Steps(2);
    // Due at 0.5, the current time, while the next tick is due at 0.75. Both run in frame 3, with
    // this one first.
    owner.Invoke("scheduledWhileInactive", 0.0, Record("later"));
    Steps(1);
    EXPECT_THAT(log, ElementsAre("tick@1", "tick@2", "later@3", "tick@3"));
}

TEST_F(DelayedCallsTest, CallsDieWithTheirOwner) {
    auto doomed = std::make_unique<TestOwner>();
    doomed->Invoke("single", 0.25, Record("single"));
    doomed->InvokeRepeating("repeating", 0.25, 0.25, Record("repeating"));
    other.Invoke("survivor", 0.25, Record("survivor"));
    doomed.reset();
    EXPECT_EQ(engine.Invokes().PendingCount(), 1u);

    owner.Invoke("marked", 0.25, Record("marked"));
    // Drops what is pending and refuses what comes later, although the owner object itself lives
    // on.
    owner.MarkOwnerDestroyed();
    EXPECT_FALSE(owner.IsInvoking("marked"));
    owner.Invoke("afterDestruction", 0.0, Record("afterDestruction"));
    Steps(2);
    EXPECT_THAT(log, ElementsAre("survivor@1"));
}

TEST_F(DelayedCallsTest, OwnerDestroyedInsideItsOwnCallDropsItsOtherCalls) {
    auto doomed = std::make_unique<TestOwner>();
    auto capture = std::make_shared<std::string>("still here");
    // The owner is captured by reference and destroyed from inside its own callable. The shared
    // string is captured by value, so its use count later tells whether that callable was freed.
    doomed->InvokeRepeating("destroyer", 0.25, 0.25, [&, capture] {
        doomed.reset();
        // The running call's own captures stay valid until it returns.
        log.push_back(*capture);
    });
    doomed->Invoke("sameFrame", 0.25, Record("sameFrame"));
    other.Invoke("otherOwner", 0.25, Record("otherOwner"));
    // The extra frames would reveal a repeating call that was re-armed after its owner had gone.
    Steps(3);
    EXPECT_THAT(log, ElementsAre("still here", "otherOwner@1"));
    EXPECT_EQ(capture.use_count(), 1) << "the finished call was not released";
}

TEST_F(DelayedCallsTest, CallThatThrowsIsReportedByNameAndOthersGoOn) {
    owner.InvokeRepeating("faulty", 0.25, 0.25, [&] {
        log.push_back("faulty@" + std::to_string(Frame()));
        throw std::runtime_error("boom");
    });
    owner.Invoke("next", 0.25, Record("next"));
    const RecordingLog logged;
    // The second frame shows that throwing does not end a repeating call.
    Steps(2);
    EXPECT_TRUE(logged.Has(LogLevel::Error, "DelayedCalls", "\"faulty\" threw: boom"));
    EXPECT_THAT(log, ElementsAre("faulty@1", "next@1", "faulty@2"));
}

TEST_F(DelayedCallsTest, BadArgumentsAreRefusedWithAMessage) {
    // Every ordered comparison with NaN is false, so a NaN due time could neither be reached nor
    // be sorted among other calls.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RecordingLog logged;
    owner.Invoke("empty", 0.0, nullptr);
    owner.Invoke("nanDelay", nan, Record("nanDelay"));
    owner.InvokeRepeating("nanInterval", 0.0, nan, Record("nanInterval"));
    for (const char* name : {"\"empty\"", "\"nanDelay\"", "\"nanInterval\""})
        EXPECT_TRUE(logged.Has(LogLevel::Warning, "DelayedCalls", name));
    EXPECT_EQ(engine.Invokes().PendingCount(), 0u);
    Steps(2);
    EXPECT_TRUE(log.empty());
}

TEST(DelayedCallsWithoutEngine, CallsAreIgnoredWithoutCrashing) {
    Owner owner;
    bool ran = false;
    owner.Invoke("nowhere", 0.0, [&] { ran = true; });
    owner.InvokeRepeating("nowhere", 0.0, 1.0, [&] { ran = true; });
    EXPECT_FALSE(owner.IsInvoking("nowhere"));
    owner.CancelInvoke("nowhere");
    owner.CancelInvoke();
    // Created only after the calls were made, to show that they were dropped and not kept for the
    // next engine.
    Engine engine;
    engine.Step(0.25);
    EXPECT_FALSE(ran);
}

TEST(DelayedCallsShutdown, CallablesOwningOwnersAreReleasedSafely) {
    // The last reference to an owner lives in its own pending call; releasing it during the
    // engine's shutdown must not reach services that are already gone.
    bool destroyed = false;
    struct Tracked : Owner {
        explicit Tracked(bool& flag) : flag_(flag) {}
        ~Tracked() override { flag_ = true; }
        bool& flag_;
    };
    {
        Engine engine;
        auto self = std::make_shared<Tracked>(destroyed);
        // Forms the ownership loop: the pending call holds the owner, and its delay of 100 s keeps
        // it from running before the engine goes.
        self->Invoke("keepAlive", 100.0, [self] {});
        // Leaves the dying owner with a second call still queued at shutdown.
        self->InvokeRepeating("alsoPending", 100.0, 1.0, [] {});
        self.reset();
        engine.Step(0.25);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace engine

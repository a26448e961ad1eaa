/*
 * Drives tweens through an Engine with chosen frame lengths and checks the values, callback order
 * and handle states that result. The fixture's helpers bind a tween to a Prop through a getter and
 * a setter, and each engine step then advances the clock and the animations, so expected values
 * follow from summed step times. Most tests create, step, then compare; others pause, kill,
 * complete or drop an animation between steps or from inside a callback. The lifetime tests at the
 * end build a TweenManager on a ManualClock, without an Engine. Setters and callbacks capture
 * locals by reference, so no step may run an animation whose locals have gone out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/OwnerLife.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "support/RecordingLog.h"

namespace engine {
namespace {

// A float property that counts its writes, so "nothing moved" is observable even when the
// written value would equal the old one.
struct Prop {
    // Tests also assign this directly to act as outside code moving the property. Such an
    // assignment bypasses Set and leaves writes unchanged, so writes counts only what came through
    // a setter.
    float value = 0.0f;
    int writes = 0;
    void Set(float v) {
        value = v;
        ++writes;
    }
};

// GoogleTest builds a new fixture for each test, so every test starts with its own engine and no
// animations left from another. That is why tests can compare ActiveCount and KillAll results with
// exact numbers.
class TweenTest : public ::testing::Test {
  protected:
    // Most steps here are longer than the clock's default cap of a third of a second; the
    // cap's own effect is tested with it restored.
    TweenTest() { engine.GetClock().SetMaximumDeltaTime(10.0); }

    // Both lambdas hold a reference to p, so p has to live as long as the animation can still be
    // stepped. The curve stays at the default, which matters for any value checked before the end.
    Tween Animate(Prop& p, float end, double duration) {
        return tweens.To([&p] { return p.value; }, [&p](float v) { p.Set(v); }, end, duration);
    }
    // A linear curve makes expected values plain proportions: from 0 to 10 over 1 s, a step of
    // 0.25 gives 2.5.
    Tween Linear(Prop& p, float end, double duration) {
        return Animate(p, end, duration).SetEase(Ease::Linear);
    }
    // Runs separate frames, not one long one: Run(2, 0.5) gives two advances and up to two writes,
    // where Step(1.0) gives a single advance.
    void Run(int frames, double dt) {
        for (int i = 0; i < frames; ++i)
            engine.Step(dt);
    }

    Engine engine;
    // Members initialise in declaration order and this initialiser calls into engine, so it must
    // stay below engine.
    TweenManager& tweens = engine.Tweens();
};

TEST_F(TweenTest, NothingMovesDuringTheDelayAndTheStartIsReadAfterIt) {
    Prop p;
    int starts = 0;
    const Tween t = Linear(p, 10.0f, 1.0).SetDelay(0.5).OnStart([&] { ++starts; });
    engine.Step(0.25);
    EXPECT_EQ(p.writes, 0);
    // A direct assignment, so the write count stays 0 while the start value changes. If the start
    // were read at creation, the animation would run from 0 and the checks below would see 0 and
    // then 5, not 4 and 7.
    p.value = 4.0f;  // moved by someone else while the animation waits
    engine.Step(0.25);
    // The delay ran out exactly: started from 4 with no time left over.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(p.writes, 1);
    EXPECT_FLOAT_EQ(p.value, 4.0f);
    EXPECT_DOUBLE_EQ(t.ElapsedDelay(), 0.5);
    // Half of the way from 4 to 10: 4 + 6 * 0.5 = 7.
    engine.Step(0.5);
    EXPECT_FLOAT_EQ(p.value, 7.0f);
    EXPECT_EQ(starts, 1);

    // Time left over in the step where the delay runs out carries into the animation.
    Prop q;
    const Tween u = Linear(q, 10.0f, 1.0).SetDelay(0.125);
    // The delay takes 0.125 of this 0.25 step; the other 0.125 s moves q by 10 * 0.125 = 1.25.
    // These fractions are exact in binary, so the elapsed times compare without rounding trouble.
    engine.Step(0.25);
    EXPECT_FLOAT_EQ(q.value, 1.25f);
    EXPECT_DOUBLE_EQ(u.Elapsed(), 0.125);
}

TEST_F(TweenTest, WithoutAnEaseTheCurveIsOutQuad) {
    Prop p;
    Animate(p, 8.0f, 1.0);
    engine.Step(0.5);
    // OutQuad at half time is 1 - (1 - 0.5)^2 = 0.75, and 8 * 0.75 = 6. A linear curve would give
    // 4.
    EXPECT_FLOAT_EQ(p.value, 6.0f);
}

TEST_F(TweenTest, ZeroDurationWritesTheEndAndCompletesAtTheFirstAdvance) {
    Prop p;
    int completions = 0;
    // The check inside the callback proves the end value is written before the completion runs,
    // not just by the end of the frame.
    Animate(p, 3.0f, 0.0).OnComplete([&] {
        EXPECT_FLOAT_EQ(p.value, 3.0f);
        ++completions;
    });
    EXPECT_EQ(p.writes, 0);  // not inside the creating call
    engine.Step(0.0);        // even a frame of no time
    EXPECT_EQ(p.writes, 1);
    EXPECT_EQ(completions, 1);
    engine.Step(0.1);
    EXPECT_EQ(p.writes, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, CreatedDuringAFrameFirstMovesInTheNextOne) {
    Prop early;
    Prop fromCallback;
    Prop between;
    bool created = false;
    // The hook runs in every frame, so the flag limits it to one creation. Without it the second
    // step would start another animation on the same property.
    const auto hook = engine.AddPhaseHook(FramePhase::Update, [&] {
        if (created)
            return;
        created = true;
        Linear(early, 10.0f, 1.0);
    });
    // An animation started by another one's step, within the animation phase itself.
    Prop host;
    // The write comes before OnUpdate, so host.writes is already 1 in the first callback and 2 in
    // the second. The condition therefore creates the animation in the first frame only.
    Linear(host, 1.0f, 10.0).OnUpdate([&] {
        if (fromCallback.writes == 0 && host.writes == 1)
            Linear(fromCallback, 10.0f, 1.0);
    });
    engine.Step(0.1);
    EXPECT_EQ(early.writes, 0);
    EXPECT_EQ(fromCallback.writes, 0);
    // Created between frames, so the next step is its first. All three end at 10 * 0.1 = 1; one
    // that had also advanced in its creating frame would stand at 2.
    Linear(between, 10.0f, 1.0);
    engine.Step(0.1);
    // One step of 0.1 each, not two.
    EXPECT_FLOAT_EQ(early.value, 1.0f);
    EXPECT_FLOAT_EQ(fromCallback.value, 1.0f);
    EXPECT_FLOAT_EQ(between.value, 1.0f);
}

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    Ease ease;
    // The length of this list also sets how many steps the case runs, so a finite case needs
    // exactly two entries per cycle.
    std::vector<float> values;  // after each step of 0.5 s, cycles of 1 s from 0 to 10
    bool completesAfterLast;
};

// At an inner cycle boundary a restart already shows the next cycle's start: 0 at 1 s, not 10.
// Only the last cycle rests on its end value. A yoyo shows 10 at that boundary because its next
// cycle begins there, and an incremental loop goes on from 10 to 20.
TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    const std::vector<LoopCase> cases = {
        {"restart twice", LoopType::Restart, 2, Ease::Linear, {5, 0, 5, 10}, true},
        {"yoyo twice ends at the start", LoopType::Yoyo, 2, Ease::Linear, {5, 10, 5, 0}, true},
        {"yoyo three times", LoopType::Yoyo, 3, Ease::Linear, {5, 10, 5, 0, 5, 10}, true},
        {"incremental adds the change",
         LoopType::Incremental,
         3,
         Ease::Linear,
         {5, 10, 15, 20, 25, 30},
         true},
        {"endless restart", LoopType::Restart, -1, Ease::Linear, {5, 0, 5, 0, 5, 0, 5}, false},
        {"endless yoyo", LoopType::Yoyo, -1, Ease::Linear, {5, 10, 5, 0, 5, 10, 5, 0}, false},
        {"endless incremental",
         LoopType::Incremental,
         -1,
         Ease::Linear,
         {5, 10, 15, 20, 25},
         false},
        // The way back replays the forward run in reverse: OutQuad is fast near the start
        // value on the way out (7.5 at the half) and slow near it on the way back.
        {"yoyo eased", LoopType::Yoyo, 2, Ease::OutQuad, {7.5f, 10, 7.5f, 0}, true},
        {"zero and one loop both mean once", LoopType::Restart, 0, Ease::Linear, {5, 10}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prop p;
        int completions = 0;
        const Tween t = Animate(p, 10.0f, 1.0).SetEase(c.ease).SetLoops(c.loops, c.type);
        t.OnComplete([&] { ++completions; });
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            engine.Step(0.5);
            EXPECT_NEAR(p.value, c.values[i], 1e-5f) << "step " << i + 1;
            // Completion belongs to the whole run, not to each cycle, so it must still be absent
            // at every step before the last.
            if (i + 1 < c.values.size()) {
                EXPECT_EQ(completions, 0) << "step " << i + 1;
            }
        }
        EXPECT_EQ(completions, c.completesAfterLast ? 1 : 0);
        EXPECT_EQ(t.IsActive(), !c.completesAfterLast);
        // Endless cases are still active here and hold references to this iteration's p and
        // completions. Without the kill, the next iteration's steps would write through dead
        // references. On the finished cases the call does nothing.
        t.Kill();
    }
}

TEST_F(TweenTest, EndlessYoyoKeepsGoingAndCountsItsCycles) {
    Prop p;
    bool completed = false;
    const Tween t =
        Linear(p, 2.0f, 0.5).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
    Run(1000, 0.25);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(completed);
    // 1000 steps of 0.25 s make 250 s, or 500 cycles of 0.5 s. An even number of yoyo cycles ends
    // back at the start, hence the value 0.
    EXPECT_EQ(t.CompletedLoops(), 500);
    EXPECT_FLOAT_EQ(p.value, 0.0f);
    // An endless animation has no final value: Complete does nothing, Kill(true) just kills.
    t.Complete();
    EXPECT_TRUE(t.IsActive());
    t.Kill(true);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, ALongFrameCrossesSeveralCyclesAtOnce) {
    Prop p;
    Linear(p, 10.0f, 1.0).SetLoops(4, LoopType::Incremental);
    // 2.5 s is two full cycles worth 20 plus half of the third worth 5, which gives 25.
    engine.Step(2.5);
    EXPECT_FLOAT_EQ(p.value, 25.0f);
    // Brings the total to 7.5 s, past the 4 s length. The surplus is dropped and the value stops
    // at 4 * 10 = 40.
    engine.Step(5.0);
    EXPECT_FLOAT_EQ(p.value, 40.0f);
}

struct KillCase {
    const char* name;
    // The expectations inside these functions check the returned count, which is 1 because each
    // iteration has one live animation.
    std::function<void(TweenManager&, const Tween&)> kill;
};

// The animation carries an int id and a text id at once. Setting the second does not replace the
// first, since killing by either one finds it.
TEST_F(TweenTest, KillingByHandleOrIdSkipsTheCompletion) {
    const std::vector<KillCase> cases = {
        {"handle", [](TweenManager&, const Tween& t) { t.Kill(); }},
        {"int id", [](TweenManager& m, const Tween&) { EXPECT_EQ(m.Kill(360), 1); }},
        {"text id", [](TweenManager& m, const Tween&) { EXPECT_EQ(m.Kill("FunR"), 1); }},
        {"all", [](TweenManager& m, const Tween&) { EXPECT_EQ(m.KillAll(), 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prop p;
        bool completed = false;
        const Tween t =
            Linear(p, 10.0f, 1.0).SetId(360).SetId("FunR").OnComplete([&] { completed = true; });
        engine.Step(0.5);
        c.kill(tweens, t);
        EXPECT_FALSE(t.IsActive());
        Run(3, 0.5);
        EXPECT_FLOAT_EQ(p.value, 5.0f);
        EXPECT_FALSE(completed);
        // The dead handle is inert.
        t.Play();
        t.Complete();
        // Attaching a completion to a dead handle must not bring it back: after 1.5 s more there
        // is still the single write from before the kill.
        t.SetEase(Ease::InBack).SetLoops(3).OnComplete([&] { completed = true; });
        Run(3, 0.5);
        EXPECT_EQ(p.writes, 1);
        EXPECT_FALSE(completed);
    }
}

// The number 7 and the text "7" name different animations. Pausing 7 holds a while b moves, then
// killing "7" stops b at 5 while a is released and catches up to 5.
TEST_F(TweenTest, IntAndTextIdsAreSeparate) {
    Prop a;
    Prop b;
    Linear(a, 10.0f, 1.0).SetId(7);
    Linear(b, 10.0f, 1.0).SetId("7");
    EXPECT_EQ(tweens.Kill("x"), 0);
    EXPECT_EQ(tweens.Kill(""), 0);
    EXPECT_EQ(tweens.Kill(8), 0);
    EXPECT_EQ(tweens.Pause(7), 1);
    engine.Step(0.5);
    EXPECT_EQ(a.writes, 0);
    EXPECT_FLOAT_EQ(b.value, 5.0f);
    EXPECT_EQ(tweens.Kill("7"), 1);
    EXPECT_EQ(tweens.Play(7), 1);
    engine.Step(0.5);
    EXPECT_FLOAT_EQ(a.value, 5.0f);
    EXPECT_FLOAT_EQ(b.value, 5.0f);
}

TEST_F(TweenTest, KillWithCompletionLandsOnTheFinalValue) {
    Prop p;
    std::vector<std::string> log;
    Linear(p, 10.0f, 1.0)
        .SetId("k")
        .SetLoops(3, LoopType::Incremental)
        .OnUpdate([&] { log.push_back("update " + std::to_string(p.value)); })
        .OnComplete([&] { log.push_back("complete " + std::to_string(p.value)); });
    engine.Step(0.5);
    // The jump goes straight to the end of all three cycles, 3 * 10 = 30, rather than the end of
    // the current one. It yields one update, not one per skipped cycle, and then the completion.
    EXPECT_EQ(tweens.Kill("k", true), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"update 5.000000", "update 30.000000",
                                             "complete 30.000000"}));
}

TEST_F(TweenTest, PausedAnimationsHoldStillIncludingTheirDelay) {
    Prop p;
    const Tween t = Linear(p, 10.0f, 1.0).SetDelay(0.5).SetId(1);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    // Two seconds pass, four times the delay, yet the delay counter stays at 0. Otherwise the step
    // after Play would not be spent on the delay.
    Run(4, 0.5);
    EXPECT_DOUBLE_EQ(t.ElapsedDelay(), 0.0);
    t.Play();
    EXPECT_TRUE(t.IsPlaying());
    engine.Step(0.5);  // the delay
    engine.Step(0.25);
    EXPECT_FLOAT_EQ(p.value, 2.5f);
    tweens.Pause(1);
    Run(2, 0.5);
    EXPECT_FLOAT_EQ(p.value, 2.5f);
    tweens.Play(1);
    engine.Step(0.25);
    EXPECT_FLOAT_EQ(p.value, 5.0f);  // resumes where it stood, no jump
}

TEST_F(TweenTest, ADestroyedTargetDropsItsAnimationsWithoutCompletion) {
    auto life = std::make_shared<OwnerLife>();
    Prop running;
    Prop paused;
    bool completed = false;
    const Tween a =
        Linear(running, 10.0f, 1.0).SetTarget(life).OnComplete([&] { completed = true; });
    const Tween b =
        Linear(paused, 10.0f, 1.0).SetTarget(life).OnComplete([&] { completed = true; });
    engine.Step(0.5);
    b.Pause();
    // Clearing the flag is enough: both handles report inactive at once, with no step between. The
    // paused one is dropped as well, although it would not have advanced.
    life->alive = false;
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    b.Play();
    a.Complete();  // a dropped animation cannot be completed any more
    Run(3, 0.5);
    EXPECT_EQ(running.writes, 1);
    EXPECT_EQ(paused.writes, 1);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    // Destroyed by its own final write: neither OnUpdate nor the completion follows.
    auto doomed = std::make_shared<OwnerLife>();
    bool updated = false;
    // The setter clears the life when the value reaches 1, which happens on the only step because
    // step and duration are both 0.5 s. The life must therefore be looked at again after the
    // write, not just before the advance.
    tweens.Float(0.0f, 1.0f, 0.5, [&](float v) { doomed->alive = v < 1.0f; })
        .SetTarget(doomed)
        .OnUpdate([&] { updated = true; })
        .OnComplete([&] { completed = true; });
    engine.Step(0.5);
    EXPECT_FALSE(updated);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, AHiddenTargetKeepsItsAnimationsRunningToCompletion) {
    auto life = std::make_shared<OwnerLife>();
    // Only alive decides whether an animation is dropped; active being false neither pauses nor
    // ends it.
    life->active = false;
    Prop p;
    bool completed = false;
    Linear(p, 10.0f, 1.0).SetTarget(life).OnComplete([&] { completed = true; });
    Run(2, 0.5);
    EXPECT_FLOAT_EQ(p.value, 10.0f);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, TargetWideControlReachesOnlyThatTarget) {
    auto mine = std::make_shared<OwnerLife>();
    auto other = std::make_shared<OwnerLife>();
    Prop a;
    Prop b;
    Prop c;
    Linear(a, 10.0f, 1.0).SetTarget(mine);
    Linear(b, 10.0f, 1.0).SetTarget(mine);
    Linear(c, 10.0f, 1.0).SetTarget(other);
    EXPECT_EQ(tweens.PauseAll(mine), 2);
    // A null target matches nothing rather than everything: c is running here and still moves in
    // the next step.
    EXPECT_EQ(tweens.PauseAll(nullptr), 0);
    engine.Step(0.5);
    EXPECT_EQ(a.writes + b.writes, 0);
    EXPECT_FLOAT_EQ(c.value, 5.0f);
    EXPECT_EQ(tweens.PlayAll(mine), 2);
    engine.Step(0.5);
    EXPECT_FLOAT_EQ(a.value, 5.0f);
    // a and b sat out the first step, so they are only half done and both still count. c had both
    // steps and reached its 1 s.
    EXPECT_EQ(tweens.KillAll(mine), 2);
    EXPECT_EQ(tweens.KillAll(nullptr), 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);  // c completed on that step
}

TEST_F(TweenTest, ScaledAndRealTimeAnimations) {
    Clock& clock = engine.GetClock();
    clock.SetMaximumDeltaTime(1.0 / 3.0);
    clock.SetTimeScale(0.5);
    Prop scaled;
    Prop real;
    Linear(scaled, 1.0f, 1.0);
    Linear(real, 1.0f, 1.0).SetUpdate(true);
    // The scaled animation gets 0.2 * 0.5 = 0.1 s and the real-time one the full 0.2 s.
    engine.Step(0.2);
    EXPECT_FLOAT_EQ(scaled.value, 0.1f);
    EXPECT_FLOAT_EQ(real.value, 0.2f);
    // A stalled frame: both clocks are capped at a third of a second, the scaled one then
    // halved.
    engine.Step(2.0);
    EXPECT_FLOAT_EQ(scaled.value, 0.1f + 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(real.value, 0.2f + 1.0f / 3.0f);
    // Time scale 0 freezes scaled animations only.
    clock.SetTimeScale(0.0);
    engine.Step(0.1);
    EXPECT_FLOAT_EQ(scaled.value, 0.1f + 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(real.value, 0.2f + 1.0f / 3.0f + 0.1f);
    // A background gap moves real time but runs no frame, so nothing advances.
    engine.BackgroundGap(60.0);
    engine.Step(0.0);
    EXPECT_FLOAT_EQ(real.value, 0.2f + 1.0f / 3.0f + 0.1f);
}

TEST_F(TweenTest, CallbacksRunStartThenUpdateThenComplete) {
    std::vector<std::string> log;
    float value = 0.0f;
    // Each callback appends to one log, so the log gives the order across getter, setter and
    // events. The getter should appear once per run, since the start value is read a single time.
    const auto make = [&] {
        return tweens
            .To(
                [&] {
                    log.push_back("read");
                    return value;
                },
                [&](float v) {
                    value = v;
                    log.push_back("write " + std::to_string(v));
                },
                1.0f, 1.0)
            .SetEase(Ease::Linear)
            .OnStart([&] { log.push_back("start"); })
            .OnUpdate([&] { log.push_back("update"); })
            .OnComplete([&] { log.push_back("complete " + std::to_string(value)); });
    };
    make();
    // The animation ends on the second step. The third is there to show that nothing more is
    // logged after the completion.
    Run(3, 0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"read", "start", "write 0.500000", "update",
                                             "write 1.000000", "update", "complete 1.000000"}));
    // Completing one that never ran goes through the same order at once.
    log.clear();
    value = 0.0f;
    // Complete also skips the 5 s delay that has not begun. The start steps still happen, so
    // "read" and "start" come before the single write.
    make().SetDelay(5.0).Complete();
    EXPECT_EQ(log, (std::vector<std::string>{"read", "start", "write 1.000000", "update",
                                             "complete 1.000000"}));
}

TEST_F(TweenTest, CallbacksMayKillOtherAnimationsMidAdvance) {
    Prop a;
    Prop b;
    Prop c;
    Prop d;
    bool bCompleted = false;
    bool dCompleted = false;
    // The handles are declared empty before the callbacks that capture them by reference and are
    // assigned later. The callbacks look at them only when they run, so they then see the real
    // animations.
    Tween tb;
    Tween td;
    // a runs first and kills b (created after it) before b's turn in the same advance.
    Linear(a, 10.0f, 1.0).OnUpdate([&] { tb.Kill(); });
    tb = Linear(b, 10.0f, 1.0).OnComplete([&] { bCompleted = true; });
    // c completes and kills d from its completion; d also comes later in the order.
    Linear(c, 1.0f, 0.5).OnComplete([&] { td.Kill(); });
    td = Linear(d, 10.0f, 1.0).OnComplete([&] { dCompleted = true; });
    engine.Step(0.5);
    // Zero writes, not merely no completion, shows that each kill took effect within the same
    // advance, before the victim's turn.
    EXPECT_EQ(b.writes, 0);
    EXPECT_EQ(d.writes, 0);
    engine.Step(0.5);
    EXPECT_FALSE(bCompleted);
    EXPECT_FALSE(dCompleted);
    EXPECT_FLOAT_EQ(a.value, 10.0f);
}

TEST_F(TweenTest, AnAnimationMayKillOrCompleteItselfFromItsCallbacks) {
    Prop selfKilled;
    Prop selfCompleted;
    int killedCompletions = 0;
    int completions = 0;
    Tween k;
    Tween s;
    // Killed from its own OnUpdate on its final step: the completion must not follow.
    k = Linear(selfKilled, 1.0f, 0.5).OnUpdate([&] { k.Kill(); }).OnComplete([&] {
        ++killedCompletions;
    });
    // Completed from its own OnUpdate: exactly one completion, on the final value.
    s = Linear(selfCompleted, 10.0f, 5.0).OnUpdate([&] { s.Complete(); }).OnComplete([&] {
        ++completions;
        s.Complete();
        s.Kill(true);
    });
    engine.Step(0.5);
    Run(2, 0.5);
    EXPECT_EQ(killedCompletions, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(selfCompleted.value, 10.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillEverythingOrStartTheNextLink) {
    Prop first;
    Prop second;
    Prop bystander;
    Linear(bystander, 10.0f, 1.0);
    // The new animation is created after KillAll inside the same callback, so the purge must not
    // catch it later. It makes its first move in the next frame, which is why second has no writes
    // yet.
    Linear(first, 1.0f, 0.5).OnComplete([&] {
        tweens.KillAll();
        Linear(second, 10.0f, 1.0);  // a completion-driven chain, after the purge
    });
    engine.Step(0.5);
    EXPECT_FLOAT_EQ(bystander.value, 5.0f);  // it ran before the completion
    EXPECT_EQ(second.writes, 0);
    Run(2, 0.5);
    EXPECT_FLOAT_EQ(bystander.value, 5.0f);
    EXPECT_FLOAT_EQ(second.value, 10.0f);
}

TEST_F(TweenTest, TwoAnimationsOnOnePropertyBothRunTheLaterWins) {
    Prop p;
    int firstSteps = 0;
    Linear(p, 10.0f, 1.0).OnUpdate([&] { ++firstSteps; });
    Linear(p, -10.0f, 0.5);
    engine.Step(0.25);
    // The second started from the 2.5 the first had just written in the same advance.
    EXPECT_FLOAT_EQ(p.value, 2.5f - 12.5f * 0.5f);
    // The first writes 5 and then the second writes its end, -10. Order of creation decides which
    // write is left at the end of the frame.
    engine.Step(0.25);
    EXPECT_FLOAT_EQ(p.value, -10.0f);
    engine.Step(0.25);
    EXPECT_FLOAT_EQ(p.value, 7.5f);  // the first alone again
    EXPECT_EQ(firstSteps, 3);
}

TEST_F(TweenTest, RelativeAndSpeedBasedAreResolvedAtTheStart) {
    Prop p;
    Linear(p, 5.0f, 1.0).SetRelative().SetDelay(0.5);
    // Changed after SetRelative was called, so the amount 5 has to be added to 3 when the delay
    // ends. Resolving it at the call would end at 5 instead of 8.
    p.value = 3.0f;
    engine.Step(0.5);
    engine.Step(1.0);
    EXPECT_FLOAT_EQ(p.value, 8.0f);

    Prop q{2.0f, 0};
    // The duration argument is read as a speed: 8 units at 4 per second take 2 s, so after 1 s q
    // is halfway at 2 + 4 = 6.
    const Tween t = Linear(q, 10.0f, 4.0).SetSpeedBased();  // 8 units at 4 per second
    engine.Step(1.0);
    EXPECT_FLOAT_EQ(q.value, 6.0f);
    EXPECT_TRUE(t.IsActive());
    engine.Step(1.0);
    EXPECT_FALSE(t.IsActive());

    std::vector<float> fed;
    // With SetRelative the second argument is an amount, so the run goes from 1 to 1 + 2 = 3 and
    // passes 2 at half time.
    tweens.Float(1.0f, 2.0f, 1.0, [&](float v) { fed.push_back(v); })
        .SetRelative()
        .SetEase(Ease::Linear);
    Run(2, 0.5);
    EXPECT_EQ(fed, (std::vector<float>{2.0f, 3.0f}));
}

TEST_F(TweenTest, VectorAndColourValues) {
    Vector2 anchored{3.0f, 0.0f};
    Vector3 scale{1.0f, 1.0f, 1.0f};
    Color tint{1.0f, 0.0f, 0.0f, 1.0f};
    // Distance 5 at 10 units per second: half a second.
    const Tween move = tweens
                           .To([&] { return anchored; }, [&](Vector2 v) { anchored = v; },
                               Vector2{0.0f, 4.0f}, 10.0)
                           .SetSpeedBased()
                           .SetEase(Ease::Linear);
    tweens.To([&] { return scale; }, [&](const Vector3& v) { scale = v; },
              Vector3{0.5f, 1.0f, 1.0f}, 0.5);
    tweens.To([&] { return tint; }, [&](Color c) { tint = c; }, Color{0.0f, 0.0f, 1.0f, 0.0f}, 1.0)
        .SetEase(Ease::Linear);
    engine.Step(0.25);
    // Half of the 0.5 s has passed, so the point is midway between (3, 0) and (0, 4). The tint
    // takes 1 s and is a quarter of the way.
    EXPECT_FLOAT_EQ(anchored.x, 1.5f);
    EXPECT_FLOAT_EQ(anchored.y, 2.0f);
    EXPECT_FLOAT_EQ(tint.r, 0.75f);
    EXPECT_FLOAT_EQ(tint.b, 0.25f);
    EXPECT_FLOAT_EQ(tint.a, 0.75f);
    engine.Step(0.25);
    EXPECT_EQ(anchored, (Vector2{0.0f, 4.0f}));
    // scale uses the default curve and is compared only at its end; midway its x would be 0.625,
    // not the linear 0.75.
    EXPECT_EQ(scale, (Vector3{0.5f, 1.0f, 1.0f}));
    EXPECT_FALSE(move.IsActive());
}

TEST_F(TweenTest, BadInputIsReportedOnceAndYieldsAnInertHandle) {
    struct Case {
        const char* what;
        std::function<Tween(Prop&, int&)> make;  // the prop to leave alone, completions
        const char* message;                     // expected in the single report
    };
    // Each helper returns a lambda bound to the Prop passed in, so a case can leave one of the two
    // out or spoil another argument.
    const auto get = [](Prop& p) { return [&p] { return p.value; }; };
    const auto set = [](Prop& p) { return [&p](float v) { p.Set(v); }; };
    const std::vector<Case> cases = {
        {"negative duration", [&](Prop& p, int&) { return tweens.To(get(p), set(p), 1.0f, -1.0); },
         "got -1"},
        {"nan duration",
         [&](Prop& p, int&) { return tweens.To(get(p), set(p), 1.0f, std::nan("")); },
         "the duration must be"},
        {"infinite duration",
         [&](Prop& p, int&) { return tweens.To(get(p), set(p), 1.0f, HUGE_VAL); }, "got inf"},
        {"nan end", [&](Prop& p, int&) { return tweens.To(get(p), set(p), std::nanf(""), 1.0); },
         "the values must be finite"},
        {"infinite float start",
         [&](Prop&, int&) { return tweens.Float(-HUGE_VALF, 1.0f, 1.0, [](float) {}); },
         "from (-inf) to (1)"},
        {"empty setter",
         [&](Prop& p, int&) { return tweens.To(get(p), std::function<void(float)>(), 1.0f, 1.0); },
         "the getter and setter must not be empty"},
        {"empty getter",
         [&](Prop& p, int&) { return tweens.To(std::function<float()>(), set(p), 1.0f, 1.0); },
         "the getter and setter must not be empty"},
        {"empty value callback",
         [&](Prop&, int&) { return tweens.Float(0.0f, 1.0f, 1.0, nullptr); },
         "the value callback must not be empty"},
        // Options: the animation was live until the bad value dropped it, completion and all.
        {"negative delay",
         [&](Prop& p, int& done) {
             // The completion is attached before the bad option on purpose: if dropping the
             // animation ran it, the counter would show it.
             return Linear(p, 10.0f, 1.0).OnComplete([&] { ++done; }).SetDelay(-0.1);
         },
         "Tween::SetDelay: the delay must be a finite number of seconds >= 0, got -0.1"},
        {"nan delay",
         [&](Prop& p, int& done) {
             return Linear(p, 10.0f, 1.0).OnComplete([&] { ++done; }).SetDelay(std::nan(""));
         },
         "Tween::SetDelay"},
        {"loop count below -1",
         [&](Prop& p, int& done) {
             return Linear(p, 10.0f, 1.0).OnComplete([&] { ++done; }).SetLoops(-2);
         },
         "Tween::SetLoops: the count must be -1 (endless) or >= 0, got -2"},
        {"unknown loop type",
         [&](Prop& p, int& done) {
             return Linear(p, 10.0f, 1.0)
                 .OnComplete([&] { ++done; })
                 .SetLoops(2, static_cast<LoopType>(7));
         },
         "unknown loop type 7"},
        {"zero speed",
         [&](Prop& p, int& done) {
             // A duration of 0 is valid by itself. It becomes bad only when SetSpeedBased turns it
             // into a speed of 0, which could never cover the distance.
             return Linear(p, 10.0f, 0.0).OnComplete([&] { ++done; }).SetSpeedBased();
         },
         "Tween::SetSpeedBased"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prop p;
        int completions = 0;
        // A new recorder for each case keeps the count of one entry from including earlier cases.
        const RecordingLog logged;
        // Options after the failure are no-ops and report nothing more.
        const Tween t = c.make(p, completions).SetDelay(-5.0).SetLoops(-9).SetEase(Ease::InBack);
        t.Play();
        t.Complete();
        // 1.5 s is longer than any valid duration or delay used here, so a live animation would
        // have written by now.
        Run(3, 0.5);
        EXPECT_FALSE(t.IsActive());
        EXPECT_FALSE(t.IsPlaying());
        EXPECT_EQ(p.writes, 0);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(logged.Entries().size(), 1u) << logged.Listing();
        EXPECT_TRUE(logged.Has(LogLevel::Warning, "TweenManager", c.message));
        EXPECT_EQ(tweens.ActiveCount(), 0u);
    }

    const RecordingLog logged;
    tweens.SetCapacity(-1, 50);
    EXPECT_TRUE(logged.Has(LogLevel::Warning, "TweenManager", "capacities must be >= 0, got -1"));
}

TEST_F(TweenTest, AStartValueThatIsNotFiniteDropsTheAnimationAtItsStart) {
    // Only known when the getter is read, after the delay; the rest keeps running.
    Prop notANumber{std::nanf(""), 0};
    // 3.0e38 fits in a float, but adding the same amount gives 6.0e38, above the float maximum of
    // about 3.4e38. Both inputs are finite, so only their sum at the start can be rejected.
    Prop huge{3.0e38f, 0};
    Prop fine;
    int completions = 0;
    const auto done = [&] { ++completions; };
    const RecordingLog logged;
    const Tween a = Linear(notANumber, 1.0f, 1.0).SetDelay(0.25).OnComplete(done);
    // Relative: start + amount leaves the float range.
    const Tween b = Linear(huge, 3.0e38f, 1.0).SetRelative().OnComplete(done);
    const Tween c = Linear(fine, 1.0f, 1.0).OnComplete(done);
    // Still active because no getter has been read yet; the bad start values are unknown at
    // creation.
    EXPECT_TRUE(a.IsActive());
    EXPECT_TRUE(b.IsActive());
    Run(1, 0.5);
    // Complete() on one not started yet reads the getter too.
    Prop later{std::nanf(""), 0};
    const Tween d = Linear(later, 1.0f, 1.0).OnComplete(done);
    d.Complete();
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_FALSE(d.IsActive());
    EXPECT_TRUE(c.IsActive());
    EXPECT_EQ(notANumber.writes + huge.writes + later.writes, 0);
    // One report comes from a, when its delay ends, and one from d, through Complete. The overflow
    // of b has its own message, counted below.
    EXPECT_EQ(logged.Count(LogLevel::Warning, "TweenManager", "which is not finite"), 2u)
        << logged.Listing();
    EXPECT_EQ(logged.Count(LogLevel::Warning, "TweenManager", "out of the float range"), 1u)
        << logged.Listing();
    Run(1, 0.5);
    EXPECT_FLOAT_EQ(fine.value, 1.0f);
    // Only c may add to the shared counter; the three dropped animations end without a completion.
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ALinkedLifeDropsTheAnimationButIsNoTarget) {
    // Keyed by the object, guarded by the component it writes into.
    auto object = std::make_shared<OwnerLife>();
    auto component = std::make_shared<OwnerLife>();
    Prop p;
    int completions = 0;
    const Tween t = Linear(p, 10.0f, 1.0).SetTarget(object).SetLink(component).OnComplete([&] {
        ++completions;
    });
    // A link does not make the animation findable: lookups go by the target alone, so the
    // component matches none and the object matches one.
    EXPECT_EQ(tweens.PauseAll(component), 0);
    EXPECT_EQ(tweens.PauseAll(object), 1);
    EXPECT_EQ(tweens.PlayAll(object), 1);
    engine.Step(0.5);
    EXPECT_FLOAT_EQ(p.value, 5.0f);
    component->alive = false;
    // The object is still alive, so the dead link alone ends the animation, and it stops counting
    // without waiting for a step.
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    t.Complete();
    engine.Step(0.5);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(p.value, 5.0f);
    EXPECT_EQ(completions, 0);
}

TEST(TweenManagerLifetime, HandlesOutlivingTheManagerAreInert) {
    // Declared outside the block so that it outlives the manager built on it.
    ManualClock clock;
    Tween t;
    {
        TweenManager manager(clock);
        manager.SetCapacity(500, 50);
        t = manager.Float(0.0f, 1.0f, 1.0, [](float) {});
        EXPECT_TRUE(t.IsActive());
    }
    // The manager is gone while its animation was still running. The handle must notice this
    // itself: queries give false or 0, and options and controls do nothing.
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(t.Elapsed(), 0.0);
    t.SetEase(Ease::InBack).SetDelay(1.0).Pause();
    t.Kill(true);
    t.Complete();
    EXPECT_FALSE(Tween().IsActive());
}

TEST(TweenManagerLifetime, ManyAnimationsComeAndGoInCreationOrder) {
    // Records are removed and appended across frames; order and lookups must survive.
    ManualClock clock;
    TweenManager manager(clock);
    std::vector<int> order;
    std::vector<Tween> handles;
    // Durations cycle from 0.01 to 0.07 s, so one frame finishes some animations and leaves
    // others. The callback copies i, since each needs its own number, but shares order by
    // reference.
    for (int i = 0; i < 200; ++i) {
        handles.push_back(manager.Float(0.0f, 1.0f, 0.01 * (i % 7 + 1),
                                        [&order, i](float) { order.push_back(i); }));
    }
    for (int i = 0; i < 200; i += 3)
        handles[static_cast<std::size_t>(i)].Kill();
    // No Engine drives this manager, so the test does both halves of a frame: the clock gets its
    // step first and Advance then uses it.
    clock.BeginFrame(0.02);
    manager.Advance();
    std::vector<int> expected;
    for (int i = 0; i < 200; ++i) {
        if (i % 3 != 0)
            expected.push_back(i);
    }
    EXPECT_EQ(order, expected);
    for (int i = 0; i < 200; ++i) {
        // Survivors were not killed and last longer than 0.02 s. For example, 1 has 0.02 s and
        // finishes, though it is still in order through its final write; 2 has 0.03 s and stays; 3
        // was killed.
        const bool alive = i % 3 != 0 && 0.01 * (i % 7 + 1) > 0.02;
        EXPECT_EQ(handles[static_cast<std::size_t>(i)].IsActive(), alive) << i;
    }
}

}  // namespace
}  // namespace engine

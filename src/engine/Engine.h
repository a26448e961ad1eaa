#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Clock.h"
#include "engine/CurrentInstance.h"
#include "engine/MainLoop.h"
#include "engine/Notice.h"

namespace engine {

class DelayedCalls;
class RoutineScheduler;
class TweenManager;
class Random;
class SettingsStore;

// The phases of one frame, in the order Engine::Step runs them. Work added during a phase
// runs at the earliest in the next frame (end-of-frame waits added before phase EndOfFrame
// resume in the same frame), and a zero delay means the next frame.
enum class FramePhase : int {
    HandOff = 0,   // (1) work posted to the main loop from any thread
    Input,         // (2) taps, back key, gestures
    Update,        // (3) per-frame updates of active behaviours
    DelayedCalls,  // (4) due delayed calls in due-time order, ties in scheduling order
    Routines,      // (5) routines whose wait is over
    Animations,    // (6) value animations
    Layout,        // (7) layout components and canvas scaling
    EndOfFrame,    // (8) end-of-frame waits
    Release,       // (9) release of destroyed objects
    Commit,        // settings batch commit; drawing follows in the desktop program
    Count
};

// The engine stand-in: owns the clock and every frame-loop service, and runs the frame.
//
// One engine is current per thread (the most recently constructed one still alive); owners
// and static helpers reach the frame-loop services through Engine::Current().
class Engine {
  public:
    explicit Engine(std::unique_ptr<Clock> clock = nullptr, std::uint64_t seed = 0x5eed);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    Clock& GetClock() { return *clock_; }
    MainLoop& Loop() { return loop_; }
    DelayedCalls& Invokes() { return *invokes_; }
    RoutineScheduler& Routines() { return *routines_; }
    // The same services, or null once the engine has begun releasing them at shutdown: an
    // owner released by that teardown (captured in a pending call or a routine frame) must
    // find no service rather than a released one.
    DelayedCalls* InvokesIfRunning() { return invokes_.get(); }
    RoutineScheduler* RoutinesIfRunning() { return routines_.get(); }
    TweenManager& Tweens() { return *tweens_; }
    Random& Rng() { return *random_; }
    SettingsStore& Settings() { return *settings_; }
    // Replaces the settings store (default: in memory). The old store is saved first.
    void SetSettings(std::unique_ptr<SettingsStore> settings);

    // Runs one frame of `realDt` seconds through every phase.
    void Step(double realDt);
    // The app spent `seconds` in the background: settings are saved, real and wall time
    // advance, no frame runs and scaled time stands still.
    void BackgroundGap(double seconds);

    // Higher layers (object tree, input, layout) plug their per-frame work into a phase.
    // Hooks of one phase run in subscription order.
    [[nodiscard]] Subscription AddPhaseHook(FramePhase phase, std::function<void()> hook);

    // The phase running now; FramePhase::Count between frames.
    FramePhase CurrentPhase() const { return phase_; }

  private:
    void Enter(FramePhase phase);

    std::unique_ptr<Clock> clock_;
    MainLoop loop_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<DelayedCalls> invokes_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::array<Notice<>, static_cast<std::size_t>(FramePhase::Count)> hooks_;
    FramePhase phase_ = FramePhase::Count;
    CurrentInstance<Engine> current_{this};
};

}  // namespace engine

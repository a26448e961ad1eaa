/*
 * Builds the frame-loop services around one clock and runs each frame as a fixed sequence of
 * phases. Step moves the clock first, so all the phases work from the new frame's time. Where a
 * phase has a service of its own, that service works first and the hooks subscribed to the phase
 * run after it. The tweens, delayed calls and routines are built on the clock, so it is created
 * before them and released after them.
 */
#include "engine/Engine.h"

#include "engine/DelayedCalls.h"
#include "engine/MemorySettings.h"
#include "engine/Random.h"
#include "engine/RoutineScheduler.h"
#include "engine/TweenManager.h"

namespace engine {

Engine::Engine(std::unique_ptr<Clock> clock, std::uint64_t seed)
    : clock_(clock ? std::move(clock) : std::make_unique<ManualClock>()),
      random_(std::make_unique<Random>(seed)),
      settings_(std::make_unique<MemorySettings>()),
      tweens_(std::make_unique<TweenManager>(*clock_)),
      invokes_(std::make_unique<DelayedCalls>(*clock_)),
      routines_(std::make_unique<RoutineScheduler>(*clock_)) {}

Engine::~Engine() {
    // Routine frames may hold subscriptions and handles into the other services: end them
    // first, while everything they could touch still exists.
    routines_.reset();
    invokes_.reset();
    tweens_.reset();
    // Saved after the services have ended, so a setting changed while they were torn down is still
    // included.
    if (settings_)
        settings_->Save();
}

Engine* Engine::Current() {
    return CurrentInstance<Engine>::Get();
}

void Engine::SetSettings(std::unique_ptr<SettingsStore> settings) {
    if (!settings)
        return;
    settings_->Save();
    settings_ = std::move(settings);
}

void Engine::Enter(FramePhase phase) {
    phase_ = phase;
    hooks_[static_cast<std::size_t>(phase)].Raise();
}

void Engine::Step(double realDt) {
    clock_->BeginFrame(realDt);

    // Set ahead of Enter so that CurrentPhase() is already right for the posted work, not only for
    // the hooks.
    phase_ = FramePhase::HandOff;
    loop_.Drain();
    Enter(FramePhase::HandOff);

    Enter(FramePhase::Input);
    Enter(FramePhase::Update);

    phase_ = FramePhase::DelayedCalls;
    invokes_->Dispatch();
    Enter(FramePhase::DelayedCalls);

    phase_ = FramePhase::Routines;
    routines_->ResumeDue();
    Enter(FramePhase::Routines);

    phase_ = FramePhase::Animations;
    tweens_->Advance();
    Enter(FramePhase::Animations);

    Enter(FramePhase::Layout);

    phase_ = FramePhase::EndOfFrame;
    routines_->ResumeEndOfFrame();
    Enter(FramePhase::EndOfFrame);

    Enter(FramePhase::Release);

    phase_ = FramePhase::Commit;
    settings_->Commit();
    Enter(FramePhase::Commit);

    phase_ = FramePhase::Count;
}

void Engine::BackgroundGap(double seconds) {
    settings_->Save();
    clock_->AdvanceBackground(seconds);
}

Subscription Engine::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    return hooks_[static_cast<std::size_t>(phase)].Subscribe(std::move(hook));
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Ease.h"
#include "engine/OwnerLife.h"

namespace engine {

class TweenManager;

// How a looping animation begins its next cycle.
enum class LoopType : std::uint8_t {
    Restart,      // jumps back to the start value and plays forward again
    Yoyo,         // plays backward on every second cycle (the way back is the forward run
                  // reversed in time, so an OutQuad leaves slowly on the way back)
    Incremental,  // each cycle starts where the previous ended and adds the change again
};

namespace detail {
// Shared by a manager and its handles. The manager holds the only strong reference, so a
// handle that outlives its manager finds nothing and turns inert instead of dangling.
struct TweenAnchor {
    TweenManager* manager = nullptr;
};
}  // namespace detail

// Handle to one value animation of a TweenManager. Small and copyable; every copy refers to
// the same animation.
//
// A handle stays safe to use after its animation ended (completed, killed, dropped with its
// target, or its manager gone): calls then do nothing, queries answer false or 0. A
// default-constructed handle behaves the same.
//
// Options return a copy of the handle so they chain right after creation:
//     tweens.To(get, set, 1.0f, 0.3).SetDelay(0.1).SetEase(Ease::OutBack).OnComplete(done);
// The options read when the animation starts (delay, relative end, speed-based duration)
// are ignored once it has started; the others take effect at its next step.
//
// A callback may be replaced at any time except from inside that same callback.
//
// Bad option values (a negative or non-finite delay, a loop count below -1 or an unknown loop
// type, a non-positive speed) never throw: the problem is reported once in the log and the
// animation is dropped without its completion, as if it had been created from bad input, and
// the returned handle is inert. An animation set up wrongly would otherwise run with settings
// nobody asked for; dropping it keeps the property where it was. Options given to a handle
// that is already inert are ignored without a message, so one mistake is reported once
// however long the chain after it.
class Tween {
  public:
    Tween() = default;

    // Still scheduled: neither completed, killed, nor dropped with its target.
    bool IsActive() const;
    // Active and not paused (true while waiting out its delay).
    bool IsPlaying() const;

    // Seconds of the animation played since it started, delay excluded: across all cycles,
    // or only within the current one. 0 before it starts and once it has ended.
    double Elapsed(bool includeLoops = true) const;
    // Seconds of the delay waited so far.
    double ElapsedDelay() const;
    // Cycles finished so far.
    int CompletedLoops() const;

    // Waiting time before the start, in the animation's own time (scaled or real).
    Tween SetDelay(double seconds) const;
    // The curve; OutQuad when none is set.
    Tween SetEase(Ease ease) const;
    // `count` cycles in all (0 and 1 both mean a single run), or -1 for endless. An endless
    // animation never completes on its own.
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    // Ids for the manager's Kill/Pause/Play by id. The int and the text id are separate
    // namespaces (7 and "7" do not match) and an animation may carry both. An empty text
    // removes the text id.
    Tween SetId(int id) const;
    Tween SetId(std::string id) const;
    // true: advances with the clock's unscaled frame time (still capped per frame by the
    // clock), unaffected by the time scale. false (default): scaled game time.
    Tween SetUpdate(bool realTime) const;
    // The duration given at creation is read as a speed in units per second; the duration
    // becomes distance / speed, the distance measured (Euclidean, over all components) when
    // the animation starts. A speed that is not positive is bad input (see above).
    Tween SetSpeedBased() const;
    // The end value given at creation is an amount added to the start value read when the
    // animation starts.
    Tween SetRelative(bool relative = true) const;
    // Binds the animation to a target's lifetime: once the target is destroyed the
    // animation is dropped without its completion (checked before every step and after
    // every callback). A hidden target does not pause it. nullptr unbinds.
    Tween SetTarget(std::shared_ptr<OwnerLife> target) const;
    // A second life the animation depends on without being keyed by it: the animation is
    // dropped without its completion once this one ends too, but KillAll/PauseAll/PlayAll
    // match only the target. For an animation that writes into a component while belonging
    // to the component's object: destroying the component alone must stop the writes.
    // nullptr unlinks.
    Tween SetLink(std::shared_ptr<OwnerLife> life) const;

    // Once, at the step where the delay has elapsed and the animation first runs, after the
    // start value was read and before the first value is written.
    Tween OnStart(std::function<void()> fn) const;
    // After each value written while the animation runs (not while it waits out its delay).
    Tween OnUpdate(std::function<void()> fn) const;
    // Once, after the final value was written and after that step's OnUpdate.
    Tween OnComplete(std::function<void()> fn) const;

    // Stops advancing, keeping the value where it is; the delay stops elapsing too.
    void Pause() const;
    // Resumes a paused animation.
    void Play() const;
    // Ends the animation where it is. The completion runs only when `complete` is true, and
    // then as Complete() does; an endless animation has no end and is just killed.
    void Kill(bool complete = false) const;
    // Jumps to the final value and ends: the start value is read and OnStart runs if the
    // animation had not started, then the final value is written, OnUpdate and OnComplete
    // run. Works on a paused animation. No effect on an endless animation (it has no final
    // value) nor on one whose target is destroyed (that one is dropped).
    void Complete() const;

  private:
    friend class TweenManager;
    Tween(std::weak_ptr<detail::TweenAnchor> anchor, std::uint64_t serial)
        : anchor_(std::move(anchor)), serial_(serial) {}
    TweenManager* Manager() const;
    // The record this handle refers to, or null once the animation ended.
    auto Live() const;
    // Reports bad option input, drops the animation without its completion and returns an
    // inert handle.
    Tween Reject(const char* where, const std::string& problem) const;

    std::weak_ptr<detail::TweenAnchor> anchor_;
    std::uint64_t serial_ = 0;
};

}  // namespace engine

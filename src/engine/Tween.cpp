/*
 * Implements the handle side of animations. A handle holds just a weak anchor and a serial number;
 * the state sits in the manager's record, which is looked up afresh on each call because the
 * manager moves records between its lists. Options edit that record in place and return a handle
 * for chaining, and bad values go through Reject. Ending an animation is left to the manager,
 * which also runs the callbacks.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "engine/TweenManager.h"

namespace engine {

TweenManager* Tween::Manager() const {
    const auto anchor = anchor_.lock();
    return anchor ? anchor->manager : nullptr;
}

// The lookup can itself end the animation: the manager drops a record whose target or link has
// died. Do not keep the pointer across calls that create or settle animations. The return type is
// deduced, so this must stay above its callers.
auto Tween::Live() const {
    TweenManager* m = Manager();
    return m ? m->Live(serial_) : nullptr;
}

Tween Tween::Reject(const char* where, const std::string& problem) const {
    TweenManager::ReportBadInput(where, problem, "the animation is dropped");
    if (TweenManager* m = Manager())
        m->KillRecord(serial_, false);
    return {};
}

bool Tween::IsActive() const {
    return Live() != nullptr;
}

bool Tween::IsPlaying() const {
    const auto* r = Live();
    return r && !r->paused;
}

double Tween::Elapsed(bool includeLoops) const {
    const auto* r = Live();
    if (!r || !r->started)
        return 0.0;
    // With no length there are no cycles, and fmod by zero would give NaN.
    if (r->duration <= 0.0)
        return 0.0;
    // The last step can overshoot: 3 loops of 0.5 s at 1.51 s report 1.5. Within the cycle, 1.2 s
    // gives 0.2.
    if (includeLoops)
        return r->loops > 0 ? std::min(r->elapsed, r->duration * r->loops) : r->elapsed;
    return std::fmod(r->elapsed, r->duration);
}

double Tween::ElapsedDelay() const {
    const auto* r = Live();
    return r ? r->extra->delayElapsed : 0.0;
}

int Tween::CompletedLoops() const {
    const auto* r = Live();
    if (!r || !r->started || r->duration <= 0.0)
        return 0;
    const double cycles = std::floor(r->elapsed / r->duration);
    // For an endless animation the cap keeps the cast to int in range.
    const double cap = r->loops > 0 ? r->loops : std::numeric_limits<int>::max();
    return static_cast<int>(std::min(cycles, cap));
}

Tween Tween::SetDelay(double seconds) const {
    auto* r = Live();
    if (!r)
        return *this;
    if (!std::isfinite(seconds) || seconds < 0.0) {
        std::ostringstream problem;
        problem << "the delay must be a finite number of seconds >= 0, got " << seconds;
        return Reject("Tween::SetDelay", problem.str());
    }
    // Time already waited counts towards the new delay: after 0.3 s, a delay of 1.0 leaves 0.7 s.
    if (!r->started)
        r->extra->delay = seconds;
    return *this;
}

Tween Tween::SetEase(Ease ease) const {
    if (auto* r = Live())
        r->ease = ease;
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    auto* r = Live();
    if (!r)
        return *this;
    if (count < -1)
        return Reject("Tween::SetLoops",
                      "the count must be -1 (endless) or >= 0, got " + std::to_string(count));
    if (type != LoopType::Restart && type != LoopType::Yoyo && type != LoopType::Incremental)
        return Reject("Tween::SetLoops",
                      "unknown loop type " + std::to_string(static_cast<int>(type)));
    // The manager treats only counts above 0 as finite, so a stored 0 would never finish.
    r->loops = count == 0 ? 1 : count;
    r->loopType = type;
    return *this;
}

Tween Tween::SetId(int id) const {
    if (auto* r = Live()) {
        r->extra->intId = id;
        r->extra->hasIntId = true;
    }
    return *this;
}

Tween Tween::SetId(std::string id) const {
    if (auto* r = Live())
        r->extra->textId = std::move(id);
    return *this;
}

Tween Tween::SetUpdate(bool realTime) const {
    if (auto* r = Live())
        r->realTime = realTime;
    return *this;
}

// The manager divides the distance by this value at the start: 10 units at 5 per second last 2 s.
// A repeated call changes nothing.
Tween Tween::SetSpeedBased() const {
    auto* r = Live();
    if (!r || r->started || r->speedBased)
        return *this;
    if (!(r->duration > 0.0)) {
        std::ostringstream problem;
        problem << "the speed (the duration given at creation) must be > 0, got " << r->duration;
        return Reject("Tween::SetSpeedBased", problem.str());
    }
    r->speedBased = true;
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    if (auto* r = Live(); r && !r->started)
        r->relative = relative;
    return *this;
}

Tween Tween::SetTarget(std::shared_ptr<OwnerLife> target) const {
    if (auto* r = Live()) {
        // The raw pointer mirrors the shared one, which keeps the life record readable after the
        // target dies. Both must change together, and this one first, since the move empties
        // `target`.
        r->life = target.get();
        r->extra->target = std::move(target);
    }
    return *this;
}

Tween Tween::SetLink(std::shared_ptr<OwnerLife> life) const {
    if (auto* r = Live()) {
        r->link = life.get();
        r->extra->link = std::move(life);
    }
    return *this;
}

Tween Tween::OnStart(std::function<void()> fn) const {
    if (auto* r = Live())
        r->extra->onStart = std::move(fn);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> fn) const {
    if (auto* r = Live()) {
        // The manager calls onUpdate on this flag alone, so it must match the function; calling an
        // empty one would throw. It is read before `fn` is moved from.
        r->hasOnUpdate = static_cast<bool>(fn);
        r->extra->onUpdate = std::move(fn);
    }
    return *this;
}

Tween Tween::OnComplete(std::function<void()> fn) const {
    if (auto* r = Live())
        r->extra->onComplete = std::move(fn);
    return *this;
}

void Tween::Pause() const {
    if (auto* r = Live())
        r->paused = true;
}

void Tween::Play() const {
    if (auto* r = Live())
        r->paused = false;
}

// With `complete`, a finite animation is finished first and the kill then finds nothing; an
// endless one skips completion and is dropped.
void Tween::Kill(bool complete) const {
    if (TweenManager* m = Manager())
        m->KillRecord(serial_, complete);
}

void Tween::Complete() const {
    if (TweenManager* m = Manager())
        m->CompleteRecord(serial_);
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/OwnerLife.h"
#include "engine/Routine.h"

namespace engine {

// Anything that owns delayed calls, routines and value animations: behaviours derive from it.
//
// - Delayed calls keep running while the owner is inactive and are dropped when it is
//   destroyed.
// - Routines stop when the owner is deactivated or destroyed and never resume.
// - Value animations bound to the owner are dropped, without their completion, when it is
//   destroyed.
//
// All calls go to the engine current on this thread (Engine::Current()).
class Owner {
  public:
    Owner();
    virtual ~Owner();
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    bool IsAlive() const { return life_->alive; }
    bool IsOwnerActive() const { return life_->alive && life_->active; }
    const std::shared_ptr<OwnerLife>& Life() const { return life_; }

    // Delayed calls by name, in scaled game time. A zero delay runs in the next frame.
    // Scheduling a name that is already pending adds a second call.
    void Invoke(std::string name, double delay, std::function<void()> fn);
    void InvokeRepeating(std::string name, double firstDelay, double interval,
                         std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Routines. The first step runs inside the start call, up to its first wait. Starting a
    // name does not stop a routine of that name already running; stopping a name stops all.
    RoutineHandle StartCoroutine(std::string name, Routine routine);
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(std::string_view name);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

  protected:
    // Shows or hides the owner. Hiding stops every routine of the owner.
    void SetOwnerActive(bool active);
    // Ends the owner at once: its delayed calls, routines and value animations are dropped.
    // Idempotent; the destructor calls it too.
    void MarkOwnerDestroyed();

  private:
    std::shared_ptr<OwnerLife> life_;
};

}  // namespace engine

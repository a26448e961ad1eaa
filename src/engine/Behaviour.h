#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/Component.h"
#include "engine/EnabledListeners.h"
#include "engine/GameObject.h"
#include "engine/Notice.h"

namespace engine {

// A component with the per-frame lifecycle. The object world calls the hooks:
//
// - Awake: once, the first time the object is active in hierarchy (inside AddComponent for
//   an active object, else inside the call that first shows it). Runs even when disabled.
// - OnEnable: each time the behaviour becomes active-and-enabled (object active in
//   hierarchy and Enabled()), inside the call that caused it.
// - Start: once, before the first Update, in the Update phase of a later frame than the one
//   that enabled it (never inside the creating call). A behaviour disabled before then
//   starts when it is next enabled.
// - Update: every frame while active-and-enabled and started.
// - OnDisable: each time it stops being active-and-enabled, and before destruction.
// - OnDestroy: once, when destroyed, for behaviours that had their Awake.
//
// Disabling a behaviour (SetEnabled(false)) stops its Update and runs OnDisable but leaves
// its routines running; hiding its object stops the routines for good. Delayed calls keep
// running in both cases and end with destruction.
//
// Listening while enabled: a notice given to ListenWhileEnabled (usually in the constructor)
// is joined each time the behaviour becomes active-and-enabled, right before OnEnable, and
// left each time it stops being so, right before OnDisable (so also before destruction). The
// listens join in the order they were given; each is subscribed at most once at a time.
// Inside OnEnable the behaviour already listens, inside OnDisable it no longer does. Given
// while active-and-enabled, a listen joins at once. See EnabledListeners.
class Behaviour : public Component {
  public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // The object is active in hierarchy and the behaviour enabled (OnEnable has run).
    bool IsActiveAndEnabled() const { return enabledState_; }

  protected:
    Behaviour() = default;

    // Calls `handler` on every raise of `notice` while active-and-enabled. The notice must
    // outlive the behaviour.
    template <typename... Args, typename Handler>
    void ListenWhileEnabled(Notice<Args...>& notice, Handler handler) {
        listeners_.Add(
            [&notice, handler = std::move(handler)] { return notice.Subscribe(handler); });
    }
    // The general form: `join` subscribes and returns the token, and is called at each
    // enable; an empty token means not listening this time (a link not installed yet).
    void ListenWhileEnabled(std::function<Subscription()> join) { listeners_.Add(std::move(join)); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class ObjectWorld;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false;
    bool destroyedCalled_ = false;
    EnabledListeners listeners_;
    // Slots in the world's update and pending-start lists; -1 when not listed.
    std::int32_t updateSlot_ = -1;
    std::int32_t startSlot_ = -1;
};

}  // namespace engine

#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/GameObject.h"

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
class Behaviour : public Component {
  public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // The object is active in hierarchy and the behaviour enabled (OnEnable has run).
    bool IsActiveAndEnabled() const { return enabledState_; }

  protected:
    Behaviour() = default;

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
    // Slots in the world's update and pending-start lists; -1 when not listed.
    std::int32_t updateSlot_ = -1;
    std::int32_t startSlot_ = -1;
};

}  // namespace engine

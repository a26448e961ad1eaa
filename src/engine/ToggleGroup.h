#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace engine {

class Toggle;

// Keeps at most one of its toggles on. Toggles register themselves (Toggle::SetGroup, or
// "group" in a layout) while they are active and enabled, in that order.
//
// Without allowSwitchOff, the group turns its first toggle on when it becomes active (or
// starts) with none on, and when it finds more than one on it keeps the first.
//
// JSON: "allowSwitchOff".
class ToggleGroup : public Behaviour {
  public:
    bool AllowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool allow) { allowSwitchOff_ = allow; }

    // The registered toggles that still exist, in registration order.
    std::vector<Toggle*> Toggles() const;
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // Turns every toggle off (raising their changes unless told not to), whether or not
    // switching off is allowed.
    void SetAllTogglesOff(bool notify = true);
    // Switches every toggle but `toggle` off.
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    void EnsureValidState();

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

  protected:
    void OnEnable() override;
    void Start() override;

  private:
    bool allowSwitchOff_ = false;
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine

#pragma once

#include "engine/Ref.h"
#include "engine/Selectable.h"
#include "engine/UiEvent.h"

namespace engine {

class ToggleGroup;

// An on/off switch, optionally one of a group of which at most one is on.
//
// SetIsOn raises OnValueChanged with the new state whenever the state changes, whether a tap
// or code changed it; SetIsOnWithoutNotify changes it silently (the group still switches the
// others off, silently too). Turning a toggle on switches the other toggles of its group off
// (each raising its own change). Turning off the only toggle that is on in a group that does
// not allow switching off is refused. A tap flips the state when the toggle is interactable.
//
// The checkmark graphic (optional) shows the state through its tint alpha (1 on, 0 off).
//
// Group membership holds while the toggle is active and enabled; SetGroup(nullptr) removes
// it from its group.
//
// JSON: the selectable keys, "isOn", "group" (path to the object with the ToggleGroup),
// "graphic" (path to the checkmark's object).
class Toggle : public Selectable, public PointerClickHandler {
  public:
    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    UiEvent<bool>& OnValueChanged() { return onValueChanged_; }

    ToggleGroup* Group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);
    Graphic* Checkmark() const { return checkmark_.Get(); }
    void SetCheckmark(Graphic* graphic);

    void OnPointerClick(const PointerEvent& event) override;

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

  protected:
    const char* PropertyPrefix() const override { return "Toggle"; }
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowState();

    bool isOn_ = true;
    Ref<ToggleGroup> group_;
    Ref<Graphic> checkmark_;
    UiEvent<bool> onValueChanged_;
};

}  // namespace engine

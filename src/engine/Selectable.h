#pragma once

#include <array>

#include <nlohmann/json_fwd.hpp>

#include "engine/Behaviour.h"
#include "engine/Graphic.h"
#include "engine/PointerEvents.h"
#include "engine/PropertyReader.h"
#include "engine/Ref.h"

namespace engine {

// Base of the elements a player operates (buttons, toggles, sliders, input fields,
// drop-downs): the interactable flag, the press state and the colour tint of a target graphic.
//
// IsInteractable() is the own flag and every canvas group above allowing interaction (see
// CanvasGroup). Pressing an interactable selectable makes it the event system's selected
// object.
//
// Tint: the target graphic (by default the graphic on the same object) gets the disabled
// colour while not interactable, the pressed colour while a pointer holds it, else the normal
// colour, each times the colour multiplier, applied at once (no fade headless). The state is
// re-applied when the flag, the press or the object's activation changes; code that changes a
// canvas group's interactable flag gets its selectables refreshed by the group.
//
// JSON: "interactable", "transition" ("none", "colorTint"), "targetGraphic" (path to the
// object whose graphic is tinted, see ObjectPath.h), "colors" ({"normal", "pressed",
// "disabled": colours, "colorMultiplier": number}).
class Selectable : public Behaviour, public PointerDownHandler, public PointerUpHandler {
  public:
    enum class Transition { None, ColorTint };
    struct ColorBlock {
        Color normal{1, 1, 1, 1};
        Color pressed{0.784f, 0.784f, 0.784f, 1};
        Color disabled{0.784f, 0.784f, 0.784f, 0.502f};
        float colorMultiplier = 1.0f;
        friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
    };

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }

    // The graphic the tint goes to; null when there is none.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    Transition GetTransition() const { return transition_; }
    void SetTransition(Transition transition);
    const ColorBlock& Colors() const { return colors_; }
    void SetColors(const ColorBlock& colors);
    // Applies the tint of the current state.
    void RefreshTint();

    // Press state and selection; subclasses that override these call them too.
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    // The event system's selection moved to / away from this object.
    virtual void OnSelect() {}
    virtual void OnDeselect() {}

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

    static const std::array<EnumName<Transition>, 2> kTransitionNames;

  protected:
    Selectable() = default;

    void OnEnable() override;
    void OnDisable() override;

    void WriteSelectable(nlohmann::json& out) const;
    void ReadSelectable(PropertyReader& reader);
    // The type name used in load errors.
    virtual const char* PropertyPrefix() const { return "Selectable"; }

  private:
    bool interactable_ = true;
    bool pressed_ = false;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    bool explicitTarget_ = false;
    Ref<Graphic> target_;
};

}  // namespace engine

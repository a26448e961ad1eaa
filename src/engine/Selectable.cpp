/*
 * Tracks whether an element can be operated and is being pressed, and shows that state as a tint
 * on a graphic. Pointer events, setters and activation change the fields and then call
 * RefreshTint, which works out the colour afresh from all of them. Saving and loading are split so
 * that subclasses can put their own keys beside the shared ones in a single object.
 */
#include "engine/Selectable.h"

#include <nlohmann/json.hpp>

#include "engine/CanvasGroup.h"
#include "engine/EventSystem.h"
#include "engine/ObjectPath.h"

namespace engine {

const std::array<EnumName<Selectable::Transition>, 2> Selectable::kTransitionNames{{
    {"none", Transition::None},
    {"colorTint", Transition::ColorTint},
}};

// Losing the flag also drops a press in progress, so making the element interactable again under a
// held pointer shows the normal colour.
void Selectable::SetInteractable(bool interactable) {
    if (interactable_ == interactable)
        return;
    interactable_ = interactable;
    if (!interactable_)
        pressed_ = false;
    RefreshTint();
}

bool Selectable::IsInteractable() const {
    return interactable_ && gameObject() != nullptr &&
           CanvasGroup::AllowsInteraction(*gameObject());
}

// The flag tells a target set to null from one never set: the first means no tint at all, the
// second falls back to the graphic on this object.
Graphic* Selectable::TargetGraphic() const {
    if (explicitTarget_)
        return target_.Get();
    return gameObject() != nullptr ? gameObject()->GetComponent<Graphic>() : nullptr;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    explicitTarget_ = true;
    target_ = graphic;
    RefreshTint();
}

void Selectable::SetTransition(Transition transition) {
    transition_ = transition;
    RefreshTint();
}

void Selectable::SetColors(const ColorBlock& colors) {
    colors_ = colors;
    RefreshTint();
}

void Selectable::RefreshTint() {
    if (transition_ != Transition::ColorTint)
        return;
    Graphic* graphic = TargetGraphic();
    if (graphic == nullptr)
        return;
    Color c = colors_.normal;
    // Disabled is tested before pressed, because a canvas group can block interaction while
    // pressed_ is still true.
    if (!IsInteractable())
        c = colors_.disabled;
    else if (pressed_)
        c = colors_.pressed;
    graphic->SetTintColor(c * colors_.colorMultiplier);
}

// A press that is refused changes neither the tint nor the selection. The event may come without
// an event system, in which case only the press is recorded.
void Selectable::OnPointerDown(const PointerEvent& event) {
    if (!IsInteractable())
        return;
    pressed_ = true;
    RefreshTint();
    if (event.system != nullptr)
        event.system->SetSelectedGameObject(gameObject());
}

// Releases without checking interactability, so an element blocked during the press does not stay
// pressed.
void Selectable::OnPointerUp(const PointerEvent& event) {
    (void)event;
    pressed_ = false;
    RefreshTint();
}

void Selectable::OnEnable() {
    RefreshTint();
}

// Forgets the press, so an element disabled while held does not come back looking pressed.
void Selectable::OnDisable() {
    pressed_ = false;
    RefreshTint();
}

void Selectable::WriteSelectable(nlohmann::json& out) const {
    out["interactable"] = interactable_;
    out["transition"] = NameOfEnum<Transition>(kTransitionNames, transition_);
    out["colors"] = {{"normal", PropertyReader::ColorToJson(colors_.normal)},
                     {"pressed", PropertyReader::ColorToJson(colors_.pressed)},
                     {"disabled", PropertyReader::ColorToJson(colors_.disabled)},
                     {"colorMultiplier", colors_.colorMultiplier}};
    // Only an explicitly set target is saved; leaving the key out lets a loaded element use its
    // own graphic.
    if (explicitTarget_ && target_) {
        if (auto path = RelativePath(*gameObject(), *target_->gameObject()))
            out["targetGraphic"] = *path;
    }
}

// Assigns the fields directly and applies no tint; OnEnable does that.
void Selectable::ReadSelectable(PropertyReader& reader) {
    reader.Bool("interactable", interactable_);
    reader.Enum<Transition>("transition", transition_, kTransitionNames);
    if (const nlohmann::json* colors = reader.Raw("colors")) {
        PropertyReader sub(*colors, reader.Context(), std::string(PropertyPrefix()) + ".colors");
        // Starts from the current colours, so keys missing from the JSON keep their values. The
        // nested reader has its own prefix, so errors name the colors block.
        ColorBlock block = colors_;
        sub.ColorValue("normal", block.normal);
        sub.ColorValue("pressed", block.pressed);
        sub.ColorValue("disabled", block.disabled);
        sub.Float("colorMultiplier", block.colorMultiplier, 1.0f, 5.0f);
        sub.ReportUnknownKeys();
        colors_ = block;
    }
    std::string path;
    // The target changes only when the path leads to an object with a graphic; otherwise the error
    // is reported and the earlier target stays.
    if (reader.String("targetGraphic", path)) {
        GameObject* object = FindRelative(*gameObject(), path);
        Graphic* graphic = object != nullptr ? object->GetComponent<Graphic>() : nullptr;
        if (object == nullptr)
            reader.Error("targetGraphic", "no object at \"" + path + "\"");
        else if (graphic == nullptr)
            reader.Error("targetGraphic", "the object at \"" + path + "\" has no graphic");
        else {
            explicitTarget_ = true;
            target_ = graphic;
        }
    }
}

void Selectable::WriteProperties(nlohmann::json& out) const {
    WriteSelectable(out);
}

// Subclasses with keys of their own call ReadSelectable with their own reader instead, as Slider
// does, so that unknown keys are reported once theirs have been read too.
void Selectable::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, PropertyPrefix());
    ReadSelectable(reader);
    reader.ReportUnknownKeys();
}

}  // namespace engine

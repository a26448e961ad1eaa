/*
 * Keeps an on/off state in step with a group, a checkmark and listeners. Clicks, the public
 * setters and the group all change the state through Set, which applies the group's rule before
 * raising the event. ReadProperties is the exception: it fills in the fields directly, without an
 * event or a word to the group. A toggle joins its group's list in OnEnable or SetGroup and leaves
 * it in OnDisable.
 */
#include "engine/Toggle.h"

#include <nlohmann/json.hpp>

#include "engine/LoadContext.h"
#include "engine/ObjectPath.h"
#include "engine/ToggleGroup.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on)
        return;
    ToggleGroup* group = group_.Get();
    // The group's rule counts only while both sides are active and enabled; otherwise the toggle
    // switches freely.
    const bool grouped = group != nullptr && group->IsActiveAndEnabled() && IsActiveAndEnabled();
    if (!on && grouped && !group->AllowSwitchOff()) {
        bool otherOn = false;
        for (Toggle* t : group->Toggles())
            otherOn = otherOn || (t != this && t->IsOn());
        if (!otherOn)
            return;  // the group must keep one on
    }
    // The state must change before the group is told. If B turns on while A is on, A's own
    // Set(false) looks for another toggle that is on and finds B; were B still off, A would refuse
    // and both would end up on.
    isOn_ = on;
    if (on && grouped)
        group->NotifyToggleOn(*this, notify);
    ShowState();
    if (notify)
        onValueChanged_.Invoke(isOn_);
}

// An inactive toggle only remembers the group here, and OnEnable registers it later. Setting the
// same group again on an active toggle moves it to the end of the group's list.
void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get())
        old->UnregisterToggle(*this);
    group_ = group;
    if (group != nullptr && IsActiveAndEnabled()) {
        group->RegisterToggle(*this);
        if (isOn_ && group->IsActiveAndEnabled())
            group->NotifyToggleOn(*this);
    }
}

void Toggle::SetCheckmark(Graphic* graphic) {
    checkmark_ = graphic;
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* mark = checkmark_.Get()) {
        // Only the alpha is replaced, so the checkmark keeps its colour.
        Color tint = mark->TintColor();
        tint.a = isOn_ ? 1.0f : 0.0f;
        mark->SetTintColor(tint);
    }
}

void Toggle::OnPointerClick(const PointerEvent& event) {
    (void)event;
    if (IsActiveAndEnabled() && IsInteractable())
        SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* group = group_.Get()) {
        group->RegisterToggle(*this);
        // A toggle that comes back switched on wins over the others, which are switched off with
        // their events.
        if (isOn_ && group->IsActiveAndEnabled())
            group->NotifyToggleOn(*this);
    }
    ShowState();
}

// Both group_ and isOn_ are kept, so enabling the toggle again rejoins the same group in the same
// state.
void Toggle::OnDisable() {
    if (ToggleGroup* group = group_.Get())
        group->UnregisterToggle(*this);
    Selectable::OnDisable();
}

void Toggle::WriteProperties(nlohmann::json& out) const {
    WriteSelectable(out);
    out["isOn"] = isOn_;
    if (const ToggleGroup* group = group_.Get()) {
        if (auto path = RelativePath(*gameObject(), *group->gameObject()))
            out["group"] = *path;
    }
    if (const Graphic* mark = checkmark_.Get()) {
        if (auto path = RelativePath(*gameObject(), *mark->gameObject()))
            out["graphic"] = *path;
    }
}

void Toggle::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "Toggle");
    ReadSelectable(reader);
    reader.Bool("isOn", isOn_);
    std::string path;
    // Only the reference is stored, without registering; OnEnable does that. The path starts at
    // this object, so the target must already be in the tree.
    if (reader.String("group", path)) {
        GameObject* object = FindRelative(*gameObject(), path);
        ToggleGroup* group = object != nullptr ? object->GetComponent<ToggleGroup>() : nullptr;
        if (group == nullptr)
            reader.Error("group", "no toggle group at \"" + path + "\"");
        else
            group_ = group;
    }
    if (reader.String("graphic", path)) {
        GameObject* object = FindRelative(*gameObject(), path);
        Graphic* mark = object != nullptr ? object->GetComponent<Graphic>() : nullptr;
        if (mark == nullptr)
            reader.Error("graphic", "no graphic at \"" + path + "\"");
        else
            checkmark_ = mark;
    }
    ShowState();
    reader.ReportUnknownKeys();
}

}  // namespace engine

/*
 * Keeps a list of toggles and enforces the rule on how many may be on. Toggles add and remove
 * themselves, and an active one that turns on calls NotifyToggleOn to switch off the rest.
 * EnsureValidState repairs the state when the group is enabled or starts. Every change goes
 * through the toggle's own Set, which reads AllowSwitchOff and may call back into the group.
 */
#include "engine/ToggleGroup.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/PropertyReader.h"
#include "engine/Toggle.h"

namespace engine {

// The result is a separate list, so a listener that registers or unregisters a toggle does not
// disturb a caller's loop over it.
std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (const auto& ref : toggles_) {
        if (Toggle* t = ref.Get())
            out.push_back(t);
    }
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Toggles()) {
        if (t->IsOn())
            return true;
    }
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles()) {
        if (t->IsOn())
            out.push_back(t);
    }
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allow = allowSwitchOff_;
    // Set would refuse to turn off the last toggle, so the rule is lifted for the loop. Listeners
    // called meanwhile see switching off as allowed.
    allowSwitchOff_ = true;
    for (Toggle* t : Toggles())
        t->Set(false, notify);
    allowSwitchOff_ = allow;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    for (Toggle* t : Toggles()) {
        if (t != &toggle)
            t->Set(false, notify);
    }
}

void ToggleGroup::EnsureValidState() {
    const std::vector<Toggle*> toggles = Toggles();
    if (!allowSwitchOff_ && !toggles.empty() && !AnyTogglesOn())
        toggles.front()->SetIsOn(true);
    // With A off and B and C on, in that order, B stays on and C goes off. Set allows this because
    // B is still on.
    const std::vector<Toggle*> on = ActiveToggles();
    if (on.size() > 1) {
        for (std::size_t i = 1; i < on.size(); ++i)
            on[i]->SetIsOn(false);
    }
}

// A toggle already in the list keeps its place. References to toggles that no longer exist are
// dropped before a new one is added.
void ToggleGroup::RegisterToggle(Toggle& toggle) {
    for (const auto& ref : toggles_) {
        if (ref.Get() == &toggle)
            return;
    }
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [](const Ref<Toggle>& r) { return r.Get() == nullptr; }),
                   toggles_.end());
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [&toggle](const Ref<Toggle>& r) {
                                      return r.Get() == nullptr || r.Get() == &toggle;
                                  }),
                   toggles_.end());
}

void ToggleGroup::OnEnable() {
    EnsureValidState();
}

// Toggles enabled after the group were not yet listed when OnEnable ran, so the state is checked
// again.
void ToggleGroup::Start() {
    EnsureValidState();
}

void ToggleGroup::WriteProperties(nlohmann::json& out) const {
    out["allowSwitchOff"] = allowSwitchOff_;
}

void ToggleGroup::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "ToggleGroup");
    reader.Bool("allowSwitchOff", allowSwitchOff_);
    reader.ReportUnknownKeys();
}

}  // namespace engine

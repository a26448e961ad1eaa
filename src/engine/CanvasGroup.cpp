/*
 * Works out what nested groups impose on an object by walking up from it on every query, so no
 * combined result is stored that could go stale. Changes that can affect whether selectables take
 * input are pushed down the subtree as a tint refresh, while alpha is just read at the next query.
 * Loading and cloning write the fields directly, without that refresh.
 */
#include "engine/CanvasGroup.h"

#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/PropertyReader.h"
#include "engine/Selectable.h"

namespace engine {

namespace {

// Calls `fn` for each group that applies to `object`, nearest first.
template <typename Fn>
void ForEachGroup(const GameObject& object, Fn fn) {
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        bool stop = false;
        for (CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            // A disabled group is skipped before its ignoreParentGroups is looked at, so it cannot
            // end the walk either.
            if (!group->IsActiveAndEnabled())
                continue;
            fn(*group);
            // Tested after the call, so the group that ignores its parents still counts itself.
            // With alphas 0.5 on the object, 0.5 on an ignoring parent and 0.2 on the grandparent,
            // EffectiveAlpha returns 0.25.
            if (group->IgnoreParentGroups()) {
                stop = true;
                break;
            }
        }
        if (stop)
            return;
    }
}

}  // namespace

void CanvasGroup::SetInteractable(bool interactable) {
    if (interactable_ == interactable)
        return;
    interactable_ = interactable;
    RefreshSelectables();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
    if (ignoreParentGroups_ == ignore)
        return;
    ignoreParentGroups_ = ignore;
    // The flag also decides which blocksRaycasts settings apply, so the tree is marked here just
    // as SetBlocksRaycasts does.
    GameObject::MarkTreeChanged();
    RefreshSelectables();
}

void CanvasGroup::OnEnable() {
    RefreshSelectables();
}

void CanvasGroup::OnDisable() {
    RefreshSelectables();
}

void CanvasGroup::RefreshSelectables() {
    // The setters can be called before the group is attached to an object, when there is no
    // subtree to refresh.
    if (gameObject() == nullptr)
        return;
    for (Selectable* s : gameObject()->GetComponentsInChildren<Selectable>(true))
        s->RefreshTint();
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&alpha](const CanvasGroup& g) { alpha *= g.Alpha(); });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object,
                 [&allowed](const CanvasGroup& g) { allowed = allowed && g.Interactable(); });
    return allowed;
}

void CanvasGroup::CopyFrom(const Component& original, LoadContext& ctx) {
    // A derived type without its own copy has keys this copy does not know.
    if (typeid(*this) != typeid(CanvasGroup)) {
        Component::CopyFrom(original, ctx);
        return;
    }
    // The cast relies on the caller passing an original of the same type, as the CopyFrom contract
    // requires.
    const auto& o = static_cast<const CanvasGroup&>(original);
    alpha_ = o.alpha_;
    interactable_ = o.interactable_;
    blocksRaycasts_ = o.blocksRaycasts_;
    ignoreParentGroups_ = o.ignoreParentGroups_;
}

void CanvasGroup::WriteProperties(nlohmann::json& out) const {
    out["alpha"] = alpha_;
    out["interactable"] = interactable_;
    out["blocksRaycasts"] = blocksRaycasts_;
    out["ignoreParentGroups"] = ignoreParentGroups_;
}

void CanvasGroup::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "CanvasGroup");
    reader.Float("alpha", alpha_, 0.0f, 1.0f);
    reader.Bool("interactable", interactable_);
    reader.Bool("blocksRaycasts", blocksRaycasts_);
    reader.Bool("ignoreParentGroups", ignoreParentGroups_);
    reader.ReportUnknownKeys();
}

}  // namespace engine

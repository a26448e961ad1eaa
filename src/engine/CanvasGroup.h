#pragma once

#include "engine/Behaviour.h"

namespace engine {

// Settings shared by a subtree: alpha (multiplied into everything drawn below), interactable
// (selectables below take no input when any group above says no) and blocksRaycasts
// (graphics below take no hits when any group above says no).
//
// The groups that apply to an object are the enabled ones on it and its ancestors, walking up
// and stopping after the first group with ignoreParentGroups. The hit test also stops the walk
// at a canvas with its own sort order (see EventSystem).
//
// JSON: "alpha" (0..1), "interactable", "blocksRaycasts", "ignoreParentGroups".
class CanvasGroup : public Behaviour {
  public:
    float Alpha() const { return alpha_; }
    // Clamped to 0..1.
    void SetAlpha(float alpha) { alpha_ = Clamp01(alpha); }
    bool Interactable() const { return interactable_; }
    // Refreshes the tint of the selectables below.
    void SetInteractable(bool interactable);
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) {
        if (blocksRaycasts_ != blocks)
            GameObject::MarkTreeChanged();
        blocksRaycasts_ = blocks;
    }
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool ignore);

    // Product of the alphas of the groups that apply to `object`.
    static float EffectiveAlpha(const GameObject& object);
    // No group that applies to `object` forbids interaction.
    static bool AllowsInteraction(const GameObject& object);

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;
    void CopyFrom(const Component& original, LoadContext& ctx) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void RefreshSelectables();

    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine

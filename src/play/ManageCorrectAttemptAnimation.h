#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace engine {
class LoadContext;
}

namespace spotdiff {

// Completes the idle look of a found mark: placed on an image of the mark's content that fills
// itself in an animation. 2 s after its object becomes active ("SetFillData", a delayed call by
// name), and at once when it is hidden, SetFillData shows `idleAnim` when that is hidden and sets
// the object's image fill to 1 when the fill stands strictly between 0 and 1, so a mark whose
// animation was cut short (hidden, or a paused game) still ends filled. A fill of exactly 0 or 1
// is left as it is; an object without an image only shows `idleAnim`.
//
// JSON: "idleAnim", a path relative to the component's object (none: no idle object).
//
// Main loop only.
class ManageCorrectAttemptAnimation : public engine::Behaviour {
  public:
    static constexpr double kFillDelay = 2.0;

    // The idle animation object.
    engine::Ref<engine::GameObject> idleAnim;

    void SetFillData();

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace spotdiff

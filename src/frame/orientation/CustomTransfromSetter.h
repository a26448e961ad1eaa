#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {
class RectTransform;
}

namespace spotdiff {

// Rotation and scale of an element per orientation. Applied when the element is shown and on
// every orientation notice while it is shown, always for the orientation controller's current
// orientation (the notice's value is not read): landscape, either side, takes Rotation_L and
// Scale_L, anything else Rotation_P and Scale_P; the rotation (local angles in degrees) only
// with doUpdateRotation, the scale only with doUpdateScale.
//
// On an object named "BottomContainer" it also shows the child "HorizontalContainer" in
// portrait and hides it in landscape, whatever the two switches say.
class CustomTransfromSetter : public engine::Behaviour {
  public:
    CustomTransfromSetter();

    bool doUpdateRotation = false;
    bool doUpdateScale = false;
    engine::Vector3 Rotation_P{1.0f, 1.0f, 1.0f};
    engine::Vector3 Scale_P{1.0f, 1.0f, 1.0f};
    engine::Vector3 Rotation_L{1.0f, 1.0f, 1.0f};
    engine::Vector3 Scale_L{1.0f, 1.0f, 1.0f};
    // The transform of its own object, taken when it is first shown; lives with the component.
    engine::RectTransform* currentTransform = nullptr;

    void ApplyTransform();

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;
};

}  // namespace spotdiff

#pragma once

#include "engine/Behaviour.h"

namespace spotdiff {

// Turns its object steadily about its own z axis while the object is shown: a repeated call
// named "RotateFunction", first 0.01 s after the object is shown, then every 0.02 s of scaled
// game time. Hiding the object cancels the repetition, so a hidden object never turns and the
// next showing starts the timing afresh.
class rotaion_Z_axis : public engine::Behaviour {
  public:
    static constexpr double kFirstDelay = 0.01;
    static constexpr double kInterval = 0.02;

    // Degrees per call; negative turns clockwise.
    float inRotate = 0.0f;

    // One step: the object's rotation multiplied on the right by a turn of `inRotate` about z.
    void RotateFunction();

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace spotdiff

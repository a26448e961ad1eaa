#pragma once

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace spotdiff {

// Hides its object `delayForDisable` seconds of scaled game time after each showing. The wait
// is a routine of this component, so hiding the object early ends it and each showing starts
// a new full wait.
class DisableObject : public engine::Behaviour {
  public:
    float delayForDisable = 0.0f;

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;

  private:
    engine::Routine HideAfterDelay();
};

}  // namespace spotdiff

#pragma once

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace spotdiff {

// Holds back its object's animator (authored switched off) until `DelayTime` seconds of
// scaled game time after the component's first frame, then switches it on. Acts once; hiding
// the object before the wait ends leaves the animator off.
class animationTime : public engine::Behaviour {
  public:
    float DelayTime = 0.0f;

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void Start() override;

  private:
    engine::Routine EnableAnimatorAfterDelay();
};

}  // namespace spotdiff

#pragma once

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace spotdiff {

// Destroys its object `Delay` seconds of scaled game time after its first frame. The wait is
// a routine of this component: hiding the object before it ends drops it for good (the object
// is then kept), and later showings do not start another.
class DeleteObject : public engine::Behaviour {
  public:
    float Delay = 0.0f;

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void Start() override;

  private:
    engine::Routine DestroyAfterDelay();
};

}  // namespace spotdiff

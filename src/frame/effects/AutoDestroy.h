#pragma once

#include "engine/Behaviour.h"

namespace spotdiff {

// Ends its object a while after each showing: destroys it (delayed call "DestoryThis") or,
// with `doDestroyObject` false, hides it (delayed call "DeactivateThis"), `delayToDestory`
// seconds of scaled game time after it was shown. Hiding the object first cancels the pending
// call, so an object hidden early is left alone; the next showing starts a new delay.
class AutoDestroy : public engine::Behaviour {
  public:
    bool doDestroyObject = true;
    // Seconds; a negative value counts as 0 (the next frame).
    float delayToDestory = 0.5f;

    void DestoryThis();
    void DeactivateThis();

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void CancelPending();
};

}  // namespace spotdiff

#pragma once

#include "engine/Behaviour.h"
#include "engine/HandlerProvider.h"
#include "engine/Ref.h"

namespace spotdiff {

// Restarts a ring effect on cue from its object's animation: the animation event
// "OnActiveCall" hides `RingObj` and shows it again at once, so the ring's own showing effects
// (animator, particles, timers) start over.
class HandAnimaRing : public engine::Behaviour, public engine::HandlerProvider {
  public:
    engine::Ref<engine::GameObject> RingObj;

    void OnActiveCall();

    std::function<void()> FindHandler(std::string_view name) override;
};

}  // namespace spotdiff

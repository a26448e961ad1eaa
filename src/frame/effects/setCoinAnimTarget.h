#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace engine {
class AudioClip;
}

namespace spotdiff {

// Sends a flying coin to its counter each time the coin is shown: schedules `coinSound` 0.5 s
// later through the interface sound player, takes `AnimTarget` as the new `target` when it is
// set (so it stays the target afterwards), then puts the object at `target`'s world position.
// Without a target the object stays where it is; without a clip nothing is played.
class setCoinAnimTarget : public engine::Behaviour {
  public:
    static constexpr float kSoundDelay = 0.5f;

    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> AnimTarget;
    std::shared_ptr<engine::AudioClip> coinSound;

  protected:
    void OnEnable() override;
};

}  // namespace spotdiff

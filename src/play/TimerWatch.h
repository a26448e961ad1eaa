#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace spotdiff {

// The level screen's clock face. The first face to come up registers itself as `instance`;
// the level screen clears the registration when it is hidden, so the next level's face
// registers in turn. The hand's animation comes with the countdown's own work; this keeps the
// duration it runs over and the time since its last start.
class TimerWatch : public engine::Behaviour {
  public:
    static inline engine::Ref<TimerWatch> instance;

    // The duration the face runs over, in seconds.
    float time_ = 0.0f;

    // Starts the face again from zero over `time_`.
    void ResetAndStart();
    bool IsRunning() const { return running_; }
    double Elapsed() const { return elapsed_; }

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    bool running_ = false;
    double elapsed_ = 0.0;
};

}  // namespace spotdiff

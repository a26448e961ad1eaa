#pragma once

#include "engine/Behaviour.h"
#include "frame/CurrentInstance.h"

namespace spotdiff {

// The level screen's clock face. The first face to come up becomes the current one
// (`instance()`); the level screen forgets it when it is hidden, so the next level's face
// becomes current in turn. The slot is run state of the game session and never keeps a face
// alive. The hand's animation comes with the countdown's own work; this keeps the duration it
// runs over and the time since its last start.
class TimerWatch : public engine::Behaviour, public CurrentInstance<TimerWatch> {
  public:
    // The current face; null when none has come up since the level screen last forgot it.
    static TimerWatch* instance() { return Existing(); }
    // Forgets the current face, whichever it is.
    static void ForgetInstance() { Slot() = nullptr; }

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

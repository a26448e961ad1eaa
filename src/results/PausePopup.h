#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"

namespace spotdiff {

// The pause window over a running level (window "PausePopup"), in its plain form: a resume
// button and the back key. The full window (home and settings buttons, its looks) replaces
// this one; what the level relies on stays:
// - opening pauses the clock face's ticking sound while it plays;
// - closing (the resume button, the back key, or any close of the window stack) resumes the
//   level's countdown forced and at once, releases the portrait lock the level set for the
//   window (`Gameplay::isOrientationLock`), and plays the ticking sound again when opening
//   paused it.
class PausePopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    // Offers "OnResumeButton".
    void Bind(engine::Binder& binder) override;
    // Closes the window through the window stack's back rule.
    void OnResumeButton();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool pausedTick_ = false;
};

}  // namespace spotdiff

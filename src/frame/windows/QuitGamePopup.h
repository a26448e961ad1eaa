#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"

namespace spotdiff {

// The quit confirmation (window "QuitGamePopup", opened by the back key on the home screen).
// "Yes" sends the app to the background 0.3 s later and closes the popup at once; the game is
// not ended and nothing is saved here, so the home screen is shown as it was on return. "No"
// only closes the popup. Both close through the window stack's back rule, which closes
// whatever window is on top when the action runs.
//
// Layout handlers: "OnYesButtonPressed", "OnNoButtonPressed".
class QuitGamePopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    // Seconds between "yes" and the move to the background.
    static constexpr float kQuitDelay = 0.3f;

    void Bind(engine::Binder& binder) override;

    // Button handlers: the button pattern with a 0.5 s block and the tap sound.
    void OnYesButtonPressed();
    void OnNoButtonPressed();
    // Actions, run by name after the button delay.
    void OnYesButton();
    void OnNoButton();
};

}  // namespace spotdiff

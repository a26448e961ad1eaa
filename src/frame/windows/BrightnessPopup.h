#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"

namespace spotdiff {

// The low-brightness notice (window "BrightnessPopup"), one of the home screen's arrival
// popups. Whenever the window stops being active (closed, hidden or destroyed, by its button
// or any other route) the home screen, when it exists, looks for its next arrival popup
// (HomeScreenPort::LookForNextPopup).
//
// Layout handler: "OnCloseButtonPressed".
class BrightnessPopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    // The close button's input block, longer than the usual one.
    static constexpr float kCloseBlockSeconds = 1.0f;

    void Bind(engine::Binder& binder) override;

    // Close button: the button pattern with a 1 s block and the close sound.
    void OnCloseButtonPressed();
    // Closes the top window through the back rule.
    void OnCloseButton();

  protected:
    void OnDisable() override;
};

}  // namespace spotdiff

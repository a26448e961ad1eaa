#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"

namespace spotdiff {

// The low-brightness notice (window "BrightnessPopup"), one of the home screen's arrival
// popups. Whenever the window stops being active (closed, hidden or destroyed, by its button
// or any other route) the home screen, when it exists, looks for its next arrival popup.
//
// Layout handler: "OnCloseButtonPressed".
class BrightnessPopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    // What the popup asks of the screens above the frame; installed by the start-up wiring
    // (game/GameWiring), empty for nothing.
    struct Links {
        // The popup was hidden: the home screen looks for the next popup it owes the player.
        std::function<void()> hidden;
    };
    static inline Links links;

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

#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"

namespace engine {
class LoadContext;
}

namespace spotdiff {

// A help card with an OK button ("CustomizationHelp", "FunModeHelp", "NightModeHelp" and
// other cards); what OK does depends on `PopupName`:
// - "FunModeHelp": the game type becomes the fun mode at the press; after the button pattern's
//   delay the chapter screen is shown again as the fun-mode chapter screen, a level screen
//   below is told that the player goes home, and the card closes with the two windows below
//   it (three closes through the back rule in all).
// - "CustomizationHelp": input is blocked 0.3 s and the marker shop opens 0.55 s later from
//   the chapter screen; the card closes.
// - any other name: the card closes.
// Closes never reach the home screen: "MainMenu" on top ends the unwinding, since the back rule
// would hide the home screen and leave the player before an empty screen.
//
// When the card is hidden over a level screen it releases the rotation the screen locked for
// it and ends the screen's tutorial step.
//
// JSON: "PopupName" (text, default empty). Handler: "OKButtonPress". Main loop only.
class HelpPopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    std::string PopupName;

    // Windows the fun-mode card closes below itself.
    static constexpr int kFunModeExtraCloses = 2;
    static constexpr float kCustomizationBlockSeconds = 0.3f;

    void Bind(engine::Binder& binder) override;
    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

    // The button pattern (0.5 s block, tap sound), then InvokeOnOK.
    void OKButtonPress();
    // The OK action for `PopupName`, then the card's own close.
    void InvokeOnOK();

  protected:
    void OnDisable() override;
};

}  // namespace spotdiff

#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"

namespace spotdiff {

// The locked-chapter notice (window "EpisodeLockedPopup"), opened by the chapter screen when
// the player taps a locked chapter before finishing the newest unlocked one. It holds no state:
// its texts and look are the layout's. OK and the close button close it through the back rule
// (whatever the input gate says, as a window closing itself); the coin button opens the coin
// shop "CoinShopPopup" above it, so closing the shop returns to the notice.
//
// Every pressed handler follows the button pattern: nothing while the input gate is closed,
// else the gate closes for 0.5 s, the sound plays and the action runs 0.2 s later.
//
// Layout handlers: "OnOkButtonPressed", "OnCloseButtonPressed", "OnAddCoinButtonPressed".
class EpisodeLockedPopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    void Bind(engine::Binder& binder) override;

    // Pressed handlers: tap sound (OK, coins) or close sound (close).
    void OnOkButtonPressed();
    void OnCloseButtonPressed();
    void OnAddCoinButtonPressed();
    // Actions, run by name after the button delay.
    void OnOkButton();
    void OnCloseButton();
    void OnAddCoinButton();
};

}  // namespace spotdiff

#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace spotdiff {

// The robot-mode and duel explanation (window "HelpMultiplayer"): "txtHelp13" in a duel,
// "txtHelp12" in the robot mode. Closing it releases the rotation the level screen locked for
// it, stores "HelpMultiplayerMode" = 2 (the one explanation covers both, so neither shows
// again), restarts the computer opponent's timer when the opponent is the computer, and ends
// the level screen's tutorial step.
//
// Layout element: "MainContent/HintText" (HintText; none for a window built in code).
// Handler: "OnCancleButtonPress". Main loop only.
class Multiplayer_Help : public engine::Behaviour, public engine::LayoutBound {
  public:
    engine::Ref<engine::Text> HintText;

    static constexpr int kSeenBoth = 2;

    void Bind(engine::Binder& binder) override;

    // While input is open: blocks input 0.5 s and closes the window through the back rule.
    void OnCancleButtonPress();

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace spotdiff

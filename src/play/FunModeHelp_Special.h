#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"

namespace spotdiff {

// A fun-mode card with an OK button (window "FunModeHelp_Special"), opened by the chapter
// screen; OK closes it.
//
// Handler: "OKButtonPress". Main loop only.
class FunModeHelp_Special : public engine::Behaviour, public engine::LayoutBound {
  public:
    void Bind(engine::Binder& binder) override;

    // The button pattern (0.5 s block, close sound), then OKButton.
    void OKButtonPress();
    // Closes the card through the back rule.
    void OKButton();
};

}  // namespace spotdiff

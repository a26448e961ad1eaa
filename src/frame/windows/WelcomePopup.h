#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"

namespace spotdiff {

// A welcome window ("WelcomePopup"); nothing in the game opens it by name. Its claim button
// closes the top window through the back rule at once: no gate check, no block, no sound, and
// nothing is granted.
//
// Layout handler: "OnClaimButtonPressed".
class WelcomePopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    void Bind(engine::Binder& binder) override;
    void OnClaimButtonPressed();
};

}  // namespace spotdiff

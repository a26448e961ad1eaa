#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"

namespace spotdiff {

// An unfinished-game question ("UnfinishedGamePopup"); nothing in the game opens it by name,
// and its buttons do nothing. The handlers exist so layouts that name them still load.
//
// Layout handlers: "OnYesButtonPressed", "OnNoButtonPressed".
class UnfinishedGamePopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    void Bind(engine::Binder& binder) override;
    void OnYesButtonPressed() {}
    void OnNoButtonPressed() {}
};

}  // namespace spotdiff

#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"

namespace spotdiff {

// A device-clock notice ("DateTimePopup"); nothing in the game opens it by name, and its
// buttons do nothing. The handlers exist so layouts that name them still load.
//
// Layout handlers: "OnCloseButtonPressed", "OnAdjustTimeButtonPressed".
class DateTimePopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    void Bind(engine::Binder& binder) override;
    void OnCloseButtonPressed() {}
    void OnAdjustTimeButtonPressed() {}
};

}  // namespace spotdiff

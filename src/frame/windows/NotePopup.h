#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"

namespace spotdiff {

// A plain note window ("NotePopup"); nothing in the game opens it by name. Its OK button
// closes the top window through the back rule at once: no gate check, no block, no sound.
//
// Layout handler: "OnOkButtonPressed".
class NotePopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    void Bind(engine::Binder& binder) override;
    void OnOkButtonPressed();
};

}  // namespace spotdiff

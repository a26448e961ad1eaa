#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "frame/windows/BackHandler.h"

namespace spotdiff {

// The personalised-offer question (window "PersonalizeOfferAccept"). The back key may close it
// only once the player has answered.
class PersonalizeOfferAccept : public engine::Behaviour,
                               public Quillmoor::Controllers::BackHandler {
  public:
    // The player has answered the question.
    bool IfUserInput = false;

    // Asked by the back rule: true lets the rule close the window; false leaves it open. No
    // other effect.
    bool OnBackButtonPressed() override { return IfUserInput; }
    // The back rule asks this controller on the window of this name.
    std::string_view BackWindowName() const override { return "PersonalizeOfferAccept"; }
};

}  // namespace spotdiff

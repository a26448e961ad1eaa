#pragma once

#include "engine/Behaviour.h"

// The personalised-offer question (window "PersonalizeOfferAccept"). The back key may close it
// only once the player has answered.
class PersonalizeOfferAccept : public engine::Behaviour {
  public:
    // The player has answered the question.
    bool IfUserInput = false;

    // Asked by the back rule: true lets the rule close the window; false leaves it open. No
    // other effect.
    bool OnBackButtonPressed() const { return IfUserInput; }
};

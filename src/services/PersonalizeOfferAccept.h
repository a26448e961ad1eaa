#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "frame/ChapterScreenPort.h"
#include "frame/Ports.h"
#include "frame/windows/BackHandler.h"

namespace spotdiff {

// The personalised-offer question (window "PersonalizeOfferAccept"). The back key may close it
// only once the player has answered. Hiding the window rebuilds the level index, so that the
// level names follow the level difficulty the consent has just chosen.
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

  protected:
    void OnDisable() override {
        // The content manager lives above the services: the chapter side rebuilds the index
        // without reading the progress file again, while the content manager exists.
        Port<ChapterScreenPort>().RebuildLevelIndex();
    }
};

}  // namespace spotdiff

#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "frame/CurrentInstance.h"
#include "frame/windows/BackHandler.h"

namespace engine {
class AudioSource;
}

namespace spotdiff {

// The duel's opponent search (window "opponentFindScreen"). The back key may leave it only once
// the player has left the search's room; leaving makes the screen upright again.
class opponentFindScreen : public engine::Behaviour,
                           public CurrentInstance<opponentFindScreen>,
                           public Quillmoor::Controllers::BackHandler {
  public:
    // The player has left the search's room.
    bool doLeaveRoom = false;
    // The window's own audio source (the search's sounds), set with the window.
    engine::Ref<engine::AudioSource> thisAudioSource;

    // The search window in the scene: the stored one while it lives, else the first active
    // one found (then stored); null when there is none.
    static opponentFindScreen* instance();

    // Asked by the back rule. With the room left: sets the window stack's canvas to the
    // portrait reference resolution 640 x 1136, locks portrait and answers true (the rule then
    // closes the search). Otherwise answers false and does nothing.
    bool OnBackButton();
    // The back rule asks this controller on the window of this name, through OnBackButton.
    std::string_view BackWindowName() const override { return "opponentFindScreen"; }
    bool OnBackButtonPressed() override { return OnBackButton(); }
};

}  // namespace spotdiff

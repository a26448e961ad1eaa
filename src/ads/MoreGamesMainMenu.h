#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

// The more-games screen, as far as the frame's layout components reach it: the screen while
// it exists, and the request to re-snap its landscape page strips after an icon changed size.
// The pages, strips and markers come with the screen's own layout and controller.
class MoreGamesMainMenu : public engine::Behaviour {
  public:
    // The screen while it exists; reads as null once it is destroyed.
    static inline engine::Ref<MoreGamesMainMenu> instance;

    // Re-snaps the landscape page strips to their current pages. Writes a debug line; the
    // screen holds no page strips yet, so nothing moves.
    void AdjestPaggingLandScapeOriChg();

  protected:
    void Awake() override;
};

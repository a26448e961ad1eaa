#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "frame/CurrentInstance.h"

namespace spotdiff {

// The more-games screen, as far as the frame's layout components reach it: the screen while
// it exists, and the request to re-snap its landscape page strips after an icon changed size.
// The pages, strips and markers come with the screen's own layout and controller.
class MoreGamesMainMenu : public engine::Behaviour, public CurrentInstance<MoreGamesMainMenu> {
  public:
    // Existing(): the screen while it exists (the latest to come up); null once it is
    // destroyed.

    // Re-snaps the landscape page strips to their current pages. Writes a debug line; the
    // screen holds no page strips yet, so nothing moves.
    void AdjestPaggingLandScapeOriChg();

  protected:
    void Awake() override;
};

}  // namespace spotdiff

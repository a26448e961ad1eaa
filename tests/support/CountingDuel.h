#pragma once

#include "play/DuelPort.h"

namespace spotdiff {

// A duel layer that counts the connections, rematch clearings and opponent searches asked of
// it and does nothing else, as without a duel layer. Install it with InstallPort<DuelPort>.
class CountingDuel : public DuelPort {
  public:
    int connects = 0;
    int rematchesCleared = 0;
    int searches = 0;

    void ConnectDuel() override { ++connects; }
    void ClearRematch() override { ++rematchesCleared; }
    void FindOpponent() override { ++searches; }
};

}  // namespace spotdiff

#pragma once

#include <string>

namespace spotdiff {

// One duel player card: the opponent's, or the player's own as sent to the opponent. The
// profile controller holds both cards; the duel fills them.
struct OtherPlayerData {
    std::string userId;
    std::string nikName;
    int score = 0;
    int aiLevel = 0;
    int UserRank = 0;
    int UserLeauge = 0;
    // The found-mark shape id, "_", the colour id.
    std::string ShapeAndColor;
    // Resource path of the player's picture; empty for none.
    std::string PlayerDP;
};

}  // namespace spotdiff

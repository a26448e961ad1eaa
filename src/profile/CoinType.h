#pragma once

namespace spotdiff {

// The kind of a coin balance change: which running counter of the player record it moves and
// which cloud field it is sent as. The numbers are stored and compared, so they never change.
enum class CoinType : int {
    freeCoins = 0,
    spentCoins = 1,
    purchasedCoins = 2,
};

}  // namespace spotdiff

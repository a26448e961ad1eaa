#pragma once

namespace spotdiff {

// The kind of a hint balance change: which running counter of the player record it moves and
// which cloud field it is sent as. The numbers are stored and compared, so they never change.
enum class HintType : int {
    freeHints = 0,
    spentHints = 1,
    purchasedHints = 2,
};

}  // namespace spotdiff

#pragma once

namespace spotdiff {

// The kind of a balance change and of a reward. The numbers are stored and compared, so they
// never change.
enum class GameDataType : int {
    Coin = 0,
    HintPower = 1,
};

}  // namespace spotdiff

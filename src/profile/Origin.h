#pragma once

namespace spotdiff {

// Where the coin or customise shop was opened from; the shops and the duel result screen set
// and read it to decide where to return and what to refresh. The numbers never change.
enum class Origin : int {
    powerPurchase1 = 0,
    powerPurchase2 = 1,
    keyPurchase = 2,
    customiseShapePurchase = 3,
    customiseColorPurchase = 4,
    customiseAvatarPurchase = 5,
    profile = 6,
    GamePlay = 7,
    none = 8,
};

}  // namespace spotdiff

#pragma once

namespace spotdiff {

// How a customise item is obtained. The numbers are part of stored and authored data and never
// change.
enum class ProductType {
    DefaultOn = 0,   // free, on by default
    DefaultOff = 1,  // free, off by default
    Video = 2,       // unlocked by a rewarded video
    Coin = 3,        // bought for its price in coins
};

}  // namespace spotdiff

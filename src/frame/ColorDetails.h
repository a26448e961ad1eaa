#pragma once

#include <cstdint>

#include "frame/Color32.h"
#include "frame/ProductType.h"

namespace spotdiff {

// One found-mark colour of the customise catalogue: the tints of the mark's outer and inner
// pictures.
struct ColorDetails {
    std::int32_t Id = 0;
    Color32 outerColor;
    Color32 innerColor;
    ProductType productType = ProductType::DefaultOn;
    std::int32_t Coins = 0;  // the price; read for coin items only
};

}  // namespace spotdiff

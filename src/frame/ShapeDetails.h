#pragma once

#include <cstdint>
#include <string>

#include "frame/ProductType.h"

namespace spotdiff {

// One found-mark shape of the customise catalogue. Its three pictures are resource paths
// ("ui/marker_found"), loaded by whoever draws the mark, so the catalogue holds no pixels.
struct ShapeDetails {
    std::int32_t Id = 0;
    std::string ShadowImage;
    std::string OuterImage;
    std::string InnerImage;
    ProductType productType = ProductType::DefaultOn;
    std::int32_t Coins = 0;  // the price; read for coin items only
};

}  // namespace spotdiff

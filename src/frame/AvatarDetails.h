#pragma once

#include <cstdint>
#include <string>

#include "frame/ProductType.h"

namespace spotdiff {

// One avatar of the customise catalogue. The picture is a resource path ("ui/icon_avatar"),
// loaded by whoever shows it.
struct AvatarDetails {
    std::int32_t Id = 0;
    std::string AvatarImage;
    ProductType productType = ProductType::DefaultOn;
    std::int32_t Coins = 0;  // the price; read for coin items only
};

}  // namespace spotdiff

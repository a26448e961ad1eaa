#pragma once

#include <cstdint>
#include <string>

namespace spotdiff {

// One difference of a level with the full picture name of each of its variants; a slot is
// empty when the level lacks that variant.
struct DifferenceCategory {
    std::int32_t differenceId = 0;
    std::string easyCategoryName;
    std::string mediumCategoryName;
    std::string hardCategoryName;
};

}  // namespace spotdiff

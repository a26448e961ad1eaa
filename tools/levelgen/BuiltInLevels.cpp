/*
 * Derives a level's names and scene seed from its number alone, without checking that the level
 * exists.
 */
#include "levelgen/BuiltInLevels.h"

#include <algorithm>
#include <array>

namespace tools::levelgen {

bool BuiltInLevels::IsHard(int level) {
    static constexpr std::array<int, 8> kHard{8, 12, 18, 24, 31, 36, 42, 48};
    return std::find(kHard.begin(), kHard.end(), level) != kHard.end();
}

std::string BuiltInLevels::Name(int level) {
    return std::to_string(level) + (IsHard(level) ? "_H" : "");
}

std::string BuiltInLevels::Bundle(int level) {
    std::string name = Name(level);
    std::replace(name.begin(), name.end(), 'H', 'h');
    return name;
}

// The multiplier is odd and the product wraps modulo 2^32, so no two level numbers share a seed.
std::uint32_t BuiltInLevels::Seed(int level) {
    // A multiplicative hash spreads neighbouring level numbers over the whole seed range.
    return 0x5107D1FFu ^ (static_cast<std::uint32_t>(level) * 2654435761u);
}

}  // namespace tools::levelgen

#include "levelgen/SeededRandom.h"

namespace tools::levelgen {

int SeededRandom::Int(int lo, int hi) {
    if (hi <= lo) {
        return lo;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
    // The largest multiple of span that fits in 32 bits; draws at or above it are retried.
    const std::uint64_t limit = (std::uint64_t{1} << 32) / span * span;
    std::uint64_t draw = Next();
    while (draw >= limit) {
        draw = Next();
    }
    return lo + static_cast<int>(draw % span);
}

}  // namespace tools::levelgen

#include "engine/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr std::uint64_t valueSteps = std::uint64_t{1} << 24;
}

Random::Random(std::uint64_t seed) : bits_(seed) {}

void Random::Seed(std::uint64_t seed) {
    bits_.seed(seed);
}

std::uint64_t Random::Below(std::uint64_t bound) {
    // Outputs below 2^64 mod bound would make the low results more likely; they are redrawn.
    const std::uint64_t threshold = (0 - bound) % bound;
    for (;;) {
        const std::uint64_t draw = bits_();
        if (draw >= threshold)
            return draw % bound;
    }
}

int Random::Range(int min, int maxExclusive) {
    if (min >= maxExclusive)
        return min;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                 static_cast<std::int64_t>(min));
    return static_cast<int>(static_cast<std::int64_t>(min) +
                            static_cast<std::int64_t>(Below(span)));
}

float Random::Value() {
    return static_cast<float>(Below(valueSteps + 1)) / static_cast<float>(valueSteps);
}

float Random::Range(float min, float maxInclusive) {
    if (!std::isfinite(min) || !std::isfinite(maxInclusive))
        return min;
    if (min == maxInclusive)
        return min;
    const double t = static_cast<double>(Value());
    const double from = min;
    const double to = maxInclusive;
    const auto value = static_cast<float>(from + (to - from) * t);
    // Rounding is monotonic and both bounds are floats, so the result already lies between
    // them; the clamp keeps that promise independent of how the span is computed.
    return std::clamp(value, std::min(min, maxInclusive), std::max(min, maxInclusive));
}

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <ranges>
#include <utility>

namespace engine {

// The one seedable source behind every random draw of the game, "fresh" and "time-seeded"
// shuffles included: whoever needs a draw asks this source, so one seed replays a whole run.
//
// The bits come from std::mt19937_64, whose output sequence for a seed is fixed by the C++
// standard. The mapping to ranges is done here rather than with the standard distributions,
// whose results differ between library implementations; so a seed gives the same draws on
// every platform and compiler. Every draw is unbiased (rejection, never a plain modulo).
class Random {
  public:
    explicit Random(std::uint64_t seed);

    // Restarts the sequence as a new source with that seed would.
    void Seed(std::uint64_t seed);

    // Whole number in [min, maxExclusive); the upper bound is never drawn. When min >=
    // maxExclusive there is nothing to draw from: min comes back and no bits are used.
    int Range(int min, int maxExclusive);

    // Number between the two bounds, both included; the bounds may come in either order
    // (min == max gives min, using no bits). The span is computed in double precision, so even
    // [-FLT_MAX, FLT_MAX] stays finite. Meant for finite bounds: not-a-number or infinite
    // bounds give min.
    float Range(float min, float maxInclusive);

    // Float in [0, 1], both ends included: one of the 2^24 + 1 equally likely values k / 2^24.
    float Value();

    // Fisher-Yates: for each position k but the last, the element at k swaps with one drawn
    // from [k, count). Every order is equally likely; fewer than two items use no bits.
    template <std::ranges::random_access_range R>
    requires std::ranges::sized_range<R>
    void Shuffle(R&& items) {
        const auto count = static_cast<std::uint64_t>(std::ranges::size(items));
        auto first = std::ranges::begin(items);
        for (std::uint64_t k = 0; k + 1 < count; ++k) {
            const std::uint64_t j = k + Below(count - k);
            using std::swap;
            swap(first[static_cast<std::ptrdiff_t>(k)], first[static_cast<std::ptrdiff_t>(j)]);
        }
    }

    // One element drawn uniformly, or nullptr for an empty range (no bits used). The pointer
    // is into `items`, so only ranges that outlive the call are accepted.
    template <std::ranges::random_access_range R>
    requires std::ranges::sized_range<R> && std::ranges::borrowed_range<R>
    auto Pick(R&& items) -> decltype(std::addressof(*std::ranges::begin(items))) {
        const auto count = static_cast<std::uint64_t>(std::ranges::size(items));
        if (count == 0)
            return nullptr;
        const auto index = static_cast<std::ptrdiff_t>(Below(count));
        return std::addressof(std::ranges::begin(items)[index]);
    }

  private:
    // Uniform in [0, bound); bound must be at least 1.
    std::uint64_t Below(std::uint64_t bound);

    std::mt19937_64 bits_;
};

}  // namespace engine

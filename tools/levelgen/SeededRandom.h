#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace tools::levelgen {

// A seeded stream of numbers that is the same on every platform and standard library: the
// Mersenne Twister's output is fixed by the C++ standard, while the std distributions are not,
// so every mapping to ranges below is written out here. Not thread-safe; one per level.
class SeededRandom {
  public:
    explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}

    std::uint32_t Next() { return static_cast<std::uint32_t>(engine_()); }
    // Uniform in [0, 1) with 32 bits of resolution.
    double Unit() { return static_cast<double>(Next()) / 4294967296.0; }
    // Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    // Uniform in [lo, hi], both ends included; lo when hi < lo. Rejection keeps it unbiased.
    int Int(int lo, int hi);
    bool Chance(double probability) { return Unit() < probability; }
    template <typename T>
    void Shuffle(std::vector<T>& items) {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) {
            std::swap(items[static_cast<std::size_t>(i)],
                      items[static_cast<std::size_t>(Int(0, i))]);
        }
    }
    // The vector must not be empty.
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Int(0, static_cast<int>(items.size()) - 1))];
    }

  private:
    std::mt19937 engine_;
};

}  // namespace tools::levelgen

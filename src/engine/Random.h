#pragma once
#include <cstdint>
namespace engine {
class Random {
  public:
    explicit Random(std::uint64_t seed) : seed_(seed) {}

  private:
    std::uint64_t seed_;
};
}  // namespace engine

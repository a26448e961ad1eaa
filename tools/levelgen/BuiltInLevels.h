#pragma once

#include <cstdint>
#include <string>

namespace tools::levelgen {

// The game's built-in levels 1 to 50 and how their content is named on disk.
class BuiltInLevels {
  public:
    static constexpr int kFirst = 1;
    static constexpr int kLast = 50;

    static bool Exists(int level) { return level >= kFirst && level <= kLast; }
    // The hard levels: 8, 12, 18, 24, 31, 36, 42 and 48.
    static bool IsHard(int level);
    // "8_H" for a hard level, else the number alone.
    static std::string Name(int level);
    // The folder (and document) name: the level name with every "H" lower-cased ("8_h").
    static std::string Bundle(int level);
    // The seed a level's scene grows from; fixed, so every build draws the same pictures.
    static std::uint32_t Seed(int level);
};

}  // namespace tools::levelgen

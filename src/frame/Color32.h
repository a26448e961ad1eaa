#pragma once

#include <cstdint>

#include "engine/Math.h"

namespace spotdiff {

// A colour of four 8-bit channels, as the catalogue authors it: exact values that survive a
// round trip through the catalogue file unchanged.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    // The same colour with channels in [0, 1], for drawing.
    constexpr engine::Color ToColor() const {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
    }

    friend constexpr bool operator==(Color32, Color32) = default;
};

}  // namespace spotdiff

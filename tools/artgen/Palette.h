#pragma once

#include "artgen/Colour.h"

namespace tools::artgen {

// The shared tones of the interface: warm golds and creams, candy accents, a soft ink for
// outlines and shadows. Shapes derive lighter and darker steps from these instead of
// inventing new hues, so the set reads as one family.
struct Palette {
    static constexpr Colour kInk = Colour::Hex(0x3B2F4A);  // outlines, hands, deep shadows
    static constexpr Colour kShadow = Colour::Hex(0x2A1B3D, 0.32);
    static constexpr Colour kWhite = Colour::Hex(0xFFFFFF);
    static constexpr Colour kSnow = Colour::Hex(0xEEF3FA);  // the shaded side of white

    static constexpr Colour kGoldLight = Colour::Hex(0xFFE86B);
    static constexpr Colour kGold = Colour::Hex(0xFFBE1A);
    static constexpr Colour kGoldDeep = Colour::Hex(0xE08A00);
    static constexpr Colour kGoldRim = Colour::Hex(0xB86A00);

    static constexpr Colour kCream = Colour::Hex(0xFFF9EE);
    static constexpr Colour kCreamDeep = Colour::Hex(0xFCEBD0);
    static constexpr Colour kCreamEdge = Colour::Hex(0xE9CFA6);

    static constexpr Colour kRed = Colour::Hex(0xFF5A66);
    static constexpr Colour kRedDeep = Colour::Hex(0xD62A44);
    static constexpr Colour kCoral = Colour::Hex(0xFF7B6B);
    static constexpr Colour kGreen = Colour::Hex(0x5CC93B);
    static constexpr Colour kGreenDeep = Colour::Hex(0x2E9A2A);
    static constexpr Colour kBlue = Colour::Hex(0x42A8F5);
    static constexpr Colour kBlueDeep = Colour::Hex(0x1D6FD1);
    static constexpr Colour kPurple = Colour::Hex(0x9A6BF0);
    static constexpr Colour kPurpleDeep = Colour::Hex(0x5A33B5);
    static constexpr Colour kOrange = Colour::Hex(0xFFA534);
    static constexpr Colour kTeal = Colour::Hex(0x33CDB8);

    static constexpr Colour kSteel = Colour::Hex(0xC7D1DD);
    static constexpr Colour kSteelDeep = Colour::Hex(0x8692A3);
    static constexpr Colour kWood = Colour::Hex(0xB8733A);
    static constexpr Colour kWoodDeep = Colour::Hex(0x7E4620);
};

}  // namespace tools::artgen

#pragma once

#include "artgen/Colour.h"

namespace tools::levelgen {

using artgen::Colour;

// Hue, saturation and lightness, each in 0..1 (hue in turns).
struct Hsl {
    double h = 0.0;
    double s = 0.0;
    double l = 0.0;
};

// Colour arithmetic the scenes and their changes share: palettes are built in HSL so a change
// can turn a hue or a shade by a known amount.
class ColourTools {
  public:
    static Hsl ToHsl(Colour colour);
    // Alpha 1.
    static Colour FromHsl(Hsl hsl);
    static Colour FromHsl(double h, double s, double l) { return FromHsl(Hsl{h, s, l}); }
    // Turns the hue by `turns` (wrapping) and keeps alpha.
    static Colour TurnHue(Colour colour, double turns);
    // A bold replacement: the hue turned by `turns`, saturation raised to at least 0.55 and
    // lightness pulled into 0.35..0.65, so even a grey or near-white item changes visibly.
    static Colour Bold(Colour colour, double turns);
    // Lightness moved by `amount` (negative darkens), clamped to 0..1; keeps alpha.
    static Colour Shade(Colour colour, double amount);
    // The largest difference of the red, green or blue channel, in 0..255 steps.
    static double ChannelDistance(Colour a, Colour b);
};

}  // namespace tools::levelgen

#pragma once

#include <optional>
#include <string_view>

namespace tools::artgen {

// A colour as cairo takes it: straight (not premultiplied) channels in 0..1.
struct Colour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;

    // 0xRRGGBB.
    static constexpr Colour Hex(unsigned rgb, double alpha = 1.0) {
        return {static_cast<double>((rgb >> 16) & 0xFFu) / 255.0,
                static_cast<double>((rgb >> 8) & 0xFFu) / 255.0,
                static_cast<double>(rgb & 0xFFu) / 255.0, alpha};
    }

    // "#RRGGBB" or "#RRGGBBAA" (hex digits in either case); nothing for any other text.
    static std::optional<Colour> Parse(std::string_view text);

    // Straight interpolation of all four channels; t = 0 keeps this colour.
    Colour Mix(Colour other, double t) const;
    Colour Lighter(double t) const { return Mix({1.0, 1.0, 1.0, a}, t); }
    Colour Darker(double t) const { return Mix({0.0, 0.0, 0.0, a}, t); }
    Colour WithAlpha(double alpha) const { return {r, g, b, alpha}; }
};

}  // namespace tools::artgen

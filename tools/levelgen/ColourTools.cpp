/*
 * Converts colours between RGB and HSL and builds the colour changes on that round trip: convert,
 * adjust one or more parts, convert back, then put the alpha back, since HSL does not carry it.
 */
#include "levelgen/ColourTools.h"

#include <algorithm>
#include <cmath>

namespace tools::levelgen {

namespace {

// Also brings negative turns into range: -0.25 becomes 0.75, and 1.0 becomes 0.
double Wrap(double turns) {
    return turns - std::floor(turns);
}

// One channel rises from p to q over the first sixth of a turn, stays at q until half, falls until
// two thirds and then rests at p. Callers shift t by a third per channel, so it must be wrapped
// first.
double HueChannel(double p, double q, double t) {
    t = Wrap(t);
    if (t < 1.0 / 6.0) {
        return p + (q - p) * 6.0 * t;
    }
    if (t < 0.5) {
        return q;
    }
    if (t < 2.0 / 3.0) {
        return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    }
    return p;
}

}  // namespace

Hsl ColourTools::ToHsl(Colour c) {
    const double maxC = std::max({c.r, c.g, c.b});
    const double minC = std::min({c.r, c.g, c.b});
    Hsl out;
    out.l = (maxC + minC) / 2.0;
    const double delta = maxC - minC;
    // Greys leave with hue and saturation 0, which also avoids dividing by zero below.
    if (delta <= 1e-9) {
        return out;
    }
    out.s = out.l > 0.5 ? delta / (2.0 - maxC - minC) : delta / (maxC + minC);
    double h = 0.0;
    if (maxC == c.r) {
        // Adding 6 keeps the hue positive: (1, 0, 0.5) gives -0.5 + 6 = 5.5, or about 0.917 turns.
        h = (c.g - c.b) / delta + (c.g < c.b ? 6.0 : 0.0);
    } else if (maxC == c.g) {
        h = (c.b - c.r) / delta + 2.0;
    } else {
        h = (c.r - c.g) / delta + 4.0;
    }
    out.h = h / 6.0;
    return out;
}

Colour ColourTools::FromHsl(Hsl hsl) {
    const double s = std::clamp(hsl.s, 0.0, 1.0);
    const double l = std::clamp(hsl.l, 0.0, 1.0);
    if (s <= 1e-9) {
        return {l, l, l, 1.0};
    }
    const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double p = 2.0 * l - q;
    return {HueChannel(p, q, hsl.h + 1.0 / 3.0), HueChannel(p, q, hsl.h),
            HueChannel(p, q, hsl.h - 1.0 / 3.0), 1.0};
}

Colour ColourTools::TurnHue(Colour colour, double turns) {
    Hsl hsl = ToHsl(colour);
    hsl.h = Wrap(hsl.h + turns);
    return FromHsl(hsl).WithAlpha(colour.a);
}

Colour ColourTools::Bold(Colour colour, double turns) {
    Hsl hsl = ToHsl(colour);
    hsl.h = Wrap(hsl.h + turns);
    hsl.s = std::max(hsl.s, 0.55);
    hsl.l = std::clamp(hsl.l, 0.35, 0.65);
    return FromHsl(hsl).WithAlpha(colour.a);
}

Colour ColourTools::Shade(Colour colour, double amount) {
    Hsl hsl = ToHsl(colour);
    hsl.l = std::clamp(hsl.l + amount, 0.0, 1.0);
    return FromHsl(hsl).WithAlpha(colour.a);
}

double ColourTools::ChannelDistance(Colour a, Colour b) {
    return 255.0 * std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

}  // namespace tools::levelgen

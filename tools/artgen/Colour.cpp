/*
 * Turns hex text into channels between 0 and 1 and blends colours channel by channel; malformed
 * text gives an empty optional.
 */
#include "artgen/Colour.h"

namespace tools::artgen {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<Colour> Colour::Parse(std::string_view text) {
    // The size test runs first, so text[0] is never read from empty text, and both sizes leave
    // whole digit pairs for the loop.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return std::nullopt;
    }
    // Alpha starts at 1, so the seven-character form comes out opaque.
    double channels[4] = {0.0, 0.0, 0.0, 1.0};
    for (std::size_t i = 1, channel = 0; i < text.size(); i += 2, ++channel) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // The digits "80" give 8 * 16 + 0 = 128, about 0.502.
        channels[channel] = static_cast<double>(high * 16 + low) / 255.0;
    }
    return Colour{channels[0], channels[1], channels[2], channels[3]};
}

Colour Colour::Mix(Colour other, double t) const {
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t,
            a + (other.a - a) * t};
}

}  // namespace tools::artgen

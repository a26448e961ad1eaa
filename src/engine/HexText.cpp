/*
 * Reads hexadecimal digits and "#" colour texts, collecting the channels in a local array so that
 * the output is written only after every digit has passed.
 */
#include "engine/HexText.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseHexColor32(std::string_view text, Color32& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
    // The length check leaves whole digit pairs, so i * 2 + 2 stays inside the text. "#FF8000"
    // gives 255, 128, 0 and leaves the preset alpha of 255.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = HexDigitValue(text[i * 2 + 1]);
        const int lo = HexDigitValue(text[i * 2 + 2]);
        if (hi < 0 || lo < 0)
            return false;
        channels[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace engine

#pragma once

#include <string_view>

#include "engine/Picture.h"

namespace engine {

// The value (0 to 15) of one hexadecimal digit in either letter case; -1 for any other
// character, so callers test the digit and read its value in one step.
int HexDigitValue(char c);

// A colour written "#RRGGBB" or "#RRGGBBAA", two hexadecimal digits a channel in either
// letter case; alpha is 255 when left out. Any other text (no "#", another length, a
// non-digit) answers false and leaves `out` untouched.
bool ParseHexColor32(std::string_view text, Color32& out);

}  // namespace engine

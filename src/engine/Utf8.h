#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// UTF-8 text walked by code point, through utfcpp, for every part of the game that reads text
// that way (labels, input fields, string tables, the stored record's check).
//
// A well-formed code point is the shortest encoding of a Unicode scalar value: U+0000 to
// U+10FFFF without the surrogates U+D800 to U+DFFF. Anything else (a byte that cannot lead, a
// lone continuation byte, a sequence cut short, an overlong form, a surrogate, a value above
// U+10FFFF) is malformed, and the walking functions take it one byte at a time, so bad bytes
// are kept and never swallow the good text after them.
class Utf8 {
  public:
    Utf8() = delete;

    // The bytes of the well-formed code point `text` starts with, its value in `point` (when
    // given); 0, with `point` untouched, when `text` is empty or starts malformed.
    static std::size_t Next(std::string_view text, char32_t* point = nullptr);
    // Whether all of `text` is well-formed.
    static bool IsValid(std::string_view text);
    // The code points of `text`, each malformed byte counting as one.
    static std::size_t Count(std::string_view text);
    // `text` cut into code points (views into it), each malformed byte a piece of its own.
    static std::vector<std::string_view> Split(std::string_view text);
    // Appends the encoding of `point`; U+FFFD stands in for a value that is not a scalar.
    static void Append(std::string& out, char32_t point);
};

}  // namespace engine

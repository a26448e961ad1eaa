/*
 * Decodes, checks, counts, splits and appends UTF-8 on top of utfcpp. Count and Split both advance
 * through Next and treat its 0 as one malformed byte, so they agree on where the pieces lie.
 */
#include "engine/Utf8.h"

#include <cstdint>
#include <iterator>

#include <utf8.h>

namespace engine {

std::size_t Utf8::Next(std::string_view text, char32_t* point) {
    auto it = text.begin();
    try {
        // utf8::next checks the whole sequence (length, continuation bytes, overlong forms,
        // surrogates, range) and leaves the iterator in place when it throws.
        const std::uint32_t value = utf8::next(it, text.end());
        if (point != nullptr)
            *point = static_cast<char32_t>(value);
    } catch (const utf8::exception&) {
        // Empty text lands here too, since utf8::next throws when there is nothing to read.
        return 0;
    }
    return static_cast<std::size_t>(it - text.begin());
}

bool Utf8::IsValid(std::string_view text) {
    return utf8::is_valid(text.begin(), text.end());
}

std::size_t Utf8::Count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        const std::size_t length = Next(text.substr(at));
        // Text remains here, so 0 can only mean a malformed byte; stepping by 1 keeps the loop
        // moving. The bytes 61 FF 62 give lengths 1, 0, 1 and a count of 3.
        at += length == 0 ? 1 : length;
    }
    return count;
}

std::vector<std::string_view> Utf8::Split(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = Next(text.substr(at));
        length = length == 0 ? 1 : length;
        pieces.push_back(text.substr(at, length));
        at += length;
    }
    return pieces;
}

void Utf8::Append(std::string& out, char32_t point) {
    // Checked first because utf8::append throws on a value that is not a scalar; 0xD800 is
    // therefore written as U+FFFD, the bytes EF BF BD.
    const bool scalar = point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
    utf8::append(scalar ? static_cast<std::uint32_t>(point) : 0xFFFDu, std::back_inserter(out));
}

}  // namespace engine

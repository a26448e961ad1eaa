/*
 * Checks UTF-8 decoding, validation, splitting, counting and encoding against fixed byte
 * sequences. One table drives the reading functions together, so they must agree about where a
 * piece of text begins and ends. A second table covers appending a code point to a string.
 */
#include "engine/Utf8.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// One text and what each reading function must make of it. A malformed start is marked by a length
// of 0, in which case the code point is not compared.
struct Case {
    const char* what;
    std::string bytes;
    std::size_t first;  // bytes of the leading code point, 0 when it is malformed
    char32_t point;     // its value
    bool valid;         // the whole text is well-formed
    // The expected split. Malformed bytes stand as pieces of one byte each, and their number is
    // also the expected count.
    std::vector<std::string> pieces;
};

// The edges of well-formedness: each length's smallest and largest value, and every kind of
// malformed sequence, alone and followed by good text it must not swallow.
const std::vector<Case> kCases = {
    {"empty", "", 0, 0, true, {}},
    {"ASCII", "Ab", 1, U'A', true, {"A", "b"}},
    {"two bytes", "\xC3\xA9!", 2, U'\u00E9', true, {"\xC3\xA9", "!"}},
    {"three bytes", "\xE2\x82\xAC", 3, U'\u20AC', true, {"\xE2\x82\xAC"}},
    {"four bytes", "\xF0\x9F\x98\x80", 4, U'\U0001F600', true, {"\xF0\x9F\x98\x80"}},
    {"largest scalar", "\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF', true, {"\xF4\x8F\xBF\xBF"}},
    {"last before the surrogates", "\xED\x9F\xBF", 3, U'\uD7FF', true, {"\xED\x9F\xBF"}},
    {"overlong slash", "\xC0\xAF", 0, 0, false, {"\xC0", "\xAF"}},
    {"overlong three", "\xE0\x80\xAF", 0, 0, false, {"\xE0", "\x80", "\xAF"}},
    {"overlong four", "\xF0\x80\x80\xAF", 0, 0, false, {"\xF0", "\x80", "\x80", "\xAF"}},
    {"surrogate", "\xED\xA0\x80", 0, 0, false, {"\xED", "\xA0", "\x80"}},
    {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0, false, {"\xF4", "\x90", "\x80", "\x80"}},
    {"lead that never starts", "\xF5\x80\x80\x80", 0, 0, false, {"\xF5", "\x80", "\x80", "\x80"}},
    {"lone continuation",
     "\x80"
     "a",
     0,
     0,
     false,
     {"\x80", "a"}},
    {"truncated at the end", "\xE2\x82", 0, 0, false, {"\xE2", "\x82"}},
    {"cut short by ASCII",
     "\xE2\x82"
     "a\xC3\xA9",
     0,
     0,
     false,
     {"\xE2", "\x82", "a", "\xC3\xA9"}},
};

TEST(Utf8Test, ReadsWellFormedCodePointsAndTakesMalformedBytesOneByOne) {
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.what);
        // A marker that no case expects, so a write on malformed or empty input would show.
        char32_t point = 0xDEAD;
        EXPECT_EQ(Utf8::Next(test.bytes, &point), test.first);
        EXPECT_EQ(point, test.first == 0 ? char32_t{0xDEAD} : test.point)
            << "a malformed start leaves the point untouched";
        EXPECT_EQ(Utf8::IsValid(test.bytes), test.valid);
        const std::vector<std::string_view> pieces = Utf8::Split(test.bytes);
        // The pieces are views into the test's bytes; they are copied into strings to compare them
        // with the table.
        EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), test.pieces);
        EXPECT_EQ(Utf8::Count(test.bytes), test.pieces.size());
    }
}

// Values that are not Unicode scalars are encoded as U+FFFD, the replacement character, whose
// bytes are EF BF BD.
TEST(Utf8Test, AppendEncodesScalarsAndStandsInForTheRest) {
    struct Encoding {
        char32_t point;
        std::string bytes;
    };
    const std::vector<Encoding> cases = {
        {U'a', "a"},
        {U'\u00E9', "\xC3\xA9"},
        {U'\u20AC', "\xE2\x82\xAC"},
        {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
        {char32_t{0xD800}, "\xEF\xBF\xBD"},    // a surrogate
        {char32_t{0x110000}, "\xEF\xBF\xBD"},  // past the last scalar
    };
    for (const Encoding& test : cases) {
        // Starts with a letter in place, to show that Append adds to the string rather than
        // replacing it.
        std::string out = "x";
        Utf8::Append(out, test.point);
        EXPECT_EQ(out, "x" + test.bytes) << static_cast<unsigned>(test.point);
    }
}

}  // namespace
}  // namespace engine

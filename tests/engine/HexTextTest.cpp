/*
 * Checks hex parsing from a single digit up to a whole colour, using tables of accepted and
 * refused inputs that run through one loop each, so a new case is one more row.
 */
#include "engine/HexText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(HexTextTest, DigitValuesAndTheirNeighbours) {
    // The characters either side of each digit range are where an off-by-one shows.
    struct Case {
        char c;
        int expected;
    };
    const std::vector<Case> cases = {
        {'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15}, {'/', -1},  {':', -1},
        {'`', -1}, {'g', -1}, {'@', -1}, {'G', -1}, {'x', -1}, {' ', -1}, {'\0', -1}, {'\xff', -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexDigitValue(c.c), c.expected) << "character code " << static_cast<int>(c.c);
}

TEST(HexTextTest, ColourTexts) {
    struct Case {
        std::string text;
        std::optional<Color32> expected;  // nullopt: refused
    };
    // The accepted texts have a # and six or eight digits; six give alpha 255. FF80001 has seven
    // characters but no #, and the text with the embedded NUL also counts seven, so length alone
    // refuses neither.
    const std::vector<Case> cases = {
        {"#000000", Color32{0, 0, 0, 255}},
        {"#FF8000", Color32{255, 128, 0, 255}},
        {"#ff8000", Color32{255, 128, 0, 255}},
        {"#12345678", Color32{0x12, 0x34, 0x56, 0x78}},
        {"#FFFFFF00", Color32{255, 255, 255, 0}},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"FF8000", std::nullopt},
        {"FF80001", std::nullopt},
        {"#FFF", std::nullopt},
        {"#FF80000", std::nullopt},
        {"#FF8000001", std::nullopt},
        {"#FF80G0", std::nullopt},
        {"#FF800 ", std::nullopt},
        {"#1234567G", std::nullopt},
        {std::string("#FF") + '\0' + "000", std::nullopt},
    };
    for (const Case& c : cases) {
        // A refused text must leave the output as it was. 1, 2, 3, 4 matches no expected colour,
        // so a partial write would show.
        const Color32 before{1, 2, 3, 4};
        Color32 out = before;
        const bool parsed = ParseHexColor32(c.text, out);
        EXPECT_EQ(parsed, c.expected.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(out, c.expected.value_or(before)) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace engine

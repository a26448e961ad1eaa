/*
 * Checks the parsing and printing of numbers against tables of inputs and expected results. Two
 * helpers walk the tables, and they run twice: once in the locale the process already has and once
 * with the decimal comma in force, where the results must not change. The remaining tests send
 * random bit patterns through text and back, and check rounding at exact halves and at the limits
 * of int.
 */
#include "engine/Numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

// One text and the value it must give, shared by the parsers of all types.
template <typename T>
struct ParseCase {
    std::string text;
    std::optional<T> expected;  // nullopt: the text must be refused
};

constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();
constexpr float floatMax = std::numeric_limits<float>::max();

// Blanks around the number, one sign and leading zeros are accepted. Grouping commas, fractions,
// exponents, hexadecimal and values outside int are refused, not cut short or clamped.
const std::vector<ParseCase<int>> intCases = {
    {"42", 42},
    {" \t42\r\n", 42},
    {"+7", 7},
    {"-0", 0},
    {"007", 7},
    {"2147483647", intMax},
    {"-2147483648", intMin},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999999", std::nullopt},
    {"4.2", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {"12a", std::nullopt},
    {"abc", std::nullopt},
    {"0x1F", std::nullopt},
    {"1,000", std::nullopt},
    {"1e3", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"- 1", std::nullopt},
    {"1 2", std::nullopt},
    {"\xD9\xA3", std::nullopt},  // ARABIC-INDIC DIGIT THREE
};

// Both limits parse exactly, and one step beyond either is refused.
const std::vector<ParseCase<std::int64_t>> int64Cases = {
    {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
    {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    {"9223372036854775808", std::nullopt},
    {"-9223372036854775809", std::nullopt},
    {"18446744073709551616", std::nullopt},
    {" -12 ", -12},
    {"1.0", std::nullopt},
};

// The text is read as a 64-bit integer and its low 32 bits are kept as a signed int. 4294967297 is
// 2^32 + 1 and gives 1, while 2147483648 is 2^31 and gives the smallest int. A text that does not
// fit 64 bits is refused, not wrapped.
const std::vector<ParseCase<int>> low32Cases = {
    {"4294967297", 1},
    {"2147483648", intMin},
    {"4294967295", -1},
    {"-1", -1},
    {"-4294967296", 0},
    {"-2147483649", intMax},
    {"9223372036854775807", -1},
    {"-9223372036854775808", 0},
    {"9223372036854775808", std::nullopt},
    {"12.0", std::nullopt},
    {"", std::nullopt},
};

// Commas are skipped once a digit has been read, but refused at the start, after the decimal point
// and in the exponent. So "1,2" reads as 12 while ",5" and "1.2,3" fail. Too large a value is
// refused, whereas too small a one becomes zero. Names for infinity and NaN are refused, although
// the printing functions produce them.
const std::vector<ParseCase<float>> floatCases = {
    {"1.5", 1.5f},
    {" -2.25\n", -2.25f},
    {"+3", 3.0f},
    {".5", 0.5f},
    {"-.5", -0.5f},
    {"5.", 5.0f},
    {"1,234.5", 1234.5f},
    {"1,234,567", 1234567.0f},
    {"1,2", 12.0f},  // group sizes are not checked
    {"1,,2", 12.0f},
    {"1,234e2", 123400.0f},
    {"1e3", 1000.0f},
    {"2.5E-2", 0.025f},
    {"1E+2", 100.0f},
    {"0.1", 0.1f},
    {"3.4028235e38", floatMax},
    {"1e-50", 0.0f},  // underflow reads as zero
    {"1e-99999999999999999999", 0.0f},
    {"0e99999999999999999999", 0.0f},
    // Just above the midpoint between 1 and the next float: correct single rounding goes up,
    // rounding to double first lands on the midpoint and then goes down to 1.
    {"1.00000005960464477539062501", 1.00000011920928955078125f},
    {",5", std::nullopt},
    {"1.2,3", std::nullopt},
    {"1.2.3", std::nullopt},
    {".", std::nullopt},
    {"-", std::nullopt},
    {"e5", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"1e3.5", std::nullopt},
    {"1e,3", std::nullopt},
    {"1 000", std::nullopt},
    {"0x10", std::nullopt},
    {"1.5f", std::nullopt},
    {"1,5 €", std::nullopt},
    {"abc", std::nullopt},
    {"", std::nullopt},
    {"  ", std::nullopt},
    {"nan", std::nullopt},
    {"NaN", std::nullopt},
    {"inf", std::nullopt},
    {"Infinity", std::nullopt},
    {"-Infinity", std::nullopt},
    {"1e39", std::nullopt},
    {"-1e39", std::nullopt},
    {"3.5e38", std::nullopt},
    {"1e99999999999999999999", std::nullopt},
};

// The same grammar with the wider range: 1e39 is refused as a float but valid here, and the limit
// lies between 1.79e308 and 1e309.
const std::vector<ParseCase<double>> doubleCases = {
    {"1e39", 1e39},
    {"0.1", 0.1},
    {"-1,000.25", -1000.25},
    {"1.7976931348623157e308", std::numeric_limits<double>::max()},
    {"1e-400", 0.0},
    {"1e309", std::nullopt},
    {"1,2.3,4", std::nullopt},
    {"Infinity", std::nullopt},
};

// Checks both forms of a parser on each case: the one that fills a reference and the one that
// returns an optional.
template <typename T>
void ExpectParses(const std::vector<ParseCase<T>>& cases, bool (*parse)(std::string_view, T&),
                  std::optional<T> (*parseOptional)(std::string_view)) {
    for (const auto& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        // No table expects -77, so finding it afterwards means that the parser left the variable
        // alone.
        const T sentinel = T(-77);
        T value = sentinel;
        const bool parsed = parse(c.text, value);
        EXPECT_EQ(parsed, c.expected.has_value());
        // On failure the caller's default stays in place.
        EXPECT_EQ(value, c.expected.value_or(sentinel));
        EXPECT_EQ(parseOptional(c.text), c.expected);
    }
}

void ExpectAllParsing() {
    // The same name is passed twice; the type of each parameter picks one of the two overloads.
    ExpectParses<int>(intCases, ParseInt, ParseInt);
    ExpectParses<std::int64_t>(int64Cases, ParseInt64, ParseInt64);
    ExpectParses<int>(low32Cases, ParseInt64Low32, ParseInt64Low32);
    ExpectParses<float>(floatCases, ParseFloat, ParseFloat);
    ExpectParses<double>(doubleCases, ParseDouble, ParseDouble);
}

// One value and the exact text it must print as.
template <typename T>
struct FormatCase {
    T value;
    std::string expected;
};

// Prints the fewest digits that read back to the same float. 1e7 needs one digit but eight places
// and goes to the exponent form, while 16777216 needs all eight and stays plain. On the small side
// 0.0001 is plain and 0.00001 becomes "1E-05". The exponent has a sign and at least two digits,
// and negative zero loses its sign.
const std::vector<FormatCase<float>> shortestFloatCases = {
    {30.0f, "30"},
    {12.5f, "12.5"},
    {0.1f, "0.1"},
    {-3.0f, "-3"},
    {1.1f, "1.1"},
    {1.0f / 3.0f, "0.33333334"},
    {100.0f, "100"},
    {1234567.0f, "1234567"},
    {16777216.0f, "16777216"},  // more digits than the budget: still plain
    {1e7f, "1E+07"},
    {1.5e7f, "1.5E+07"},
    {0.0001f, "0.0001"},
    {0.00001f, "1E-05"},
    {0.00012345f, "0.00012345"},
    {floatMax, "3.4028235E+38"},
    {std::numeric_limits<float>::denorm_min(), "1E-45"},
    {0.0f, "0"},
    {-0.0f, "0"},
    {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    {std::numeric_limits<float>::infinity(), "Infinity"},
    {-std::numeric_limits<float>::infinity(), "-Infinity"},
};

// For doubles the switch comes later: 1e14 is written out and 1e15 is not. The sum 0.1 + 0.2 needs
// 17 digits to be told apart from 0.3.
const std::vector<FormatCase<double>> shortestDoubleCases = {
    {0.1, "0.1"},
    {0.1 + 0.2, "0.30000000000000004"},
    {-12.5, "-12.5"},
    {100000000000000.0, "100000000000000"},
    {123456789012345.0, "123456789012345"},
    {1e15, "1E+15"},
    {1234567890123456789.0, "1.2345678901234568E+18"},
    {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
    {std::numeric_limits<double>::denorm_min(), "5E-324"},
    {0.0001, "0.0001"},
    {-0.00001, "-1E-05"},
};

// Rounds to seven significant digits, so unlike the shortest form it may not read back to the same
// float: 12345678 becomes "1.234568E+07". Trailing zeros are dropped.
const std::vector<FormatCase<float>> g7Cases = {
    {1.0f / 3.0f, "0.3333333"},
    {0.1f, "0.1"},
    {2.5f, "2.5"},
    {3.0f, "3"},
    {-1234.5f, "-1234.5"},
    {1234567.0f, "1234567"},
    {12345678.0f, "1.234568E+07"},
    {16777216.0f, "1.677722E+07"},
    {1.99999988f, "2"},  // rounding carries into a new leading digit
    {0.00012345678f, "0.0001234568"},
    {0.00001f, "1E-05"},
    {-0.0f, "0"},
    {std::numeric_limits<float>::quiet_NaN(), "NaN"},
};

// A value, the number of places asked for and the text expected.
struct FixedCase {
    double value;
    int decimals;
    std::string expected;
};

// Rounds the stored binary value, sending exact halves to the even digit: 0.125 gives "0.12" and
// 0.375 gives "0.38". A negative number of places counts as none, and a result of zero carries no
// minus sign, so -0.001 prints "0.00".
const std::vector<FixedCase> fixedCases = {
    {0.5, 2, "0.50"},
    {3.0, 0, "3"},
    {1234.5678, 1, "1234.6"},
    {0.125, 2, "0.12"},  // exact half: to even
    {0.375, 2, "0.38"},
    {2.5, 0, "2"},
    {3.5, 0, "4"},
    {-2.5, 0, "-2"},
    {1.005, 2, "1.00"},  // the stored double lies below the half
    {-0.001, 2, "0.00"},
    {-0.0, 1, "0.0"},
    {-1.25, 1, "-1.2"},
    {1e21, 0, "1000000000000000000000"},
    {-1.0, -3, "-1"},
    {std::numeric_limits<double>::quiet_NaN(), 2, "NaN"},
    {-std::numeric_limits<double>::infinity(), 2, "-Infinity"},
};

void ExpectAllPrinting() {
    for (const auto& c : shortestFloatCases)
        EXPECT_EQ(FormatFloat(c.value), c.expected);
    for (const auto& c : shortestDoubleCases)
        EXPECT_EQ(FormatDouble(c.value), c.expected);
    for (const auto& c : g7Cases)
        EXPECT_EQ(FormatFloatG7(c.value), c.expected);
    for (const auto& c : fixedCases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected)
            << c.value << " with " << c.decimals << " decimals";
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(-1234567), "-1234567");
    // The smallest 64-bit value has no positive counterpart in its type, so printing it by
    // negating first would overflow.
    EXPECT_EQ(FormatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(FormatBool(true), "True");
    EXPECT_EQ(FormatBool(false), "False");
}

TEST(Numbers, ParsesEnUsTextsAndRefusesTheRest) {
    ExpectAllParsing();
}

TEST(Numbers, PrintsEnUsTexts) {
    ExpectAllPrinting();
}

TEST(Numbers, BooleansReadInAnyCase) {
    // Case and surrounding blanks are ignored, but only the two full words count: "1", "yes" and a
    // word with a blank inside are refused.
    const std::vector<ParseCase<bool>> cases = {
        {"True", true},     {"false", false},        {" TRUE\n", true},
        {"fAlSe", false},   {"1", std::nullopt},     {"yes", std::nullopt},
        {"", std::nullopt}, {"truee", std::nullopt}, {"t rue", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(ParseBool(c.text), c.expected);
    }
    // Compares the optional itself with false. An empty optional is not equal to false, so a
    // refused text would fail here.
    EXPECT_EQ(ParseBool(FormatBool(false)), false);
}

// Every printed float or double reads back to the same bits, across the whole range.
TEST(Numbers, ShortestTextsRoundTrip) {
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937_64 bits(20240601);
    for (int i = 0; i < 20000; ++i) {
        const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        const auto d = std::bit_cast<double>(bits());
        // Infinity and NaN print as words the parser refuses, and negative zero prints without its
        // sign, so none of these can make the trip.
        if (std::isfinite(f) && f != 0.0f) {
            const std::string text = FormatFloat(f);
            ASSERT_EQ(ParseFloat(text), f) << text;
        }
        if (std::isfinite(d) && d != 0.0) {
            const std::string text = FormatDouble(d);
            ASSERT_EQ(ParseDouble(text), d) << text;
        }
    }
}

TEST(Numbers, RoundsHalvesToEven) {
    struct Case {
        double value;
        double expected;
    };
    // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2 and 2.5 to 2. The comparison treats 0.0
    // and -0.0 as equal, so the sign of the zero from -0.5 is left open.
    const std::vector<Case> cases = {
        {0.5, 0.0},
        {1.5, 2.0},
        {2.5, 2.0},
        {-0.5, 0.0},
        {-1.5, -2.0},
        {-2.5, -2.0},
        {2.4, 2.0},
        {2.6, 3.0},
        {-2.6, -3.0},
        {0.49999999999999994, 0.0},                // adding 0.5 and flooring would give 1
        {4503599627370497.0, 4503599627370497.0},  // 2^52 + 1: adding 0.5 would round away
        {1e300, 1e300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToEven(c.value), c.expected) << c.value;
    // NaN is unequal to itself, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(RoundToEven(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(RoundToEven(-std::numeric_limits<double>::infinity()),
              -std::numeric_limits<double>::infinity());
}

TEST(Numbers, RoundToIntSaturates) {
    struct Case {
        double value;
        int expected;
    };
    // Rounds first and then clamps to the range of int. 2147483646.5 is a half and goes down to
    // the even 2147483646, and 2147483647.4 still rounds to the largest int. 1e10 and infinity are
    // clamped, and NaN becomes 0.
    const std::vector<Case> cases = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {7.0 * 0.3, 2},
        {2147483646.5, 2147483646},
        {2147483647.4, intMax},
        {-2147483648.5, intMin},
        {1e10, intMax},
        {-1e10, intMin},
        {std::numeric_limits<double>::infinity(), intMax},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
}

// Writes one and a half with a comma and groups thousands with a point.
class CommaDecimalPoint : public std::numpunct<char> {
  protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // One character with the value 3: groups of three digits, and the last size given repeats.
    std::string do_grouping() const override { return "\3"; }
};

// A process whose C and C++ locales write decimals with a comma. An installed German or
// French locale serves the C side when there is one; the C++ side always gets the facet.
class CommaLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        // With a null name setlocale only reports the current setting. The text is copied because
        // a later call may overwrite it.
        savedCLocale_ = std::setlocale(LC_ALL, nullptr);
        // Which names exist depends on the machine, so the first one installed is used. If there
        // is none the C locale stays as it was, and the flag tells the test to skip the C check.
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                cLocaleChanged_ = true;
                break;
            }
        }
        // The new locale owns the facet and deletes it, so there is no delete here.
        savedGlobal_ = std::locale::global(std::locale(std::locale(), new CommaDecimalPoint));
    }

    void TearDown() override {
        // The C++ locale goes back first, because setting a named global locale also sets the C
        // locale. Restoring the C setting last makes the saved one win.
        std::locale::global(savedGlobal_);
        std::setlocale(LC_ALL, savedCLocale_.c_str());
    }

    bool cLocaleChanged_ = false;

  private:
    std::string savedCLocale_;
    std::locale savedGlobal_;
};

TEST_F(CommaLocale, ParsingAndPrintingIgnoreTheProcessLocale) {
    // The environment really is hostile: the locale-following routes use the comma.
    std::ostringstream stream;
    // A stream takes the global locale when it is constructed, so this one already has the comma
    // facet.
    stream << 1.5;
    ASSERT_EQ(stream.str(), "1,5");
    if (cLocaleChanged_) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%g", 1.5);
        ASSERT_STREQ(buffer, "1,5");
    }

    ExpectAllParsing();
    ExpectAllPrinting();
    // Even here the comma is a grouping mark to be skipped, so "1,5" reads as 15. The point is
    // never a grouping mark, so "1.000" is not an integer.
    EXPECT_EQ(ParseFloat("1,5"), 15.0f);
    EXPECT_EQ(ParseInt("1.000"), std::nullopt);
}

}  // namespace
}  // namespace engine

/*
 * Converts between numbers and text through std::from_chars and std::to_chars, which ignore the
 * locale. Integer parsers share ParseInteger and narrow its 64-bit result. Real parsers first have
 * CheckDecimal rebuild the text without group separators, then convert that copy. General printing
 * takes the digits and exponent from the scientific form of to_chars and lays them out again in
 * FormatGeneral. A parser writes its output argument only once the whole text has been accepted,
 * and no state is kept between calls.
 */
#include "engine/Numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace engine {

namespace {

constexpr bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads the magnitude as unsigned and applies the sign last, because 2^63, the magnitude of the
// lowest std::int64_t, does not fit the signed type.
bool ParseInteger(std::string_view text, std::int64_t& out) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would take a second sign; the text must be digits only from here.
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit))
        return false;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // A text of digits alone can still fail here, when its magnitude is 2^64 or more.
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    constexpr auto maxPositive =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The negative side reaches one further: "-9223372036854775808" passes, while the same digits
    // without the minus fail.
    if (magnitude > maxPositive + (negative ? 1 : 0))
        return false;
    // Negation in unsigned arithmetic, so -2^63 needs no special case; the conversion back
    // is modular.
    out = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
    return true;
}

// A decimal text checked against the en-US grammar, with its group separators dropped.
struct CleanDecimal {
    std::string text;  // what from_chars reads
    bool negative = false;
    // Decimal scale of the first significant digit (value = 0.d1d2... x 10^scale) and the
    // written exponent, used only to tell an overflow from an underflow.
    long scale = 0;
    long exponent = 0;
};

// Reads the sign, the integer digits (commas between them are group separators) and the
// fraction; false when there is no digit at all.
bool ScanMantissa(std::string_view text, std::size_t& pos, CleanDecimal& out) {
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        out.negative = text[pos] == '-';
        // Only a minus is copied to the clean text, because from_chars accepts a leading minus but
        // rejects a leading plus.
        if (out.negative)
            out.text.push_back('-');
        ++pos;
    }
    bool significant = false;
    bool mantissaDigit = false;
    // A comma is skipped only after a digit, so ",5" stops at once with no digit read and fails.
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (IsDigit(c)) {
            mantissaDigit = true;
            significant = significant || c != '0';
            // Leading zeros do not count towards the scale: "0012.5" gives 2, since 12.5 = 0.125 x
            // 10^2.
            if (significant)
                ++out.scale;
            out.text.push_back(c);
        } else if (c == ',' && mantissaDigit) {
            continue;
        } else {
            break;
        }
    }
    if (pos < text.size() && text[pos] == '.') {
        out.text.push_back('.');
        // Zeros between the point and the first non-zero digit lower the scale: "0.005" gives -2,
        // since 0.005 = 0.5 x 10^-2.
        for (++pos; pos < text.size() && IsDigit(text[pos]); ++pos) {
            mantissaDigit = true;
            if (!significant && text[pos] == '0')
                --out.scale;
            significant = significant || text[pos] != '0';
            out.text.push_back(text[pos]);
        }
    }
    return mantissaDigit;
}

// Reads an optional exponent ("e", a sign, at least one digit); false when it has no digit.
bool ScanExponent(std::string_view text, std::size_t& pos, CleanDecimal& out) {
    // A missing exponent is no failure. Any other character at pos is left for CheckDecimal, which
    // requires that the whole text was used.
    if (pos >= text.size() || (text[pos] != 'e' && text[pos] != 'E'))
        return true;
    out.text.push_back('e');
    ++pos;
    bool negativeExponent = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negativeExponent = text[pos] == '-';
        // A plus may be copied here, unlike in front of the mantissa: from_chars accepts either
        // sign in an exponent.
        out.text.push_back(text[pos]);
        ++pos;
    }
    const std::size_t firstExponentDigit = pos;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        // Saturates far beyond any representable magnitude; only the sign of the total
        // matters once it is that large.
        out.exponent = std::min(out.exponent * 10 + (text[pos] - '0'), 1'000'000L);
        out.text.push_back(text[pos]);
    }
    if (pos == firstExponentDigit)
        return false;
    if (negativeExponent)
        out.exponent = -out.exponent;
    return true;
}

// Runs both scans over one shared position and succeeds only if they use up the trimmed text:
// "1.2,3" stops at the comma and "1 2" at the inner blank. Spellings such as "NaN" fail earlier,
// as ScanMantissa finds no digit in them.
std::optional<CleanDecimal> CheckDecimal(std::string_view text) {
    text = TrimBlanks(text);
    CleanDecimal out;
    out.text.reserve(text.size());
    std::size_t pos = 0;
    if (!ScanMantissa(text, pos, out) || !ScanExponent(text, pos, out) || pos != text.size())
        return std::nullopt;
    return out;
}

// Checks the en-US decimal grammar and hands the separator-free text to from_chars.
template <typename T>
bool ParseReal(std::string_view text, T& out) {
    const std::optional<CleanDecimal> clean = CheckDecimal(text);
    if (!clean)
        return false;
    T value{};
    const char* first = clean->text.data();
    const char* last = first + clean->text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (end != last)
        return false;
    // Overflow and underflow give the same error code and no usable value, so the decimal size
    // decides. "1e999" has scale 1 and exponent 999, a positive total, and fails; "-1e-999" totals
    // -998 and becomes -0.
    if (error == std::errc::result_out_of_range) {
        if (clean->scale + clean->exponent > 0)
            return false;
        out = clean->negative ? -T(0) : T(0);
        return true;
    }
    if (error != std::errc() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// Digits and decimal exponent of a finite, non-zero value as printed by to_chars in
// scientific form ("d.ddde+XX"), and the general layout built from them.
template <typename T>
std::string FormatGeneral(T value, std::optional<int> significantDigits, int digitBudget) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0)
        return "0";

    std::array<char, 64> buffer{};
    // The precision counts digits after the point, so 7 significant digits are requested as 6.
    // Without a precision, to_chars prints the shortest text that reads back to the same value.
    const auto result = significantDigits
                            ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::scientific, *significantDigits - 1)
                            : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::scientific);
    const std::string_view printed(buffer.data(),
                                   static_cast<std::size_t>(result.ptr - buffer.data()));

    const bool negative = printed.front() == '-';
    const std::size_t ePos = printed.find('e');
    std::string digits;
    for (char c : printed.substr(0, ePos))
        if (IsDigit(c))
            digits.push_back(c);
    // At this stage digits is the mantissa without its point, so "2.500000e+00" becomes "25". The
    // size check keeps at least one digit for the layouts below.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    const std::string_view exponentText = printed.substr(ePos + 1);
    // from_chars refuses a leading plus, so it is stepped over; a minus is left for from_chars to
    // read.
    const char* exponentFirst = exponentText.data() + (exponentText.front() == '+' ? 1 : 0);
    std::from_chars(exponentFirst, exponentText.data() + exponentText.size(), exponent);

    const int budget = std::max(digitBudget, static_cast<int>(digits.size()));
    const int scale = exponent + 1;  // digits before the point
    std::string text = negative ? "-" : "";
    // At the limits: 0.0001 has exponent -4 and scale -3 and stays plain, while 0.00001 has scale
    // -4 and goes scientific. The float 16777216 has 8 digits, which raise the budget to 8, so its
    // scale of 8 still fits.
    if (scale > budget || scale < -3) {
        text += digits.front();
        if (digits.size() > 1) {
            text += '.';
            text.append(digits, 1);
        }
        text += exponent < 0 ? "E-" : "E+";
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            text += '0';
        text += std::to_string(magnitude);
    } else if (scale <= 0) {
        text += "0.";
        // 0.05 has digits "5" and exponent -2, so its scale of -1 puts one zero between the point
        // and the digits.
        text.append(static_cast<std::size_t>(-scale), '0');
        text += digits;
    } else {
        const auto integerDigits = static_cast<std::size_t>(scale);
        // 300 has digits "3" and scale 3, so two zeros are appended; 12.5 has digits "125" and
        // scale 2, so the point goes after "12".
        if (digits.size() <= integerDigits) {
            text += digits;
            text.append(integerDigits - digits.size(), '0');
        } else {
            text.append(digits, 0, integerDigits);
            text += '.';
            text.append(digits, integerDigits);
        }
    }
    return text;
}

}  // namespace

bool ParseInt(std::string_view text, int& out) {
    std::int64_t wide = 0;
    // The range is checked on the 64-bit value, before the cast could drop high bits.
    if (!ParseInteger(text, wide) || wide < std::numeric_limits<int>::min() ||
        wide > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(wide);
    return true;
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    return ParseInt(text, value) ? std::optional<int>(value) : std::nullopt;
}

bool ParseInt64(std::string_view text, std::int64_t& out) {
    return ParseInteger(text, out);
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    std::int64_t value = 0;
    return ParseInteger(text, value) ? std::optional<std::int64_t>(value) : std::nullopt;
}

bool ParseInt64Low32(std::string_view text, int& out) {
    std::int64_t wide = 0;
    if (!ParseInteger(text, wide))
        return false;
    // Conversion to an unsigned type is modular, so the 32-bit cast keeps just the low half:
    // 4294967297 is 2^32 + 1 and leaves 1.
    out = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
    return true;
}

std::optional<int> ParseInt64Low32(std::string_view text) {
    int value = 0;
    return ParseInt64Low32(text, value) ? std::optional<int>(value) : std::nullopt;
}

bool ParseFloat(std::string_view text, float& out) {
    return ParseReal(text, out);
}

std::optional<float> ParseFloat(std::string_view text) {
    float value = 0;
    return ParseReal(text, value) ? std::optional<float>(value) : std::nullopt;
}

bool ParseDouble(std::string_view text, double& out) {
    return ParseReal(text, out);
}

std::optional<double> ParseDouble(std::string_view text) {
    double value = 0;
    return ParseReal(text, value) ? std::optional<double>(value) : std::nullopt;
}

bool ParseBool(std::string_view text, bool& out) {
    text = TrimBlanks(text);
    // Only the text is folded, and only A to Z, so `word` must be given in lower case. The sizes
    // are compared first because std::equal reads as many characters from `word` as the text has.
    const auto equalsIgnoringCase = [text](std::string_view word) {
        return text.size() == word.size() &&
               std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
                   return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
               });
    };
    if (equalsIgnoringCase("true")) {
        out = true;
        return true;
    }
    if (equalsIgnoringCase("false")) {
        out = false;
        return true;
    }
    return false;
}

std::optional<bool> ParseBool(std::string_view text) {
    bool value = false;
    return ParseBool(text, value) ? std::optional<bool>(value) : std::nullopt;
}

std::string FormatFloat(float value) {
    return FormatGeneral(value, std::nullopt, 7);
}

std::string FormatDouble(double value) {
    return FormatGeneral(value, std::nullopt, 15);
}

std::string FormatFloatG7(float value) {
    // Rounding to 7 digits happens before the layout, so the digit count can't widen the budget:
    // 16777216 prints "1.677722E+07" here, and distinct floats may share one text.
    return FormatGeneral(value, 7, 7);
}

std::string FormatInt(std::int64_t value) {
    // The longest result, "-9223372036854775808", takes 20 characters. to_chars writes no
    // terminator, so the string's end comes from result.ptr.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string FormatBool(bool value) {
    return value ? "True" : "False";
}

std::string FormatFixed(double value, int decimals) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // The buffer size below relies on this clamp: sign, 309 digits, point and 100 decimals make
    // 411 characters at most.
    decimals = std::clamp(decimals, 0, 100);
    // Largest double: 309 integer digits, plus sign, point and 100 decimals.
    std::array<char, 420> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    std::string text(buffer.data(), result.ptr);
    // Tested on the printed text, because only rounding shows whether the digits are all zero:
    // "-0.00" loses its sign, "-0.05" keeps it.
    if (text.front() == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return text;
}

double RoundToEven(double value) {
    if (!std::isfinite(value))
        return value;
    // floor goes towards minus infinity, so negative halves follow the same path: -2.5 gives below
    // = -3 and fraction 0.5, and as -3 is odd the result is -3 + 1 = -2.
    const double below = std::floor(value);
    // Exact: the distance to the lower integer of a finite double is representable.
    const double fraction = value - below;
    if (fraction < 0.5)
        return below;
    if (fraction > 0.5)
        return below + 1.0;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

int RoundToInt(double value) {
    // Not-a-number has to be caught first: both range comparisons below would be false for it, and
    // converting it to int is undefined.
    if (std::isnan(value))
        return 0;
    const double rounded = RoundToEven(value);
    // Both int limits are exact as doubles, and comparing before the cast keeps the cast defined.
    // The infinities, which RoundToEven returns unchanged, are caught here too.
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

}  // namespace engine

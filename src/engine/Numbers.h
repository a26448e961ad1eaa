#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Number texts in en-US rules, whatever the process locale: the C and C++ locale machinery is
// never consulted, so a device that writes "1,5" for one and a half still reads and writes
// "1.5" here.
//
// Parsing. Every Parse* function accepts optional blanks (space, tab, newline, vertical tab,
// form feed, carriage return) before and after the number and nothing else around it. The
// bool forms return false and leave `out` untouched on failure, so a caller can pre-load its
// default: `int lives = 3; ParseInt(text, lives);`. The optional forms return nullopt.

// Optional sign, then decimal digits only. "4.2", "", "12a", "0x1F", "1,000", "+-1" and
// "- 1" fail, as does a value outside the 32-bit range.
bool ParseInt(std::string_view text, int& out);
std::optional<int> ParseInt(std::string_view text);

// As ParseInt, within the 64-bit range.
bool ParseInt64(std::string_view text, std::int64_t& out);
std::optional<std::int64_t> ParseInt64(std::string_view text);

// A 64-bit integer text kept as its low 32 bits (two's complement): "4294967297" gives 1,
// "2147483648" gives -2147483648, "-1" and "4294967295" give -1. A text beyond the 64-bit
// range cannot be read as a 64-bit integer at all and fails like any other bad text.
bool ParseInt64Low32(std::string_view text, int& out);
std::optional<int> ParseInt64Low32(std::string_view text);

// Decimal number: optional sign; integer digits, which may carry "," thousands separators
// anywhere after their first digit ("1,234.5", and also "1,2" = 12 and "1,,2" = 12: group
// sizes are not checked, so any text the lenient en-US parser read before still reads);
// optional "." and fraction digits (".5" and "5." are numbers, "." is not); optional
// exponent "e"/"E", optional sign, digits ("1e3", "2.5E-2"). At least one mantissa digit is
// required; separators in the fraction or exponent fail ("1.2,3").
//
// "NaN", "Infinity" and every other non-finite spelling fail: a non-finite value read from a
// file or a remote setting would poison every computation it reaches, so the caller's
// default is kept instead. A value beyond the type's range (float: about 3.4e38) fails; a
// value too small to represent becomes zero of its sign. Floats are rounded once, directly
// from the text to single precision (never through double).
bool ParseFloat(std::string_view text, float& out);
std::optional<float> ParseFloat(std::string_view text);
bool ParseDouble(std::string_view text, double& out);
std::optional<double> ParseDouble(std::string_view text);

// "true" or "false" in any letter case; "1", "0", "yes" fail.
bool ParseBool(std::string_view text, bool& out);
std::optional<bool> ParseBool(std::string_view text);

// Printing. Floating-point texts share one general layout: plain digits while the decimal
// exponent stays within the layout's digit budget, else scientific notation with "E", an
// explicit exponent sign and at least two exponent digits ("1E+07", "1E-05",
// "1.7976931348623157E+308"). Plain form covers magnitudes from 0.0001 (0.00001 prints as
// "1E-05") to just below 10^budget. Zero prints "0" whatever its sign; not-a-number prints
// "NaN" and the infinities "Infinity" and "-Infinity" (which the parsers refuse).

// The shortest text that reads back to the same float ("30", "12.5", "0.1", "-3",
// "0.33333334"). Digit budget: 7, or the digit count when that is larger, so 16777216 keeps
// its digits while 10000000 prints "1E+07".
std::string FormatFloat(float value);

// As FormatFloat for doubles, with a digit budget of 15 ("0.30000000000000004", "1E+15").
std::string FormatDouble(double value);

// At most 7 significant digits, correctly rounded from the float's exact value, trailing
// zeros removed ("0.3333333", "2.5", "3", "1.234568E+07"); digit budget 7.
std::string FormatFloatG7(float value);

// Decimal integer text; "-" for negatives, no separators.
std::string FormatInt(std::int64_t value);

// "True" or "False".
std::string FormatBool(bool value);

// Exactly `decimals` digits after "." (none, and no ".", for 0), never scientific. The exact
// binary value is rounded, halves to even: 0.125 gives "0.12", 0.375 gives "0.38", 2.5 with
// no decimals gives "2"; 1.005 gives "1.00" because the stored double lies below the half.
// `decimals` is clamped to [0, 100]. A result whose digits are all zero drops its minus sign
// (-0.001 with two decimals prints "0.00").
std::string FormatFixed(double value, int decimals);

// Nearest integer value, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2),
// independent of the floating-point environment's rounding mode. Not-a-number and the
// infinities come back unchanged.
double RoundToEven(double value);

// RoundToEven as an int; values beyond the int range saturate at its ends and not-a-number
// gives 0.
int RoundToInt(double value);

}  // namespace engine

/*
 * Converts between calendar dates, en-US or ISO text and a single count of ticks since 0001-01-01.
 * ParseEnUs trims the text and tries the US form, then the ISO form; each walks a Scanner over the
 * text and fills a Parts. The parsers check mainly the shape of the text, and FromParts checks the
 * calendar ranges before it computes ticks. The accessors work back from the ticks, Date by
 * undoing DaysFromCivil and the time accessors by remainder and division.
 */
#include "frame/DateTime.h"

namespace spotdiff {

namespace {

constexpr std::int64_t kTicksPerMinute = 60 * DateTime::kTicksPerSecond;
constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;

// Days since 1970-01-01 of a proleptic Gregorian date (valid input assumed).
constexpr std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the end. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe
    // 135080. Then 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so a negative year is shifted first to make the era round
    // down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Day number of 0001-01-01, which is -719162; subtracting it moves day counts from the 1970 base
// to the base of the ticks.
constexpr std::int64_t kEpochDay = DaysFromCivil(1, 1, 1);

constexpr bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int DaysInMonth(int year, int month) {
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12, since it indexes the table unchecked.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads a text left to right; every step either consumes what it expects and answers true,
// or answers false (the caller then drops the whole form).
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ == text_.size(); }

    // Between minDigits and maxDigits decimal digits, as many as there are.
    bool Digits(int minDigits, int maxDigits, int& out) {
        int count = 0;
        int value = 0;
        while (count < maxDigits && pos_ < text_.size() && text_[pos_] >= '0' &&
               text_[pos_] <= '9') {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++count;
        }
        out = value;
        // A further digit makes the step fail instead of leaving the rest for the next one: with a
        // maximum of two, "123" is refused, not read as 12. The limits used here stop at four
        // digits, so value cannot overflow.
        return count >= minDigits && !NextIsDigit();
    }

    bool Literal(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // One or more spaces.
    bool Spaces() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
        return pos_ > start;
    }

    // "AM" or "PM" in any case: false for anything else, else `pm` tells which.
    bool Meridiem(bool& pm) {
        // pos_ never passes the end of the text, so this unsigned subtraction cannot wrap.
        if (text_.size() - pos_ < 2)
            return false;
        const char first = Lower(text_[pos_]);
        if ((first != 'a' && first != 'p') || Lower(text_[pos_ + 1]) != 'm')
            return false;
        pm = first == 'p';
        pos_ += 2;
        return true;
    }

    // 1 to 7 digits after a decimal point, as ticks of a second.
    bool Fraction(std::int64_t& ticks) {
        int count = 0;
        std::int64_t value = 0;
        while (count < 7 && NextIsDigit()) {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++count;
        }
        // Pads to seven places so the digits count ticks: ".5" becomes 5000000 and ".0000001"
        // becomes 1. An eighth digit fails the step instead of being rounded away.
        for (int i = count; i < 7; ++i)
            value *= 10;
        ticks = value;
        return count > 0 && !NextIsDigit();
    }

  private:
    bool NextIsDigit() const {
        return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9';
    }
    static char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

    std::string_view text_;
    std::size_t pos_ = 0;
};

struct Parts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::int64_t fraction = 0;
    DateTime::Kind kind = DateTime::Kind::Unspecified;
};

std::optional<DateTime> Build(const Parts& p) {
    return DateTime::FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second, p.fraction,
                               p.kind);
}

bool UsDate(Scanner& s, Parts& p) {
    return s.Digits(1, 2, p.month) && s.Literal('/') && s.Digits(1, 2, p.day) && s.Literal('/') &&
           s.Digits(4, 4, p.year);
}

bool IsoDate(Scanner& s, Parts& p) {
    return s.Digits(4, 4, p.year) && s.Literal('-') && s.Digits(2, 2, p.month) && s.Literal('-') &&
           s.Digits(2, 2, p.day);
}

// ":mm:ss" after the hour.
bool MinutesSeconds(Scanner& s, Parts& p) {
    return s.Literal(':') && s.Digits(2, 2, p.minute) && s.Literal(':') && s.Digits(2, 2, p.second);
}

// "M/d/yyyy", optionally followed by a 12-hour or a 24-hour time.
std::optional<DateTime> ParseUs(std::string_view text) {
    Scanner s(text);
    Parts p;
    if (!UsDate(s, p))
        return std::nullopt;
    // A date alone is accepted and means midnight, since the time fields of Parts start at zero.
    if (s.AtEnd())
        return Build(p);
    if (!s.Spaces() || !s.Digits(1, 2, p.hour) || !MinutesSeconds(s, p))
        return std::nullopt;
    if (s.AtEnd())
        return Build(p);
    bool pm = false;
    // The hour range is checked here because the conversion below would turn an impossible hour
    // such as 15 PM into a valid one. Without a meridiem the hour is read as 24-hour, and
    // FromParts limits it to 23.
    if (!s.Spaces() || !s.Meridiem(pm) || !s.AtEnd() || p.hour < 1 || p.hour > 12)
        return std::nullopt;
    // The remainder maps 12 to 0 before the afternoon offset: 12 AM gives 0, 12 PM gives 12 and 3
    // PM gives 15.
    p.hour = p.hour % 12 + (pm ? 12 : 0);
    return Build(p);
}

// "yyyy-MM-ddTHH:mm:ss[.f…][Z]" or "yyyy-MM-dd HH:mm:ss".
std::optional<DateTime> ParseIso(std::string_view text) {
    Scanner s(text);
    Parts p;
    if (!IsoDate(s, p))
        return std::nullopt;
    const bool isoT = s.Literal('T');
    if (!isoT && !s.Spaces())
        return std::nullopt;
    if (!s.Digits(2, 2, p.hour) || !MinutesSeconds(s, p))
        return std::nullopt;
    // Fractions and the Z suffix are read only after a T; in the form with spaces they are left
    // over and fail the end check. Without a Z the kind stays Unspecified.
    if (isoT) {
        if (s.Literal('.') && !s.Fraction(p.fraction))
            return std::nullopt;
        if (s.Literal('Z'))
            p.kind = DateTime::Kind::Utc;
    }
    if (!s.AtEnd())
        return std::nullopt;
    return Build(p);
}

}  // namespace

std::optional<DateTime> DateTime::FromTicks(std::int64_t ticks, Kind kind) {
    if (ticks < 0 || ticks > kMaxTicks)
        return std::nullopt;
    return DateTime(ticks, kind);
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute,
                                            int second, std::int64_t fractionTicks, Kind kind) {
    // The order matters: the month is tested before DaysInMonth uses it as an index. Second 60 is
    // refused, so a leap second does not parse.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59 || fractionTicks < 0 || fractionTicks >= kTicksPerSecond)
        return std::nullopt;
    const std::int64_t days = DaysFromCivil(year, month, day) - kEpochDay;
    const std::int64_t ticks = days * kTicksPerDay + hour * kTicksPerHour +
                               minute * kTicksPerMinute + second * kTicksPerSecond + fractionTicks;
    return DateTime(ticks, kind);
}

std::optional<DateTime> DateTime::ParseEnUs(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // The two forms cannot both match: one needs a slash after at most two digits, the other
    // starts with four digits and a dash. Each parser makes its own Scanner, so a failed first try
    // consumes nothing from the second.
    if (auto us = ParseUs(text))
        return us;
    return ParseIso(text);
}

DateTime::Civil DateTime::Date() const {
    // Inverse of DaysFromCivil.
    const std::int64_t z = ticks_ / kTicksPerDay + kEpochDay + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The corrections take out the leap days before dividing by 365, so the last day of a leap
    // year does not spill into the next year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March as 0, so 10 and 11 are January and February, which belong to the
    // following calendar year.
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

int DateTime::Year() const {
    return Date().year;
}

int DateTime::Month() const {
    return Date().month;
}

int DateTime::Day() const {
    return Date().day;
}

int DateTime::Hour() const {
    // The remainder drops whole days and the division then counts hours; the accessors below do
    // the same with the next smaller unit.
    return static_cast<int>(ticks_ % kTicksPerDay / kTicksPerHour);
}

int DateTime::Minute() const {
    return static_cast<int>(ticks_ % kTicksPerHour / kTicksPerMinute);
}

int DateTime::Second() const {
    return static_cast<int>(ticks_ % kTicksPerMinute / kTicksPerSecond);
}

int DateTime::Millisecond() const {
    return static_cast<int>(ticks_ % kTicksPerSecond / 10'000);
}

}  // namespace spotdiff

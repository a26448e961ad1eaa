#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace spotdiff {

// A calendar date and time of day: 100-nanosecond ticks since 0001-01-01 00:00:00 of the
// proleptic Gregorian calendar, up to 9999-12-31 23:59:59.9999999, plus whether the value
// is UTC, local or unspecified. Comparisons look at the ticks only. The default value is the
// earliest one (ticks 0, unspecified).
class DateTime {
  public:
    enum class Kind : std::uint8_t { Unspecified, Utc, Local };

    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    static constexpr std::int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;

    constexpr DateTime() = default;

    // Nullopt for ticks outside [0, kMaxTicks].
    static std::optional<DateTime> FromTicks(std::int64_t ticks, Kind kind = Kind::Unspecified);
    // Nullopt unless every part is in range: year 1..9999, month 1..12, a day that exists in
    // that month, hour 0..23, minute and second 0..59, fraction 0..9'999'999 ticks.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0,
                                             int minute = 0, int second = 0,
                                             std::int64_t fractionTicks = 0,
                                             Kind kind = Kind::Unspecified);

    // A date-time text in one of the en-US forms, with blanks allowed around it:
    //   "M/d/yyyy h:mm:ss tt"   3/7/2021 5:04:09 PM  (12-hour clock, AM/PM in any case)
    //   "M/d/yyyy H:mm:ss"      3/7/2021 17:04:09
    //   "M/d/yyyy"              3/7/2021             (midnight)
    //   "yyyy-MM-ddTHH:mm:ss"   2021-03-07T17:04:09, optionally with 1 to 7 fraction
    //                           digits after "." and a closing "Z", which makes it UTC
    //   "yyyy-MM-dd HH:mm:ss"   2021-03-07 17:04:09
    // M, d, h and H take one or two digits, the others exactly as many as shown; the
    // separating blank may be repeated. Every value is unspecified-kind except a "Z" one.
    // Time-zone offsets ("+02:00") and other forms give nullopt, as does a date that does
    // not exist (2/30/2021) or any part out of range.
    static std::optional<DateTime> ParseEnUs(std::string_view text);

    std::int64_t Ticks() const { return ticks_; }
    Kind GetKind() const { return kind_; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.ticks_ <=> b.ticks_;
    }

  private:
    constexpr DateTime(std::int64_t ticks, Kind kind) : ticks_(ticks), kind_(kind) {}
    struct Civil {
        int year;
        int month;
        int day;
    };
    Civil Date() const;

    std::int64_t ticks_ = 0;
    Kind kind_ = Kind::Unspecified;
};

}  // namespace spotdiff

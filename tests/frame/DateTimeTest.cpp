/*
 * Checks DateTime as a count of 100-nanosecond ticks from the start of year 1: building it from
 * parts, reading the parts back, refusing values out of range and parsing text. FromParts and
 * ParseEnUs return an optional, which is empty for bad input. The parser table builds its expected
 * values with FromParts, so it relies on what the first two tests establish.
 */
#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "frame/DateTime.h"

using namespace spotdiff;

namespace {

TEST(DateTime, TicksCountFromYearOneAndPartsRoundTrip) {
    EXPECT_EQ(DateTime().Ticks(), 0);
    EXPECT_EQ(DateTime::FromParts(1, 1, 1)->Ticks(), 0);
    // 730119 days lie between 1 January of year 1 and this date, and a day has 864000000000 ticks,
    // which gives this number.
    EXPECT_EQ(DateTime::FromParts(2000, 1, 1)->Ticks(), 630822816000000000);
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1)->Ticks(), 621355968000000000);
    // The last argument counts ticks within the second, so 9999999 is the final tick of year 9999
    // and the upper limit of the type.
    EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59, 9999999)->Ticks(), DateTime::kMaxTicks);

    struct Parts {
        int year, month, day, hour, minute, second, millisecond;
    };
    // The rows take a leap day, both ends of the range, and the day after 29 February in a century
    // year that is a leap year.
    for (const Parts& p : std::vector<Parts>{{2024, 2, 29, 13, 5, 9, 250},
                                             {1, 1, 1, 0, 0, 0, 0},
                                             {1600, 3, 1, 23, 59, 59, 999},
                                             {9999, 12, 31, 23, 59, 59, 999}}) {
        // A millisecond is 10,000 ticks, so 250 ms is passed as 2,500,000.
        const std::optional<DateTime> d = DateTime::FromParts(
            p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond * 10'000);
        ASSERT_TRUE(d.has_value()) << p.year;
        EXPECT_EQ(d->Year(), p.year);
        EXPECT_EQ(d->Month(), p.month);
        EXPECT_EQ(d->Day(), p.day);
        EXPECT_EQ(d->Hour(), p.hour);
        EXPECT_EQ(d->Minute(), p.minute);
        EXPECT_EQ(d->Second(), p.second);
        EXPECT_EQ(d->Millisecond(), p.millisecond);
    }
}

TEST(DateTime, RefusesPartsAndTicksOutOfRange) {
    EXPECT_FALSE(DateTime::FromParts(2023, 2, 29));
    EXPECT_FALSE(DateTime::FromParts(1900, 2, 29));  // century, not a leap year
    // A century year is a leap year when it divides by 400.
    EXPECT_TRUE(DateTime::FromParts(2000, 2, 29));
    EXPECT_FALSE(DateTime::FromParts(0, 1, 1));
    EXPECT_FALSE(DateTime::FromParts(10000, 1, 1));
    EXPECT_FALSE(DateTime::FromParts(2021, 4, 31));
    EXPECT_FALSE(DateTime::FromParts(2021, 1, 1, 24));
    EXPECT_FALSE(DateTime::FromParts(2021, 1, 1, 0, 60));
    // The fraction must stay below one full second: 9999999 is accepted above, while 10000000 is
    // refused and not carried into the seconds.
    EXPECT_FALSE(DateTime::FromParts(2021, 1, 1, 0, 0, 0, DateTime::kTicksPerSecond));
    // One tick beyond each end of the range is refused, not clamped.
    EXPECT_FALSE(DateTime::FromTicks(-1));
    EXPECT_FALSE(DateTime::FromTicks(DateTime::kMaxTicks + 1));
}

TEST(DateTime, ParsesTheEnUsFormsOnly) {
    using Kind = DateTime::Kind;
    struct Case {
        const char* text;
        std::optional<DateTime> expected;
    };
    // Omitted time parts are zero, so a date alone stands for midnight. The optional is passed on
    // as it is.
    auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, std::int64_t f = 0,
                 Kind k = Kind::Unspecified) {
        return DateTime::FromParts(y, mo, d, h, mi, s, f, k);
    };
    // Slash dates put the month first and may drop leading zeros; dashed dates need full padding
    // and a time. With AM or PM the hour runs from 1 to 12, so 12 AM becomes 0 and 5 PM becomes
    // 17. Z goes only with the T form and sets the Utc kind. A fraction has one to seven digits
    // and is read as a decimal, so .5 is 5000000 ticks.
    const std::vector<Case> cases = {
        {"3/7/2021 5:04:09 PM", at(2021, 3, 7, 17, 4, 9)},
        {"12/31/2020 12:00:00 AM", at(2020, 12, 31, 0, 0, 0)},
        {"12/31/2020 12:30:00 pm", at(2020, 12, 31, 12, 30, 0)},
        {"03/07/2021 05:04:09  AM", at(2021, 3, 7, 5, 4, 9)},
        {"3/7/2021 17:04:09", at(2021, 3, 7, 17, 4, 9)},
        {"3/7/2021 0:00:00", at(2021, 3, 7)},
        {"  3/7/2021  ", at(2021, 3, 7)},
        {"2/29/2024", at(2024, 2, 29)},
        {"2021-03-07T17:04:09", at(2021, 3, 7, 17, 4, 9)},
        {"2021-03-07T17:04:09Z", at(2021, 3, 7, 17, 4, 9, 0, Kind::Utc)},
        {"2021-03-07T17:04:09.1234567Z", at(2021, 3, 7, 17, 4, 9, 1234567, Kind::Utc)},
        {"2021-03-07T17:04:09.5", at(2021, 3, 7, 17, 4, 9, 5000000)},
        {"2021-03-07 17:04:09", at(2021, 3, 7, 17, 4, 9)},
        // Not one of the forms, or not a real date or time.
        {"", std::nullopt},
        {"2/29/2021", std::nullopt},
        {"13/1/2021", std::nullopt},
        {"3/7/21", std::nullopt},
        {"3/7/2021 13:04:09 PM", std::nullopt},
        {"3/7/2021 0:04:09 AM", std::nullopt},
        {"3/7/2021 17:04", std::nullopt},
        {"3/7/2021 17:4:09", std::nullopt},
        {"3/7/2021 24:00:00", std::nullopt},
        {"07.03.2021", std::nullopt},
        {"2021-03-07", std::nullopt},
        {"2021-3-7 17:04:09", std::nullopt},
        {"2021-03-07T17:04:09+02:00", std::nullopt},
        {"2021-03-07T17:04:09.12345678", std::nullopt},
        {"2021-03-07T17:04:09.", std::nullopt},
        {"2021-03-07 17:04:09Z", std::nullopt},
        {"3/7/2021 5:04:09 PMx", std::nullopt},
        {"123/7/2021", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<DateTime> got = DateTime::ParseEnUs(c.text);
        // Stops at a mismatch, so below this line a parsed value implies an expected one and both
        // can be dereferenced.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->Ticks(), c.expected->Ticks());
            EXPECT_EQ(got->GetKind(), c.expected->GetKind());
        }
    }
}

}  // namespace

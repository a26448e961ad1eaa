/*
 * Pins down how text attributes of a cloud item become numbers and flags, and how an attribute is
 * looked up by name. Unreadable text yields an empty optional, which NumberOr turns into the
 * caller's fallback, so bad cloud data never passes for a real value.
 */
#include "cloud/CloudItemValues.h"

#include <gtest/gtest.h>

#include <optional>

using namespace spotdiff;

namespace {

// Blanks are dropped at the ends only, so " 42\t\r\n" reads as 42 but "4 2" is refused. One past
// either limit, such as 2147483648, is refused rather than wrapped or clamped.
TEST(CloudItemValuesTest, NumbersAreWholeDecimalsInTheIntRangeWithBlanksAround) {
    struct Case {
        const char* text;
        std::optional<int> number;
    };
    const Case cases[] = {
        {"42", 42},
        {" 42\t\r\n", 42},
        {"-7", -7},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1.5", std::nullopt},
        {"1,5", std::nullopt},
        {"12abc", std::nullopt},
        {"4 2", std::nullopt},
        {"+3", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CloudItemValues::ReadInt(c.text), c.number) << "\"" << c.text << "\"";
}

// Stricter than the number reader about blanks: " true" is refused. "1" does not count as true
// either.
TEST(CloudItemValuesTest, BooleansAreTrueOrFalseInAnyCase) {
    struct Case {
        const char* text;
        std::optional<bool> flag;
    };
    const Case cases[] = {
        {"True", true},        {"TRUE", true},     {"true", true},
        {"False", false},      {"fAlSe", false},   {"1", std::nullopt},
        {"yes", std::nullopt}, {"", std::nullopt}, {" true", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CloudItemValues::ReadBool(c.text), c.flag) << "\"" << c.text << "\"";
}

TEST(CloudItemValuesTest, AMissingOrUnreadableNumberGivesTheFallbackAndTheFirstOfANameCounts) {
    const CloudItem item = {
        {"Coins", "12", DataType::Number},
        {"Coins", "99", DataType::Number},
        {"Broken", "twelve", DataType::Number},
    };
    EXPECT_EQ(CloudItemValues::NumberOr(item, "Coins", -1), 12);
    EXPECT_EQ(CloudItemValues::NumberOr(item, "Broken", -1), -1);
    EXPECT_EQ(CloudItemValues::NumberOr(item, "Missing", -1), -1);
    // Compares addresses, not values: the result points into the item itself, at the first of the
    // two entries, and is usable only while that item lives.
    EXPECT_EQ(CloudItemValues::Find(item, "Coins"), &item[0]);
    EXPECT_EQ(CloudItemValues::Find(item, "coins"), nullptr) << "names match exactly";
}

}  // namespace

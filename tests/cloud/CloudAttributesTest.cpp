/*
 * Checks how profile and level data become the attributes stored in the cloud tables. A record or
 * level entry is filled with known values, handed to ForKind or ForLevel, and the returned list is
 * compared whole, so names, values, types and order all count. The last test covers the Join and
 * Split pair that turns lists into comma-separated text and back. The cases need no network and
 * share no state.
 */
#include "cloud/CloudAttributes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "profile/LevelImageData.h"
#include "profile/UserProfileData.h"

using namespace spotdiff;

// Writes a field as name=value(type), with the type as its enum number, so that "5" as a number
// and "5" as a text can be told apart.
std::ostream& operator<<(std::ostream& out, const AttributeField& a) {
    return out << a.attributeName << "=" << a.attributeValue << "(" << static_cast<int>(a.dataType)
               << ")";
}

namespace {

using Kind = UserProfileData::fieldToUpdateInAWS;

// This helper and the two after it fix the data type, which keeps the expected lists short. Values
// are given as text because an attribute holds even numbers and booleans that way.
AttributeField N(const char* name, const char* value) {
    return {name, value, DataType::Number};
}
AttributeField S(const char* name, const char* value) {
    return {name, value, DataType::String};
}
AttributeField B(const char* name, const char* value) {
    return {name, value, DataType::Boolean};
}

// Every field a kind may read holds a value of its own, so a kind that sends the wrong field
// (or the right field under the wrong name or type) shows.
UserProfileData DistinctRecord() {
    UserProfileData record;
    record._TotalCoins = 310;
    record._SpentCoins = 42;
    // Appears in no expected list: the freeCoins kind sends the balance of 310, so a 250 in a
    // result would reveal the wrong field.
    record._FreeCoins = 250;
    record._PurchasedCoins = 17;
    record._TotalHints = 9;
    record._SpentHints = 5;
    record._FreeHints = 11;
    record._PurchasedHints = 3;
    record._EnablePattern = {"1", "4", "7"};
    record._EnableColor = {"0", "2"};
    // Left empty to show that an empty list is still sent, as an attribute with empty text, and is
    // not dropped.
    record._EnableAvatar = {};
    record._UserNickName = "Wren";
    record._TotalMultiplayerWon = 6;
    record._TotalMultiplayerLost = 8;
    record._TotalMultiplayerTied = 2;
    record._CompletedAchievementIds = "3;5";
    record._UserRank = 12;
    record._LastUnlockChapter = 4;
    return record;
}

TEST(CloudAttributesTest, EachKindSetsExactlyItsAttributesInOrderWithTheirTypes) {
    struct Case {
        Kind kind;
        std::vector<AttributeField> expected;
    };
    // An empty list means the kind sends nothing. CoinsToAdd is expected as "0" though the record
    // sets no such field, and TotalInApps takes its 23 from ForKind's third argument, not from the
    // record.
    const std::vector<Case> cases = {
        {Kind::purchasedCoins, {N("PurchasedCoins", "17"), N("CoinBalance", "310")}},
        {Kind::purchasedHints, {N("PurchasedHints", "3"), N("TotalHint", "9")}},
        {Kind::powerWordReveal, {}},
        {Kind::powerCharReveal, {}},
        {Kind::pattern, {S("Patterns", "1,4,7")}},
        {Kind::font, {}},
        {Kind::color, {S("Colors", "0,2")}},
        {Kind::coinsToAdd, {N("CoinBalance", "310"), N("CoinsToAdd", "0")}},
        {Kind::hintsToAdd, {}},
        {Kind::freeCoins, {N("CoinBalance", "310")}},
        {Kind::spentCoins, {N("SpentCoins", "42"), N("CoinBalance", "310")}},
        {Kind::freeHints, {N("FreeHints", "11"), N("TotalHint", "9")}},
        {Kind::spentHints, {N("SpentHints", "5"), N("TotalHint", "9")}},
        {Kind::avatar, {S("Avatars", "")}},
        {Kind::TotalAdSeen_10, {}},
        {Kind::UserNickName, {S("UserNickName", "Wren")}},
        {Kind::LastUnlockChapter, {N("LastUnlockChapter", "4")}},
        {Kind::TotalInApps, {N("TotalInApps", "23")}},
        {Kind::TotalMultiplayerLost, {N("UserRank", "12"), N("TotalMultiplayerLost", "8")}},
        {Kind::TotalMultiplayerTied, {N("UserRank", "12"), N("TotalMultiplayerTied", "2")}},
        {Kind::TotalMultiplayerWon, {N("UserRank", "12"), N("TotalMultiplayerWon", "6")}},
        {Kind::AchivementData, {S("CompletedAchievementIds", "3;5")}},
    };
    // Counts the table's rows, not the enum's members, so a new kind needs both a row here and a
    // higher number.
    ASSERT_EQ(cases.size(), 22u) << "one case per kind";
    const UserProfileData record = DistinctRecord();
    for (const Case& c : cases)
        EXPECT_EQ(CloudAttributes::ForKind(record, c.kind, 23), c.expected)
            << "kind " << static_cast<int>(c.kind);
    // A kind value outside the enum (a stored or cast number) sends nothing.
    EXPECT_TRUE(CloudAttributes::ForKind(record, static_cast<Kind>(99), 23).empty());
}

TEST(CloudAttributesTest, NegativeBalancesGoAsSignedDecimalNumbers) {
    // The other fields keep their defaults, as freeCoins reads just the balance.
    UserProfileData record;
    record._TotalCoins = -5;
    EXPECT_EQ(CloudAttributes::ForKind(record, Kind::freeCoins, 0),
              std::vector<AttributeField>{N("CoinBalance", "-5")});
}

TEST(CloudAttributesTest, ALevelRowCarriesItsFourMarksAndOnlyRealDifferences) {
    struct Case {
        const char* name;
        LevelImageData entry;
        std::vector<AttributeField> expected;
    };
    // Two of the four marks are set and two left at their defaults, so a swapped mark shows. The
    // level number 7 is in no expected list: ForLevel does not return it as an attribute.
    LevelImageData mixed;
    mixed.levelNo = 7;
    mixed.isLevelCompleted = true;
    mixed.isSpeedModePlayed = true;
    // Differs from mixed in this one field, so the fifth attribute can come from nothing else.
    LevelImageData bonus = mixed;
    bonus.differencesDone = "d1,d4";
    const std::vector<Case> cases = {
        {"no differences collected",
         mixed,
         {B("ClassicLevelCompleted", "True"), B("NightModeCompleted", "False"),
          B("SpeedModeCompleted", "True"), B("RobotModeCompleted", "False")}},
        {"bonus differences collected",
         bonus,
         {B("ClassicLevelCompleted", "True"), B("NightModeCompleted", "False"),
          B("SpeedModeCompleted", "True"), B("RobotModeCompleted", "False"),
          S("DifferencesDone", "d1,d4")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CloudAttributes::ForLevel(c.entry), c.expected) << c.name;
}

TEST(CloudAttributesTest, ListsJoinAndSplitWithoutStrayEntries) {
    struct Case {
        std::vector<std::string> list;
        std::string text;
    };
    // The empty list is the edge case: splitting "" must give no entries, not one empty entry.
    const std::vector<Case> cases = {
        {{}, ""},
        {{"5"}, "5"},
        {{"1", "4", "7"}, "1,4,7"},
    };
    // Checks both directions with the same row, so a list survives being stored and read back.
    for (const Case& c : cases) {
        EXPECT_EQ(CloudAttributes::Join(c.list), c.text);
        EXPECT_EQ(CloudAttributes::Split(c.text), c.list) << "'" << c.text << "'";
    }
}

}  // namespace

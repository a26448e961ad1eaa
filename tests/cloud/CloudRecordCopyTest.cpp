/*
 * Checks how one cloud attribute is copied onto a player record, and which names the copy
 * declines. Each case starts from a new record, applies one attribute through ApplyField, then
 * tests both the returned flag and the field it should or should not have touched. The flag
 * reports whether the name is one the copy handles, not whether the value was readable.
 */
#include "cloud/CloudRecordCopy.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "profile/UserProfileData.h"

using namespace spotdiff;

namespace {

using Strings = std::vector<std::string>;

// Each attribute applied alone to a record of the plain constructor's values (100 coins, "NA"
// names, consent off), so a wrong field, a half-applied value or a lost fallback shows.
TEST(CloudRecordCopyTest, PlainFieldsTakeReadableValuesAndOtherNamesAreLeftToTheCaller) {
    struct Case {
        const char* name;
        const char* value;
        // True even where the value is rejected: "6.5" for CoinBalance returns true yet leaves the
        // 100 coins alone.
        bool plain;
        // Looks at the record after the attempt. For declined names it mostly checks that the
        // related field did not take the value.
        std::function<bool(const UserProfileData&)> holds;
    };
    const Case cases[] = {
        {"CoinBalance", "640", true, [](auto& r) { return r._TotalCoins == 640; }},
        {"CoinBalance", "6.5", true, [](auto& r) { return r._TotalCoins == 100; }},
        {"PurchasedCoins", " 40 ", true, [](auto& r) { return r._PurchasedCoins == 40; }},
        {"TotalHint", "abc", true, [](auto& r) { return r._TotalHints == 7; }},
        {"SpendHint", "12", true, [](auto& r) { return r._SpentHints == 12; }},
        {"WinStrike", "3", true, [](auto& r) { return r._WinStrike == 3; }},
        {"TotalMultiplayerTied", "2", true, [](auto& r) { return r._TotalMultiplayerTied == 2; }},
        {"LastUnlockChapter", "7", true, [](auto& r) { return r._LastUnlockChapter == 7; }},
        {"LastPlayedTime", "", true, [](auto& r) { return r._LastPlayedTime.empty(); }},
        {"PrivacyPolicyVersion", "v3", true,
         [](auto& r) { return r.PrivacyPolicyVersion == "v3"; }},
        {"UserName", "", true, [](auto& r) { return r._UserName == "NA"; }},
        {"UserNickName", "Wren", true, [](auto& r) { return r._UserNickName == "Wren"; }},
        {"GDPR_user", "TRUE", true, [](auto& r) { return r.GDPR_user; }},
        {"delete_request_status", "maybe", true, [](auto& r) { return !r.delete_request_status; }},
        {"Patterns", "1,4,7", true,
         [](auto& r) {
             // The list is split at commas and its parts stay strings, in the order given.
             return r._EnablePattern == Strings{"1", "4", "7"};
         }},
        {"Avatars", "", true, [](auto& r) { return r._EnableAvatar.empty(); }},
        // The caller's own attributes, and attributes the copy never reads.
        {"UniqueId", "us-west-2:x", false, [](auto&) { return true; }},
        {"CoinsToAdd", "30", false, [](auto& r) { return r._TotalCoins == 100; }},
        {"LastUnlockClassicLevel", "90", false,
         [](auto& r) { return r._LastUnlockClassicLevel != 90; }},
        {"CompletedAchievementIds", "3;5", false,
         [](auto& r) { return r._CompletedAchievementIds != "3;5"; }},
        {"SpentCoins", "999", false, [](auto& r) { return r._SpentCoins == 0; }},
        {"coinbalance", "640", false, [](auto& r) { return r._TotalCoins == 100; }},
    };
    for (const Case& c : cases) {
        UserProfileData record;
        // Seeds the list, so that finding it empty afterwards proves an empty value clears it.
        // Without the seed, a copy that ignored the value could pass too.
        if (std::string_view(c.name) == "Avatars")
            record._EnableAvatar = {"2"};
        // Every attribute is tagged as a string, numbers included, so the readable number cases
        // also show that the text is parsed whatever the tag says.
        EXPECT_EQ(CloudRecordCopy::ApplyField(record, {c.name, c.value, DataType::String}), c.plain)
            << c.name << "=" << c.value;
        EXPECT_TRUE(c.holds(record)) << c.name << "=" << c.value;
    }
}

}  // namespace

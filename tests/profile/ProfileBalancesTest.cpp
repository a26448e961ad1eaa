/*
 * Exercises coin and hint changes on a player record, first through the static record functions
 * and then through a ProfileBalances bound to the same record and a Notice. A subscriber collects
 * the notices, so what was announced can be compared with what the record holds.
 */
#include "profile/ProfileBalances.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace spotdiff;

namespace {

// The record's own change and the controller's change are the same change; only the latter is
// announced, on the notice it was given, once, with the new total.
TEST(ProfileBalances, OnlyTheControllersChangeIsAnnounced) {
    UserProfileData record;
    ProfileBalances::Notice notice;
    std::vector<std::pair<GameDataType, int>> heard;
    auto subscription = notice.Subscribe(
        [&heard](GameDataType kind, int total) { heard.emplace_back(kind, total); });

    // A new record holds 100 coins and 7 hints, so these two changes leave 70 and 9.
    EXPECT_TRUE(ProfileBalances::ChangeRecordCoins(record, -30, CoinType::spentCoins, false));
    EXPECT_TRUE(ProfileBalances::ChangeRecordHints(record, 2, HintType::freeHints, false));
    EXPECT_EQ(record._TotalCoins, 70);
    EXPECT_EQ(record._TotalHints, 9);
    EXPECT_TRUE(heard.empty());

    ProfileBalances balances(&record, notice);
    EXPECT_TRUE(balances.ChangeCoins(-30, CoinType::spentCoins, false));
    EXPECT_TRUE(balances.ChangeHints(-1, HintType::spentHints, false));
    // With 40 coins left, taking 41 would give -1, so the change is refused: no third notice
    // arrives and _SpentCoins stays at 30 + 30 = 60.
    EXPECT_FALSE(balances.ChangeCoins(-41, CoinType::spentCoins, false)) << "below zero";
    const std::vector<std::pair<GameDataType, int>> expected{{GameDataType::Coin, 40},
                                                             {GameDataType::HintPower, 8}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(record._SpentCoins, 60);
}

TEST(ProfileBalances, WithoutARecordTotalsReadZeroAndNothingIsAnnounced) {
    ProfileBalances::Notice notice;
    int heard = 0;
    auto subscription = notice.Subscribe([&heard](GameDataType, int) { ++heard; });
    ProfileBalances balances(nullptr, notice);
    EXPECT_EQ(balances.Coins(), 0);
    EXPECT_EQ(balances.Hints(), 0);
    EXPECT_FALSE(balances.ChangeCoins(10, CoinType::freeCoins, true));
    balances.AnnounceCoins();
    balances.AnnounceHints();
    EXPECT_EQ(heard, 0);
}

}  // namespace

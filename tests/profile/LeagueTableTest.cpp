#include "profile/LeagueTable.h"

#include <gtest/gtest.h>

#include "profile/UserProfileData.h"

using namespace spotdiff;

namespace {

// Without remote settings the built-in table stands: ranks 1 to 79 reach league 9 at most and
// 80 and beyond the last league.
TEST(LeagueTable, WithoutRemoteSettingsTheBuiltInTableStands) {
    const LeagueTable table = LeagueTable::Current();
    EXPECT_EQ(table.LeagueOf(79), 9);
    EXPECT_EQ(table.LeagueOf(80), 10);
    EXPECT_EQ(table.LeagueOf(5000), 10);
    EXPECT_EQ(LeagueTable::BuiltInThresholds().size(), 11u);
}

TEST(LeagueTable, TheRecordsRankNeverReadsBelowZero) {
    EXPECT_EQ(LeagueTable::RankOf(nullptr), 0);
    UserProfileData record;
    struct Case {
        int stored;
        int read;
    };
    for (const Case& c : {Case{-3, 0}, Case{0, 0}, Case{1, 1}, Case{42, 42}}) {
        record._UserRank = c.stored;
        EXPECT_EQ(LeagueTable::RankOf(&record), c.read) << c.stored;
    }
}

}  // namespace

#include "profile/DuelRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "profile/UserProfileData.h"

using namespace spotdiff;

namespace {

// A result moves the record whether or not anybody keeps the rank before it.
TEST(DuelRecords, AResultMovesTheRecordWithOrWithoutARankKeeper) {
    UserProfileData record;
    record._UserRank = 4;
    DuelRecords duels(record);
    duels.RecordMatch(1, nullptr);
    EXPECT_EQ(record._UserRank, 5);
    int before = -1;
    duels.RecordMatch(-1, &before);
    EXPECT_EQ(before, 5);
    EXPECT_EQ(record._UserRank, 4);
    before = -1;
    duels.RecordMatch(0, &before);
    EXPECT_EQ(before, -1) << "a tie keeps no rank";
    EXPECT_EQ(record._TotalMultiplayerWon, 1);
    EXPECT_EQ(record._TotalMultiplayerLost, 1);
    EXPECT_EQ(record._TotalMultiplayerTied, 1);
}

// Without the device's chapters there are no levels, but the opponent's list is still
// shuffled in place, as the caller expects.
TEST(DuelRecords, LevelsNeedTheDevicesChaptersAndAPositiveChapterSize) {
    engine::Engine engine(nullptr, 5);
    const std::vector<int> asked{1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int> opponent = asked;
    EXPECT_TRUE(DuelRecords::Levels(opponent, nullptr, 25).empty());
    EXPECT_TRUE(std::is_permutation(opponent.begin(), opponent.end(), asked.begin()));
    const std::vector<int> device{2};
    EXPECT_TRUE(DuelRecords::Levels(opponent, &device, 0).empty());
    EXPECT_EQ(DuelRecords::Levels(opponent, &device, 3), (std::vector<int>{4, 5, 6}));
}

}  // namespace

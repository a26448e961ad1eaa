/*
 * Checks how a device's progress and a cloud record are reconciled. Read gathers both sides into
 * one Sides value, with defaults for cloud values it cannot use, and Decide turns that into a
 * verdict plus the values to take over. A positive grant is looked at first, then whether the
 * device is behind in neither mode, and last which side leads where.
 */
#include "cloud/CloudRecordMerge.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

using namespace spotdiff;

namespace {

using Verdict = CloudRecordMerge::Verdict;

TEST(CloudRecordMergeTest, TheGrantThenTheDeviceNotBehindThenEachSideAheadDecide) {
    struct Case {
        const char* what;
        // Values run in this order: device classic level, fun level and coins, then the grant,
        // then cloud classic level, fun level and coins.
        CloudRecordMerge::Sides sides;
        Verdict verdict;
        // Empty means the outcome carries no value for that field, which is not the same as zero.
        std::optional<int> coins, tempClassic, tempFun;
    };
    using S = CloudRecordMerge::Sides;
    const std::nullopt_t none = std::nullopt;
    const Case cases[] = {
        {"a grant wins over a device ahead in both", S{40, 10, 250, 50, 20, 5, 400},
         Verdict::CopyCloud, none, 20, 5},
        {"a grant of 1 is a grant", S{40, 10, 250, 1, 20, 5, 400}, Verdict::CopyCloud, none, 20, 5},
        {"a negative grant is none", S{40, 10, 250, -5, 20, 5, 400}, Verdict::KeepDevice, none,
         none, none},
        {"equal levels keep the device, whatever the coins", S{30, 5, 250, 0, 30, 5, 999},
         Verdict::KeepDevice, none, none, none},
        {"the device ahead in one, equal in the other", S{31, 5, 250, 0, 30, 5, 999},
         Verdict::KeepDevice, none, none, none},
        {"each side ahead in one mode", S{30, 5, 250, 0, 20, 9, 400}, Verdict::KeepDeviceTakeMore,
         400, none, 9},
        {"each side ahead, fewer cloud coins", S{30, 5, 250, 0, 20, 9, 100},
         Verdict::KeepDeviceTakeMore, none, none, 9},
        {"each side ahead, equal coins", S{5, 30, 250, 0, 9, 20, 250}, Verdict::KeepDeviceTakeMore,
         none, 9, none},
        {"each side ahead, no cloud balance", S{30, 5, 250, 0, 20, 9, INT_MIN},
         Verdict::KeepDeviceTakeMore, none, none, 9},
        {"the cloud ahead in one, equal in the other", S{10, 1, 250, 0, 40, 1, 400},
         Verdict::CopyCloud, none, 40, 1},
        {"the cloud ahead in both", S{10, 1, 250, 0, 40, 3, 10}, Verdict::CopyCloud, none, 40, 3},
    };
    // Traced for S{30, 5, 250, 0, 20, 9, 400}: there is no grant, the device leads classic 30 to
    // 20 and the cloud leads fun 9 to 5. The device record is kept, with 400 coins because that
    // beats 250, and fun level 9.
    for (const Case& c : cases) {
        const CloudRecordMerge::Outcome outcome = CloudRecordMerge::Decide(c.sides);
        EXPECT_EQ(outcome.verdict, c.verdict) << c.what;
        EXPECT_EQ(outcome.coins, c.coins) << c.what;
        EXPECT_EQ(outcome.tempClassic, c.tempClassic) << c.what;
        EXPECT_EQ(outcome.tempFun, c.tempFun) << c.what;
    }
}

TEST(CloudRecordMergeTest, MissingOrUnreadableCloudValuesCountAsNothing) {
    // "lots" cannot be read and the classic level is absent, so both become 0, while the fun level
    // 8 comes through.
    const CloudRecordMerge::Sides sides = CloudRecordMerge::Read(
        {{"CoinsToAdd", "lots", DataType::Number}, {"LastUnlockFunLevel", "8", DataType::Number}},
        12, 3, 70);
    EXPECT_EQ(sides.localClassic, 12);
    EXPECT_EQ(sides.localFun, 3);
    EXPECT_EQ(sides.localCoins, 70);
    EXPECT_EQ(sides.granted, 0);
    EXPECT_EQ(sides.cloudClassic, 0);
    EXPECT_EQ(sides.cloudFun, 8);
    EXPECT_EQ(sides.cloudCoins, INT_MIN) << "no balance is never higher than the device's";
}

}  // namespace

/*
 * Exercises a reward bar that grows with every win and pays coins and hints once it reaches a
 * threshold. The plain tests cover the two pure steps, reading the reward setting and deciding
 * what one share does to the bar. The fixture tests then run whole wins and start-ups against a
 * profile and the settings store, which holds the fill, the counters and a pending mark. Payment
 * is judged by loading the record from disk again, so a credit that stayed in memory does not
 * count.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "results/StarReward.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

using engine::GameHarness;

// Each piece falls back by itself: "300," keeps its 300 and takes the default 1, while ",4" takes
// the default 200 and keeps its 4. A readable zero is a value, not a bad piece, so "0,0" pays
// nothing.
TEST(StarRewardTest, TheRewardSettingReadsCoinsThenHintsWithDefaultsForBadPieces) {
    struct Case {
        const char* setting;
        StarReward::Amounts expected;
    };
    const std::vector<Case> cases = {
        {"200,1", {200, 1}}, {"300,2", {300, 2}}, {"500", {500, 1}}, {"abc,xyz", {200, 1}},
        {"", {200, 1}},      {"300,", {300, 1}},  {",4", {200, 4}},  {"0,0", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(StarReward::ParseReward(c.setting), c.expected);
    }
}

TEST(StarRewardTest, TheBarFillsAtTheThresholdAndAFullBarStoresNothingOver) {
    struct Case {
        float stored, share;
        bool full;
        float shown, kept;
    };
    const std::vector<Case> cases = {
        {0.85f, 0.10f, true, 1.0f, 0.0f},     // over the threshold: the excess is dropped
        {0.85f, 0.05f, false, 0.90f, 0.90f},  // below it: the new fill is kept
        {0.78f, 0.15f, true, 1.0f, 0.0f},     // 0.93, though the floats sum to 0.92999995
        {0.0f, 0.93f, true, 1.0f, 0.0f},      // exactly the threshold pays
        {0.0f, 0.9299f, false, 0.9299f, 0.9299f},
        {0.40f, 0.0f, false, 0.40f, 0.40f},  // a replay adds nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.share));
        // Any slack in the threshold comparison has to accept 0.92999995 and still refuse 0.9299,
        // which is only 0.0001 short.
        const StarReward::Outcome outcome = StarReward::Decide(c.stored, c.share, 0.93f);
        EXPECT_EQ(outcome.full, c.full);
        // The earlier fill is reported unchanged even when the bar fills and the stored value
        // drops to 0.
        EXPECT_FLOAT_EQ(outcome.before, c.stored);
        EXPECT_NEAR(outcome.shown, c.shown, 1e-6);
        EXPECT_NEAR(outcome.stored, c.kept, 1e-6);
    }
}

// A profile with its record in the harness's data folder.
class StarRewardProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UserProfileDataLoad load =
            UserProfileData::LoadOrCreate(h.GetPaths().Data(), h.GetEngine().Settings(), {});
        // A fatal failure here also keeps the test body from running, so no test dereferences a
        // missing record.
        ASSERT_TRUE(load.record);
        Profile()._UserProfileData = std::move(load.record);
        Record()._FreeCoins = Record()._TotalCoins = 100;
        Record()._FreeHints = Record()._TotalHints = 7;
        // The opening balances of 100 and 7 must reach the disk, because the tests compare against
        // a freshly loaded record.
        ASSERT_TRUE(Record().UserProfileDataClassToXml(false).Ok());
    }
    UserProfile& Profile() { return *UserProfile::Instance(); }
    UserProfileData& Record() { return *Profile()._UserProfileData; }
    engine::SettingsStore& Settings() { return h.GetEngine().Settings(); }
    // The record as the next launch reads it.
    std::unique_ptr<UserProfileData> OnDisk() {
        return UserProfileData::LoadOrCreate(h.GetPaths().Data(), Settings(), {}).record;
    }

    GameHarness h;
};

TEST_F(StarRewardProfileTest, AFilledBarPaysOnceAndEveryWinCountsOnce) {
    Settings().SetFloat(StarReward::kFillKey, 0.85f);
    const StarReward::Outcome first =
        StarReward::CommitWin(Settings(), &Profile(), 0.10f, 0.93f, {200, 1});
    // 0.85 + 0.10 = 0.95 passes 0.93, so the balances go from 100 to 300 coins and from 7 to 8
    // hints.
    ASSERT_TRUE(first.full);
    EXPECT_EQ(OnDisk()->_TotalCoins, 300);
    EXPECT_EQ(OnDisk()->_TotalHints, 8);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Settings().GetFloat(StarReward::kFillKey, -1.0f), 0.0f);
    EXPECT_EQ(Settings().GetInt(StarReward::kFillCountKey, 0), 1);
    EXPECT_FALSE(Settings().HasKey(StarReward::kPendingKey));

    // The next wins start from the stored 0: the same fill is never paid again.
    for (int win = 0; win < 6; ++win)
        StarReward::CommitWin(Settings(), &Profile(), 0.15f, 0.93f, {200, 1});
    EXPECT_EQ(Settings().GetInt(StarReward::kCompletedLevelsKey, 0), 7);
    EXPECT_EQ(Settings().GetInt(StarReward::kFillCountKey, 0), 1) << "six shares of 0.15 make 0.90";
    EXPECT_EQ(OnDisk()->_TotalCoins, 300);
    // This share lifts the fill from 0.90 to 1.05, so the second payment takes the coins from 300
    // to 500.
    StarReward::CommitWin(Settings(), &Profile(), 0.15f, 0.93f, {200, 1});
    EXPECT_EQ(Settings().GetInt(StarReward::kFillCountKey, 0), 2);
    EXPECT_EQ(OnDisk()->_TotalCoins, 500);
}

// The mark holds the coins and hints owed, then both balances from before the payment. With
// "200,2,100,7" the targets are 300 and 9, so settling adds only the part that a balance still
// lacks.
TEST_F(StarRewardProfileTest, ThePendingMarkSettlesWhatTheRecordMissed) {
    struct Case {
        const char* what;
        bool coinsLanded, hintsLanded;
        int coinsAfter, hintsAfter;
    };
    const std::vector<Case> cases = {
        {"killed before the credit", false, false, 300, 9},
        {"killed between the coins and the hints", true, false, 300, 9},
        {"killed after the credit, before the mark was cleared", true, true, 300, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one profile, and the previous row left it at 300 and 9.
        Record()._FreeCoins = Record()._TotalCoins = 100;
        Record()._FreeHints = Record()._TotalHints = 7;
        Settings().SetString(StarReward::kPendingKey, "200,2,100,7");
        if (c.coinsLanded)
            Profile().UpdateTotalCoin(200, CoinType::freeCoins);
        if (c.hintsLanded)
            Profile().UpdateTotalHint(2, HintType::freeHints);

        StarReward::SettlePending(Settings(), Profile());

        EXPECT_EQ(OnDisk()->_TotalCoins, c.coinsAfter);
        EXPECT_EQ(OnDisk()->_TotalHints, c.hintsAfter);
        EXPECT_FALSE(Settings().HasKey(StarReward::kPendingKey));
        // A second start-up finds nothing to settle.
        StarReward::SettlePending(Settings(), Profile());
        EXPECT_EQ(OnDisk()->_TotalCoins, c.coinsAfter);
    }
}

TEST_F(StarRewardProfileTest, AnUnreadableMarkIsDroppedWithAWarningAndPaysNothing) {
    // The marks are empty, too short, not numeric, negative and too long; one bad piece voids the
    // whole mark.
    for (const char* mark : {"", "200,1", "a,b,c,d", "-5,1,100,7", "200,1,100,7,9"}) {
        SCOPED_TRACE(mark);
        // Without this, the warning of an earlier mark would satisfy the check for this one.
        h.RecordedLog().Clear();
        Settings().SetString(StarReward::kPendingKey, mark);
        StarReward::SettlePending(Settings(), Profile());
        EXPECT_EQ(OnDisk()->_TotalCoins, 100);
        EXPECT_FALSE(Settings().HasKey(StarReward::kPendingKey));
        EXPECT_TRUE(h.RecordedLog().Has(engine::LogLevel::Warning, "StarReward", "unreadable"));
    }
}

}  // namespace

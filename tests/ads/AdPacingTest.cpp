/*
 * Checks how adverts are paced: the parsing of the frequency rule, the choice between counting by
 * attempts or otherwise, the stored attempt count and the effect of a new session. AdsManager
 * takes its counting type and AdsAttemptCounter its fallback count from RemoteConfig, so the tests
 * run first without that store and then with one whose fields they set. Most checks walk a table
 * of inputs with the expected result beside each.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsAttemptCounter.h"
#include "ads/AdsManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/SettingsStore.h"
#include "profile/RemoteConfig.h"
#include "support/AdsAttemptCounterReset.h"

using namespace spotdiff;

using engine::GameObject;
using Entry = AdsManager::AdFrequencyEntry;

namespace {

class AdPacingTest : public ::testing::Test {
  protected:
    // The counter's state is static and outlives a test, so each one starts from a reset.
    void SetUp() override { ResetAdsAttemptCounter(); }

    engine::Engine engine;
    engine::ObjectWorld world{engine};
};

// Parsing is a static function of the text alone, so this test needs no engine or world.
TEST(AdFrequencyRuleTest, EntriesBecomeRunningTotalsAndUnreadablePartsAreSkipped) {
    struct Case {
        const char* rule;
        std::vector<Entry> entries;
    };
    // Counts are steps that add up: "1,3,5" gives 1, 1+3=4 and 4+5=9. A skipped part adds nothing,
    // so "0,2,x,,3" gives 2 and 2+3=5. A sum beyond INT_MAX stays at INT_MAX.
    const std::vector<Case> cases = {
        {AdsManager::DefaultAdFrequency,
         {{"ClassicLevelComplete", {2, 4, 6}},
          {"FunModeLevelComplete", {2, 4, 6}},
          {"MultiplayerLevelComplete", {2, 4, 6}},
          {"LevelFail", {2, 4, 6}}}},
        {"A@1,3,5", {{"A", {1, 4, 9}}}},
        {"A@ 2 , +3", {{"A", {2, 5}}}},
        {"A@0,2,x,,3", {{"A", {2, 5}}}},  // zero, unreadable and empty counts skipped
        {"A@-5,2", {{"A", {2}}}},         // a negative count would lower the totals
        {"A@2.5,2", {{"A", {2}}}},
        {"A@0_B@x_C_D@1", {{"D", {1}}}},                  // entries left without counts dropped
        {"A@2147483647,1", {{"A", {INT_MAX, INT_MAX}}}},  // no wrap
        {"A@1__B@1", {{"A", {1}}, {"B", {1}}}},
        {"", {}},
        {"@3", {{"", {3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(AdsManager::ParseAdFrequency(c.rule), c.entries);
    }
}

TEST_F(AdPacingTest, TheRuleIsKeptRebuiltAndTheCountingFollowsTheRemoteType) {
    auto* manager = GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    EXPECT_EQ(manager->adFrequency, AdsManager::DefaultAdFrequency);
    EXPECT_EQ(manager->adType, "2,2,2,2");
    EXPECT_EQ(manager->adFrequencyEntries.size(), 4u) << "the default rule is in force";
    EXPECT_TRUE(manager->isAttemptBased);

    // Without a remote settings store the type's built-in 0 counts by attempts.
    manager->isAttemptBased = false;
    // The flag was forced to false just before, so true can only come from this call.
    manager->isAttempBasedOrNot();
    EXPECT_TRUE(manager->isAttemptBased);

    auto* config = GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
    ASSERT_EQ(RemoteConfig::Existing(), config);
    struct Case {
        int freqType;
        bool attemptBased;
    };
    // Only type 0 counts by attempts; other values, the negative one included, do not.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.freqType);
        config->abtest_interstitial_ads_freqType = c.freqType;
        // The type is set in the store first, because this call reads it anew. It also replaces
        // the whole rule: the four default entries give way to one.
        manager->setAdFrequency("LevelFail@3", "1");
        EXPECT_EQ(manager->adFrequency, "LevelFail@3");
        EXPECT_EQ(manager->adType, "1");
        EXPECT_EQ(manager->adFrequencyEntries, (std::vector<Entry>{{"LevelFail", {3}}}));
        EXPECT_EQ(manager->isAttemptBased, c.attemptBased);
    }
}

TEST_F(AdPacingTest, TheAttemptCountIsStoredAndFallsBackToTheRemoteSetting) {
    EXPECT_EQ(AdsAttemptCounter::AttemptCountToShowAd(), 2) << "built-in without a store";

    auto* config = GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
    config->ads_frequency_attempt = 5;
    struct Case {
        int handed;
        int inForce;
    };
    for (const Case& c : {Case{3, 3}, Case{0, 5}, Case{-4, 5}, Case{1, 1}}) {
        SCOPED_TRACE(c.handed);
        AdsAttemptCounter::SetAttemptCountToShowAd(c.handed);
        // The value is stored as handed in, even 0 or -4; the fallback to the remote 5 happens on
        // reading. The -99 would show a key that was never written.
        EXPECT_EQ(engine.Settings().GetInt("ads_frequency_attempt", -99), c.handed);
        EXPECT_EQ(AdsAttemptCounter::AttemptCountToShowAd(), c.inForce);
    }
}

TEST_F(AdPacingTest, ANewSessionFromTheSecondOnAllowsTheNextAdvert) {
    struct Case {
        int session;
        bool allowed;
        int attemptsAfter;
    };
    for (const Case& c :
         {Case{0, false, 4}, Case{1, false, 4}, Case{2, true, 0}, Case{9, true, 0}}) {
        SCOPED_TRACE(c.session);
        // Both values are set afresh for each case, so sessions 0 and 1 must leave the 4 alone,
        // while 2 and 9 must clear it and allow an advert.
        AdsAttemptCounter::isAdAllowed() = false;
        AdsAttemptCounter::currentAttemptCount() = 4;
        AdsAttemptCounter::OnSessionUpdate(c.session);
        EXPECT_EQ(AdsAttemptCounter::isAdAllowed(), c.allowed);
        EXPECT_EQ(AdsAttemptCounter::currentAttemptCount(), c.attemptsAfter);
    }
}

}  // namespace

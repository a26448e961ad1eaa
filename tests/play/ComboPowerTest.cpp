/*
 * Checks when the combo button is offered, what a used combo finds and grants, and how the free
 * combo and the speed mode differ. The fixture tests open a level with the combo allowed, press
 * the button and, unless the combo is free, end a rewarded video before counting the finds. The
 * speed mode test instead starts the combo's coroutine directly on a screen built in code. Results
 * are read as differences in the found count and the end time, so finds made beforehand do not
 * matter.
 */
#include "play/ComboPower.h"

#include <vector>

#include <gtest/gtest.h>

#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"
#include "play/HintLevelFixture.h"
#include "play/LevelScreenFixture.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfileData.h"

using namespace spotdiff;
using platform::RewardedVideoOutcome;

namespace {

class ComboPowerTest : public hintlevel::HintLevelTest {
  protected:
    // Call it after SetUp, since it writes into the player record. The unlocked level equals the
    // cap level of 3, which is just enough; the tests then override single values to break one
    // condition.
    void Allow() {
        config->power_combo_Available = 1;
        config->power_combo_cap_level = 3;
        config->power_combo_per_session = 2;
        config->power_combo_hint_count = 3;
        Profile()._UserProfileData->_LastUnlockClassicLevel = 3;
        Settings().SetInt("CombopowerHelpDone", 1);
        Settings().SetInt("ComboFreeAvailable", 1);
    }
    // Finds `count` differences as the player does.
    void Find(Gameplay& level, int count) {
        for (int i = 0; i < count; ++i) {
            // The name is left empty, so the test need not know the level's differences; the
            // second of waiting lets each find play out before the next.
            level.otherPlayerPutQJV("", true, false);
            H().Advance(1.0);
        }
    }
};

TEST_F(ComboPowerTest, TheButtonShowsOnlyWhileAVideoIsAvailableAndTheLevelAllowsIt) {
    // The defaults describe the allowed case, and every other row changes a single condition, so a
    // failure points at that condition.
    struct Case {
        const char* what;
        int available = 1;
        int unlocked = 3;
        int usedThisSession = 0;
        bool video = true;
        bool shown = true;
    };
    const std::vector<Case> cases = {
        {"allowed"},
        {"switched off remotely", 0, 3, 0, true, false},
        {"below the cap level", 1, 2, 0, true, false},
        {"the session's combos used", 1, 3, 2, true, false},
        {"no video", 1, 3, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh game, so the loop ends the current one and sets up another. The
        // first pass closes the SetUp gtest ran, and gtest's TearDown closes the last.
        TearDown();
        SetUp();
        Allow();
        config->power_combo_Available = c.available;
        Profile()._UserProfileData->_LastUnlockClassicLevel = c.unlocked;
        Profile().currentSessionCombopowerCount = c.usedThisSession;
        videos.SetReady(c.video);
        Gameplay* level = Start();
        ASSERT_NE(level, nullptr);
        H().Advance(1.5);
        EXPECT_EQ(level->combopowerObj()->ActiveSelf(), c.shown);
        if (c.shown) {
            videos.SetReady(false);
            H().Advance(5.0);
            EXPECT_FALSE(level->combopowerObj()->ActiveSelf()) << "hidden once no video is ready";
        }
    }
}

TEST_F(ComboPowerTest, TheComboFindsItsNumberAndEndsTheLevelWhenTheyWereTheLast) {
    struct Case {
        const char* what;
        int leftWhenUsed;
        int found;
        bool timeAdded;
        bool completed;
    };
    // The combo asks for 3 finds: with 5 left it makes all 3 and the level goes on, with 2 left it
    // stops at 2 and completes the level.
    const std::vector<Case> cases = {
        {"plenty left", 5, 3, true, false},
        {"two left", 2, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Allow();
        Gameplay* level = Start();
        ASSERT_NE(level, nullptr);
        // Keeps the count passed to Find below from going negative; a level of 7 differences would
        // have 2 found first to leave 5.
        ASSERT_GE(level->totalDifference(), 5);
        Find(*level, level->totalDifference() - c.leftWhenUsed);
        const int before = level->correctAttemptCount();
        H().Advance(1.0);
        ASSERT_TRUE(level->combopowerObj()->ActiveSelf());
        level->OnCombopowerButton();
        ASSERT_TRUE(videos.Showing());
        EXPECT_EQ(ads->currentAd, AdPlacement::Combopower);
        EndVideo(RewardedVideoOutcome::Completed);
        // Taken right after the video so the added time can be told from the time left before. The
        // check comes 5 s later, and the gain must still exceed 30 s after whatever ran off
        // meanwhile.
        const float leftAtVideoEnd = level->timeDifference();
        H().Advance(5.0);
        EXPECT_EQ(level->correctAttemptCount() - before, c.found);
        EXPECT_EQ(level->isLevelCompleted(), c.completed);
        EXPECT_FALSE(level->combopowerObj()->ActiveSelf()) << "hidden for good once used";
        if (c.timeAdded) {
            EXPECT_GT(level->timeDifference(), leftAtVideoEnd + 30.0f);
        }
        EXPECT_EQ(Profile().currentSessionCombopowerCount, 1)
            << "a used combo counts in the session";
    }
}

TEST_F(ComboPowerTest, TheFreeComboShowsNoVideoButStillNeedsOne) {
    Allow();
    // Overrides what Allow has just set, so both must come after it and before the level opens.
    Settings().SetInt("ComboFreeAvailable", 0);
    Settings().SetInt("CombopowerHelpDone", 0);
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    // The tutorial window cannot be loaded, so the level goes on without it.
    Quillmoor::Controllers::StackManager::SetWindowLibrary(nullptr);
    H().Advance(1.5);
    // The library is set through a static call, so it is put back at once for the windows opened
    // later.
    Quillmoor::Controllers::StackManager::SetWindowLibrary(&H().Windows());
    ASSERT_TRUE(level->combopowerObj()->ActiveSelf());
    EXPECT_EQ(Settings().GetInt("ComboFreeAvailable", 0), 1);
    EXPECT_FALSE(level->combopowerObj()->FindChild("vid")->ActiveSelf());
    EXPECT_TRUE(level->combopowerObj()->FindChild("bar")->ActiveSelf());
    EXPECT_FALSE(level->isPauseTimeCalled()) << "without its tutorial window the level goes on";
    // A press without a ready video must not use up the free combo, which the second press below
    // relies on.
    videos.SetReady(false);
    level->OnCombopowerButton();
    H().Advance(1.0);
    EXPECT_TRUE(level->isFreeAvailable()) << "no video, no combo";
    EXPECT_FALSE(level->isComboPowerApplied());
    videos.SetReady(true);
    const int before = level->correctAttemptCount();
    level->OnCombopowerButton();
    H().Advance(3.0);
    // A video was ready for this press, yet none may have been shown.
    EXPECT_EQ(videos.Shows(), 0);
    EXPECT_TRUE(level->isComboPowerApplied());
    EXPECT_EQ(level->correctAttemptCount() - before, 3);
}

TEST(ComboPowerSpeedModeTest, TheSpeedModesComboFindsExactlyOneAndAddsNoTimeOfItsOwn) {
    engine::GameHarness harness;
    levelscreen::LevelScreen level(harness);
    level.Place({{"a_1_e", {-150.0f, 0.0f}}, {"a_2_e", {0.0f, 0.0f}}, {"a_3_e", {150.0f, 0.0f}}});
    auto record = std::make_shared<LevelImageData>();
    record->levelNo = 4;
    LevelSelection::SelectLevel(record);
    LevelSelection::SetMode(GameModes::SpeedMode);
    Gameplay& screen = *level.screen;
    // A recognisable end time that must come back unchanged, so the exact float comparison below
    // holds.
    screen.endTime() = 500.0f;
    // Three finds are asked for, so the single find counted below comes from the mode and not from
    // the argument.
    screen.StartCoroutine("DoGivenDifferenceDone", screen.DoGivenDifferenceDone(3));
    // The combo's find is made at 0.6 s and closes its slot at 1.5 s; the next slot's clock
    // (a new end, then the combo time the slots grant) starts 2 s after that.
    harness.Advance(2.0);
    // At 2.0 s the first slot has closed, but the next slot's clock would start only at about 3.5
    // s, so no slot has moved the end yet.
    EXPECT_EQ(screen.correctAttemptCount(), 1);
    EXPECT_EQ(screen.endTime(), 500.0f) << "the slots add the speed mode's combo time";
    EXPECT_TRUE(screen.isComboPowerApplied());
    // There is no fixture to clean up here, so the shared mode and selection are put back by hand
    // for the tests that follow.
    LevelSelection::SetMode(GameModes::RegularMode);
    LevelSelection::SelectLevel(nullptr);
}

}  // namespace

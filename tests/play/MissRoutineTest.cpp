/*
 * Drives the level screen through missed taps and checks what a miss costs, when it is counted and
 * how the level goes on once the hearts are gone. A test taps the first picture away from the
 * patches, advances the harness clock past the heart's animation, then reads the screen's
 * counters, the heart row and the top window. The third miss leads either to the rescue window or
 * to a lost level, depending on game type and mode, and OnAttemptAdded is the way back from a
 * rescue. Level, type and mode are chosen through static selection state, so they are set before
 * the taps and put back afterwards.
 */
#include "play/MissRoutine.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Image.h"
#include "frame/Constants.h"
#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"
#include "play/LevelScreenFixture.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "results/RescueAttemptPopup.h"

using namespace spotdiff;

using engine::GameObject;
using levelscreen::LevelScreen;

namespace {

// Shared setting for the tests that play on one screen: level 2 in regular mode, two patches 150
// units left and right of the centre, and 60 s on the clock. Tests override what they need after
// SetUp.
class MissRoutineTest : public ::testing::Test {
  protected:
    // The rescue window is registered first because a third miss opens it by name. The remote
    // values are chosen to be recognisable in results: a refill of 3 hearts and 15 s.
    void SetUp() override {
        harness.WriteWindow(MissRoutine::kRescueWindow, {{{"type", "RescueAttemptPopup"}}});
        level.Place({{"a_1_e", {-150.0f, 0.0f}}, {"a_2_e", {150.0f, 0.0f}}});
        Select(2, GameType::NormalMode, GameModes::RegularMode);
        config = GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
        config->isAttempt_rescue_TimerLessthen = 10;
        config->rescue_extra_attempt = 3;
        config->rescue_extra_timer_attempt = 15.0f;
        screen.timeDifference() = 60.0f;
    }
    // The selection and the playing flag are static and outlive the harness, so they go back to
    // neutral values here to keep the next test independent of this one.
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        LevelSelection::SetMode(GameModes::RegularMode);
        LevelSelection::SetGameType(GameType::NormalMode);
        Constants::isGamePlaying() = false;
    }
    // The level number matters as well as the mode: level 1 in regular mode counts no misses, so
    // tests that expect a count pass 2.
    void Select(int levelNo, GameType type, GameModes mode) {
        auto record = std::make_shared<LevelImageData>();
        record->levelNo = levelNo;
        LevelSelection::SelectLevel(record);
        LevelSelection::SetGameType(type);
        LevelSelection::SetMode(mode);
    }
    // A tap on the first picture away from every patch.
    void Miss() { ASSERT_TRUE(harness.Tap(LevelScreen::Path(true))); }

    // Declaration order matters: the level is built on the harness and the screen reference is
    // bound to the level, so the harness must be constructed first and destroyed last.
    engine::GameHarness harness;
    LevelScreen level{harness};
    Gameplay& screen = *level.screen;
    RemoteConfig* config = nullptr;
};

// The advances add up from the tap: 0.55 s, 0.75 s and 1.55 s, each just past the step it checks.
// The heart's own image is off while its break animation plays, and is on again once the heart is
// hidden, ready for a refill.
TEST_F(MissRoutineTest, AMissBreaksOneHeartWithItsTimings) {
    Miss();
    GameObject* heart = screen.heartParent()->FindChild("imgHeartRed_0");
    GameObject* trail = screen.wrongAttemptObj()->FindChild("correct_trail");
    EXPECT_TRUE(screen.wrongAttemptObj()->ActiveSelf());
    harness.Advance(0.55);  // the trail has reached the heart (0.5 s)
    EXPECT_FALSE(heart->GetComponent<engine::Image>()->Enabled());
    EXPECT_TRUE(heart->FindChild("heart_break")->ActiveSelf());
    EXPECT_TRUE(heart->ActiveSelf());
    EXPECT_TRUE(trail->ActiveSelf());
    harness.Advance(0.2);  // 0.75 s: the trail hides at 0.7 s
    EXPECT_FALSE(trail->ActiveSelf());
    EXPECT_EQ(screen.wrongAttemptCount(), 0) << "counted when the heart disappears";
    harness.Advance(0.8);  // 1.55 s: the heart went at 1.5 s
    EXPECT_FALSE(heart->ActiveSelf());
    EXPECT_TRUE(heart->GetComponent<engine::Image>()->Enabled());
    EXPECT_EQ(screen.wrongAttemptCount(), 1);
    EXPECT_EQ(level.VisibleHearts(), 2);
    EXPECT_FALSE(screen.wrongAttemptObj()->ActiveSelf());
    EXPECT_EQ(harness.TopWindowName(), "MainMenu");
}

// One harness per case (a harness per thread at a time, so no fixture here).
TEST(MissRoutineOutcomeTest, TheThirdMissEndsAsItsModeSays) {
    struct Case {
        const char* what;
        GameType type;
        GameModes mode;
        bool rescue;
    };
    // A mode without a rescue must lose the level, so one flag drives both expectations below. The
    // duel is told apart by its game type, as its mode is plain regular.
    const Case cases[] = {
        {"regular", GameType::NormalMode, GameModes::RegularMode, true},
        {"night", GameType::NormalMode, GameModes::NightMode, true},
        {"speed", GameType::NormalMode, GameModes::SpeedMode, true},
        {"bonus", GameType::NormalMode, GameModes::BonusMode, true},
        {"robot", GameType::NormalMode, GameModes::RobotMode, false},
        {"duel", GameType::MultiplayerMode, GameModes::RegularMode, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameHarness local;
        local.WriteWindow(MissRoutine::kRescueWindow, {{{"type", "RescueAttemptPopup"}}});
        LevelScreen fresh(local);
        fresh.Place({{"a_1_e", {-150.0f, 0.0f}}});
        fresh.screen->timeDifference() = 60.0f;
        auto record = std::make_shared<LevelImageData>();
        record->levelNo = 2;
        LevelSelection::SelectLevel(record);
        LevelSelection::SetGameType(c.type);
        LevelSelection::SetMode(c.mode);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(local.Tap(LevelScreen::Path(true)));
            // 1.6 s outlasts the 1.5 s heart break, so a miss is counted before the next tap
            // lands.
            local.Advance(1.6);
        }
        EXPECT_EQ(fresh.screen->wrongAttemptCount(), 3);
        EXPECT_EQ(local.TopWindowName() == MissRoutine::kRescueWindow, c.rescue);
        EXPECT_EQ(fresh.screen->isLevelFailed(), !c.rescue);
        EXPECT_TRUE(fresh.screen->isPauseTimeCalled());
        if (c.rescue) {
            auto* popup = GameObject::Find("UICanvas/RescueAttemptABTestPopup");
            ASSERT_NE(popup, nullptr);
            EXPECT_FALSE(popup->GetComponent<RescueAttemptPopup>()->isTimerLess3);
        }
        // With no fixture TearDown here, the static selection is reset by hand at the end of the
        // pass.
        LevelSelection::SelectLevel(nullptr);
        LevelSelection::SetGameType(GameType::NormalMode);
        LevelSelection::SetMode(GameModes::RegularMode);
        Constants::isGamePlaying() = false;
    }
}

// A tap that reaches the screen after the hearts ran out: the robot mode and the duel lose at
// once (leaving the tie flag alone); other modes pause and offer the attempt rescue again,
// unless no time is left at all. No heart is broken and the count stays at 3.
TEST(MissRoutineOutcomeTest, AMissAfterTheHeartsRanOutEndsAsItsModeSays) {
    struct Case {
        const char* what;
        GameType type;
        GameModes mode;
        float left;
        bool rescue;
        bool lost;
    };
    // With no time left the regular mode neither offers a rescue nor marks the level failed, which
    // is why rescue and lost are separate columns.
    const Case cases[] = {
        {"regular", GameType::NormalMode, GameModes::RegularMode, 30.0f, true, false},
        {"regular, no time left", GameType::NormalMode, GameModes::RegularMode, 0.0f, false, false},
        {"robot", GameType::NormalMode, GameModes::RobotMode, 30.0f, false, true},
        {"duel", GameType::MultiplayerMode, GameModes::RegularMode, 30.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameHarness local;
        local.WriteWindow(MissRoutine::kRescueWindow, {{{"type", "RescueAttemptPopup"}}});
        LevelScreen fresh(local);
        fresh.Place({{"a_1_e", {-150.0f, 0.0f}}});
        // Hiding the hearts and setting the count to 3 reaches the state after the third miss
        // without playing it, so the tap below is the fourth.
        for (GameObject* heart : fresh.screen->heartParent()->Children())
            heart->SetActive(false);
        fresh.screen->wrongAttemptCount() = 3;
        fresh.screen->timeDifference() = c.left;
        auto record = std::make_shared<LevelImageData>();
        record->levelNo = 2;
        LevelSelection::SelectLevel(record);
        LevelSelection::SetGameType(c.type);
        LevelSelection::SetMode(c.mode);
        // Set to true beforehand so that a loss which cleared the flag would show.
        UserProfile::Instance()->isRobotModeMatchTied = true;
        ASSERT_TRUE(local.Tap(LevelScreen::Path(true)));
        local.Advance(0.5);
        EXPECT_EQ(fresh.screen->wrongAttemptCount(), 3);
        EXPECT_EQ(local.TopWindowName() == MissRoutine::kRescueWindow, c.rescue);
        EXPECT_EQ(fresh.screen->isLevelFailed(), c.lost);
        EXPECT_TRUE(UserProfile::Instance()->isRobotModeMatchTied) << "the tie flag stays";
        if (!c.lost) {
            EXPECT_TRUE(fresh.screen->isPauseTimeCalled());
        }
        EXPECT_FALSE(fresh.screen->wrongAttemptObj()->ActiveSelf()) << "the mark is put away";
        LevelSelection::SelectLevel(nullptr);
        LevelSelection::SetGameType(GameType::NormalMode);
        LevelSelection::SetMode(GameModes::RegularMode);
        Constants::isGamePlaying() = false;
    }
}

// The popup's flag is already set at 4 s left, so the 3 in its name is not the limit. The refill
// then gives 4 + 15 = 19 s exactly, which also shows that the countdown took nothing while the
// misses and the refill played.
TEST_F(MissRoutineTest, ShortTimeMarksTheRescueAndTheRefillAddsTheRescueTime) {
    screen.timeDifference() = 4.0f;
    for (int i = 0; i < 3; ++i) {
        Miss();
        harness.Advance(1.6);
    }
    auto* popup = GameObject::Find("UICanvas/RescueAttemptABTestPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->GetComponent<RescueAttemptPopup>()->isTimerLess3);
    screen.OnAttemptAdded();
    harness.Advance(2.5);
    EXPECT_EQ(screen.wrongAttemptCount(), 0);
    EXPECT_EQ(level.VisibleHearts(), 3);
    EXPECT_FLOAT_EQ(screen.timeDifference(), 19.0f);
    EXPECT_FALSE(screen.isPauseTimeCalled());
}

TEST_F(MissRoutineTest, SpeedModePausesAtTheTapOthersWhenTheHeartGoes) {
    for (GameModes mode : {GameModes::SpeedMode, GameModes::RegularMode}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Starting from 2 makes the next miss the last one, and clearing the pause flag keeps the
        // first pass from deciding the second.
        screen.wrongAttemptCount() = 2;
        screen.isPauseTimeCalled() = false;
        LevelSelection::SetMode(mode);
        Miss();
        EXPECT_TRUE(screen.isWrongAttemp());
        EXPECT_EQ(screen.isPauseTimeCalled(), mode == GameModes::SpeedMode);
        harness.Advance(1.6);
        EXPECT_TRUE(screen.isPauseTimeCalled());
        EXPECT_FALSE(screen.isWrongAttemp());
        // The last miss opened the rescue window; it is taken off the stack, with a frame to
        // settle, so that the next pass's tap reaches the level screen.
        harness.Stack().DeSpawnUIScreen(0.0f);
        harness.Frame();
    }
}

TEST_F(MissRoutineTest, MissesThatNeverCount) {
    // Classic level 1.
    Select(1, GameType::NormalMode, GameModes::RegularMode);
    Miss();
    harness.Advance(1.6);
    EXPECT_EQ(screen.wrongAttemptCount(), 0);
    // Speed mode right after a find.
    Select(2, GameType::NormalMode, GameModes::SpeedMode);
    // This flag alone suppresses the count here: the same level and mode without it count misses
    // in the outcome test above.
    screen.ManageAttemptCallSpeedModeLessSec() = true;
    Miss();
    harness.Advance(1.6);
    EXPECT_EQ(screen.wrongAttemptCount(), 0);
    // Endless tries: the mark shows and the heart row stays.
    Select(2, GameType::NormalMode, GameModes::RegularMode);
    screen.isInfiniteAttempt() = true;
    // Four misses are one more than the heart row holds, so a count kept by mistake would also
    // have opened the rescue.
    for (int i = 0; i < 4; ++i) {
        Miss();
        EXPECT_TRUE(screen.wrongAttemptObj()->ActiveSelf());
        harness.Advance(1.1);
        EXPECT_FALSE(screen.wrongAttemptObj()->ActiveSelf());
    }
    EXPECT_EQ(screen.wrongAttemptCount(), 0);
    EXPECT_EQ(level.VisibleHearts(), 3);
    EXPECT_EQ(harness.TopWindowName(), "MainMenu");
}

// The remote count is held between 1 and the 3 hearts of the row: 0 and -4 give 1, 7 gives 3. The
// miss count returns to 0 whatever is granted, so a refill of one heart leaves one visible heart
// and a count of 0.
TEST_F(MissRoutineTest, TheRefillGrantsTheRemoteCountWithinTheHeartRow) {
    struct Case {
        int remote;
        int hearts;
    };
    // A level under way, its screen on top of the window stack.
    screen.isTimeStarted() = true;
    harness.Stack().PushScreen(screen.gameObject());
    for (const Case& c :
         {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{0, 1}, Case{-4, 1}, Case{7, 3}}) {
        SCOPED_TRACE(c.remote);
        EXPECT_EQ(MissRoutine::ClampedExtraAttempts(c.remote), c.hearts);
        config->rescue_extra_attempt = c.remote;
        // The row is emptied at the start of a pass, otherwise hearts granted by the previous case
        // would be counted in this one.
        for (GameObject* heart : screen.heartParent()->Children())
            heart->SetActive(false);
        screen.wrongAttemptCount() = 3;
        screen.isPauseTimeCalled() = true;
        screen.OnAttemptAdded();
        harness.Advance(2.6);
        EXPECT_EQ(level.VisibleHearts(), c.hearts);
        EXPECT_EQ(screen.wrongAttemptCount(), 0);
        EXPECT_FALSE(screen.isPauseTimeCalled()) << "the countdown always resumes";
    }
}

}  // namespace

#include "play/LevelVideos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/HintLevelFixture.h"
#include "profile/LevelSelection.h"

using namespace spotdiff;
using platform::RewardedVideoOutcome;

namespace {

class LevelVideosTest : public hintlevel::HintLevelTest {
  protected:
    int ClosedCount() { return Settings().GetInt("AdClosedCount", 0); }
    // Finds every difference left, as the player does.
    void FindAll(Gameplay& level) {
        while (level.correctAttemptCount() < level.totalDifference()) {
            level.otherPlayerPutQJV("", true, false);
            H().Advance(1.0);
        }
    }
    bool ResultOpen(const std::string& name) { return H().Stack().PeekScreenName() == name; }
};

// A video owed for a hint given at once, and a completed mid-level video of the same placement
// once the variant is over: only the owed one, shown at the level's end, ends the level.
TEST_F(LevelVideosTest, OnlyTheVideoOwedAtTheLevelsEndEndsTheLevel) {
    config->abtest_video_hint = 1;
    Settings().SetInt("VideoClosePopupDone", 1);  // the owed-video notice was seen before
    SetHints(0);
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    PressHint();
    EXPECT_EQ(Hints(), 1) << "the hint comes at once";
    EXPECT_FALSE(videos.Showing()) << "the video is owed";
    EXPECT_TRUE(level->isAdButtonPress());
    EXPECT_TRUE(level->notificationObj()->ActiveSelf());
    H().Advance(LevelVideos::kNoticeSeconds);
    EXPECT_FALSE(level->notificationObj()->ActiveSelf()) << "the notice leaves the pictures free";
    level->HintShow();
    H().Advance(3.0);
    EXPECT_TRUE(Badge(*level, "addIcon")) << "the video hint is offered once per level";

    FindAll(*level);
    ASSERT_TRUE(level->isLevelCompleted());
    ASSERT_TRUE(videos.Showing()) << "the owed video replaces the 2 s wait";
    EXPECT_EQ(ads->currentAd, AdPlacement::FreeHintGamePlay);
    H().Advance(3.0);
    EXPECT_FALSE(ResultOpen("LevelCompletedPopup_New")) << "the video hands over";
    EndVideo(RewardedVideoOutcome::Completed);
    EXPECT_EQ(Hints(), 0) << "an owed video pays nothing more";
    EXPECT_TRUE(ResultOpen("LevelCompletedPopup_New"));
}

TEST_F(LevelVideosTest, AMidLevelVideoGrantsItsRewardAndNeverEndsTheLevel) {
    config->abtest_video_hint = 1;
    Settings().SetInt("AdClosedCount", 2);  // the variant is over: real videos mid-level
    SetHints(0);
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    PressHint();
    ASSERT_TRUE(videos.Showing());
    EndVideo(RewardedVideoOutcome::Completed);
    EXPECT_EQ(Hints(), 1);
    EXPECT_FALSE(level->isLevelCompleted());
    EXPECT_EQ(ClosedCount(), 2);

    // The extra-time offer in the last seconds: a real video, and its time.
    H().Advance(level->timeDifference() - 9.0f);
    ASSERT_TRUE(level->watchVideoTimerObj()->ActiveSelf()) << "offered below 11 s left";
    ASSERT_TRUE(level->sec_10TimerObj()->ActiveSelf());
    const float leftBefore = level->timeDifference();
    level->OnExtraTimeVideoButtonPressed();
    ASSERT_TRUE(videos.Showing());
    EXPECT_FALSE(level->watchVideoTimerObj()->ActiveSelf());
    EndVideo(RewardedVideoOutcome::Completed);
    EXPECT_FALSE(level->isLevelCompleted());
    EXPECT_FALSE(level->sec_10TimerObj()->ActiveSelf()) << "the warning ends with the time";
    H().Advance(3.0);
    EXPECT_GT(level->timeDifference(), leftBefore + 15.0f) << "20 s more, paused under the video";
    EXPECT_EQ(Settings().GetInt("IsExtraTimerVideoSeen", 0), 1);
}

TEST_F(LevelVideosTest, TheExtraTimeRewardAddsItsSecondsWhateverIsLeft) {
    struct Case {
        const char* what;
        float waitUntilLeft;
        bool warning;
    };
    const std::vector<Case> cases = {
        {"during the warning", 8.5f, true},
        {"before the warning", 10.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Gameplay* level = Start();
        ASSERT_NE(level, nullptr);
        H().Advance(level->timeDifference() - c.waitUntilLeft);
        ASSERT_EQ(level->sec_10TimerObj()->ActiveSelf(), c.warning);
        const double leftBefore = level->endTime() - H().Clock().RealtimeSinceStartup();
        level->Videos().ExtraTimeGrant(0.0);
        const double leftAfter = level->endTime() - H().Clock().RealtimeSinceStartup();
        EXPECT_NEAR(leftAfter - leftBefore, 20.0, 1e-3);
        EXPECT_FALSE(level->sec_10TimerObj()->ActiveSelf());
    }
}

// In a night level the extra-time reward restarts the torch's round from its first point, one
// round in the time the clock now holds, only when it comes during the ten-second warning: at
// once when given ahead of its video, 3 s after a completed video. Before the warning the torch
// keeps its round.
TEST_F(LevelVideosTest, TheNightExtraTimeRestartsTheTorchOnlyDuringTheWarning) {
    struct Case {
        const char* what;
        bool deferred;
        float left;
        bool restarts;
        double after;
    };
    const std::vector<Case> cases = {
        {"a video during the warning", false, 8.5f, true, LevelVideos::kTorchRestartDelay},
        {"given ahead during the warning", true, 8.5f, true, 0.0},
        {"a video before the warning", false, 15.5f, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        config->abtest_video_hint = c.deferred ? 1 : 0;
        config->NightMode_gameplay_timer = 40;
        config->nightmode_pattern_timer = 40;
        Settings().SetInt("NightModePlayed", 1);
        Settings().SetInt("NightModeHelpDone", 1);
        LevelSelection::SetMode(GameModes::NightMode);
        Gameplay* level = Start();
        ASSERT_NE(level, nullptr);
        level->watchVideoTime() = 20;
        H().Advance(level->timeDifference() - c.left);
        ASSERT_EQ(level->sec_10TimerObj()->ActiveSelf(), c.left < 10.0f);
        ASSERT_TRUE(level->watchVideoTimerObj()->ActiveSelf());
        ASSERT_GT(level->tween().Elapsed(), 20.0) << "the first round runs";
        level->OnExtraTimeVideoButtonPressed();
        const float clockLeft = level->timeDifference();
        if (!c.deferred) {
            ASSERT_TRUE(videos.Showing());
            EndVideo(RewardedVideoOutcome::Completed);
        }
        const float round = level->timeForPathComplete();
        if (!c.restarts) {
            EXPECT_FLOAT_EQ(round, 40.0f) << "the torch keeps its round";
            H().Advance(LevelVideos::kTorchRestartDelay + 0.5);
            EXPECT_GT(level->tween().Elapsed(), 20.0);
            continue;
        }
        EXPECT_NEAR(round, clockLeft + config->nightmode_rescue_extra_timer, 1.1f);
        if (c.after > 0.0) {
            // The result came in the last 0.5 s.
            H().Advance(c.after - 0.5);
            EXPECT_GT(level->tween().Elapsed(), 20.0) << "not yet";
            H().Advance(0.5);
        }
        EXPECT_LT(level->tween().Elapsed(), 0.5) << "the round starts from its first point";
        EXPECT_TRUE(level->tween().IsPlaying());
    }
}

// Closing the owed video at two level ends switches the deferred variant off for good.
// The first owed video at a level's end is announced: its notice opens in place of the video,
// and the video waits for the notice's button.
TEST_F(LevelVideosTest, TheFirstOwedVideoOpensItsNoticeFirst) {
    config->abtest_video_hint = 1;
    SetHints(0);
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    PressHint();
    ASSERT_EQ(Hints(), 1);
    FindAll(*level);
    ASSERT_TRUE(level->isLevelCompleted());
    EXPECT_TRUE(ResultOpen("VideoClosePopup"));
    EXPECT_FALSE(videos.Showing());
    H().Advance(3.0);
    EXPECT_FALSE(ResultOpen("LevelCompletedPopup_New")) << "the notice hands over, not the wait";
}

TEST_F(LevelVideosTest, TwoFailedOwedVideosEndTheDeferredVariant) {
    config->abtest_video_hint = 1;
    for (int levelEnd = 1; levelEnd <= 2; ++levelEnd) {
        SCOPED_TRACE(levelEnd);
        if (levelEnd > 1) {
            TearDown();
            SetUp();
            config->abtest_video_hint = 1;
            Settings().SetInt("AdClosedCount", 1);
        }
        Settings().SetInt("VideoClosePopupDone", 1);  // the notice was seen before
        SetHints(0);
        Gameplay* level = Start();
        ASSERT_NE(level, nullptr);
        PressHint();
        ASSERT_EQ(Hints(), 1) << "given at once while the variant is on";
        FindAll(*level);
        ASSERT_TRUE(videos.Showing());
        EndVideo(RewardedVideoOutcome::ClosedEarly);
        EXPECT_TRUE(ResultOpen("LevelCompletedPopup_New"))
            << "a failed owed video still hands over";
    }
    EXPECT_EQ(ClosedCount(), 3);
    EXPECT_FALSE(LevelVideos::DeferredForHint());
    EXPECT_FALSE(LevelVideos::DeferredForTime());
}

}  // namespace

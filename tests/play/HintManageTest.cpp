/*
 * Drives the hint button of a running level and checks what its badge shows and what a press costs
 * or grants. The fixture holds the hint balance and the rewarded-video source; a test sets these,
 * starts a level, presses, and reads back the badge, the balance and the name of the difference
 * pointed at. Held hints come first, then a video, and the shop icon is what remains when there is
 * neither.
 */
#include "play/HintManage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Text.h"
#include "play/HintLevelFixture.h"
#include "play/HintRoutine.h"

using namespace spotdiff;
using platform::RewardedVideoOutcome;

namespace {

using HintManageTest = hintlevel::HintLevelTest;

TEST_F(HintManageTest, TheBadgeShowsTheBalanceTheVideoOrTheShop) {
    SetHints(3);
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(Badge(*level, "hintCount"));
    EXPECT_FALSE(Badge(*level, "videoHint"));
    EXPECT_EQ(level->Hintbtn_Bottum()
                  ->FindChild("hintCount/hintCount_text")
                  ->GetComponent<engine::Text>()
                  ->GetText(),
              "3");
    SetHints(0);
    // The status update is raised by hand after each change so that the badge is judged on the new
    // balance and video state.
    Gameplay::OnHintStatusUpdate().Raise();
    EXPECT_TRUE(Badge(*level, "videoHint"));
    EXPECT_FALSE(Badge(*level, "hintCount"));
    videos.SetReady(false);
    Gameplay::OnHintStatusUpdate().Raise();
    EXPECT_TRUE(Badge(*level, "addIcon"));
    EXPECT_FALSE(Badge(*level, "videoHint"));
}

TEST_F(HintManageTest, APressWhileThePointerShowsDoesNothing) {
    SetHints(3);
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    PressHint();
    ASSERT_EQ(Hints(), 2);
    ASSERT_FALSE(level->currentShowhintDifferenceName().empty());
    // The name is kept because a second hint could leave a name set as well; only equality shows
    // that the same hint is still running.
    const std::string pointed = level->currentShowhintDifferenceName();
    // The dimmer covers the button while the hint is charged; the second press comes once it
    // has gone, so it reaches the button.
    H().Advance(HintRoutine::kDimmed + HintRoutine::kUndim + 0.2);
    ASSERT_FALSE(level->bonusBlackBg()->ActiveInHierarchy());
    ASSERT_FALSE(level->bonusBlackBg_L()->ActiveInHierarchy());
    ASSERT_FALSE(level->currentShowhintDifferenceName().empty()) << "the pointer still shows";
    PressHint();
    EXPECT_EQ(Hints(), 2);
    EXPECT_EQ(level->currentShowhintDifferenceName(), pointed);
}

TEST_F(HintManageTest, WithoutHintsOnlyACompletedVideoGrantsTheHintOnce) {
    struct Case {
        const char* what;
        RewardedVideoOutcome outcome;
        int hints;
    };
    const std::vector<Case> cases = {
        {"completed", RewardedVideoOutcome::Completed, 1},
        {"failed", RewardedVideoOutcome::Failed, 0},
        {"closed early", RewardedVideoOutcome::ClosedEarly, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The body rebuilds the fixture for each case, so no balance or video state carries over.
        // The calls stay paired: the framework's own SetUp is closed by the first TearDown here,
        // and its final TearDown closes the last SetUp.
        TearDown();
        SetUp();
        SetHints(0);
        Gameplay* level = Start();
        ASSERT_NE(level, nullptr);
        PressHint();
        ASSERT_TRUE(videos.Showing()) << "the video is offered";
        EXPECT_EQ(ads->currentAd, AdPlacement::FreeHintGamePlay);
        EXPECT_EQ(Hints(), 0) << "nothing before the video ends";
        EndVideo(c.outcome);
        EXPECT_EQ(Hints(), c.hints);
        EXPECT_FALSE(level->isLevelCompleted());
        EXPECT_FALSE(level->vedioplaying());
        // Five more seconds give a late or repeated reward time to arrive; the balance must still
        // be 1 after a completed video and 0 otherwise.
        H().Advance(5.0);
        EXPECT_EQ(Hints(), c.hints) << "granted once";
        EXPECT_EQ(Badge(*level, "hintCount"), c.hints > 0);
    }
}

TEST_F(HintManageTest, WithoutHintsOrVideoThePressOpensTheHintShopOrGoesOn) {
    SetHints(0);
    videos.SetReady(false);
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    PressHint();
    EXPECT_EQ(videos.Requests(), 0);
    // This build ships no hint shop window: the level goes on instead of staying paused.
    EXPECT_FALSE(level->isPauseTimeCalled());
    EXPECT_EQ(H().Stack().PeekScreenName(), "Gameplay");
}

}  // namespace

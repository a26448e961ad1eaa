#include "play/FreeHintTimer.h"

#include <gtest/gtest.h>

#include "play/HintLevelFixture.h"

using namespace spotdiff;

namespace {

using FreeHintTimerTest = hintlevel::HintLevelTest;

// Free hints come every 10 s of unpaused play after the last hint is used, one at a time, up to
// two held; a pause does not count, and a hint used while another is left stops the wait.
TEST_F(FreeHintTimerTest, FreeHintsRefillOnTheirTimerOnlyAfterTheLastHintIsUsed) {
    SetHints(1);
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    H().Advance(12.0);
    EXPECT_EQ(Hints(), 1) << "no wait runs before the last hint is used";
    level->HintShow();
    ASSERT_EQ(Hints(), 0);
    H().Advance(3.0);  // the hint's own pause of the countdown
    H().Advance(8.0);
    EXPECT_EQ(Hints(), 0);
    EXPECT_GT(level->hintFillImage()->FillAmount(), 0.4f) << "the fill shows the wait";
    level->PauseTimer();
    H().Advance(30.0);
    level->ResumeTimer(0.0f, true);
    EXPECT_EQ(Hints(), 0) << "a pause does not count";
    H().Advance(3.0);
    EXPECT_EQ(Hints(), 1);
    H().Advance(10.0);
    EXPECT_EQ(Hints(), 2);
    EXPECT_TRUE(Profile().isHintDone) << "the maximum switches the timer off";
    H().Advance(25.0);
    EXPECT_EQ(Hints(), 2);
    EXPECT_EQ(level->hintFillImage()->FillAmount(), 0.0f);
}

TEST_F(FreeHintTimerTest, TheWaitLeftOverCarriesIntoTheNextLevelStart) {
    struct Case {
        const char* what;
        float left;
        int held;
        bool runs;
    };
    const Case cases[] = {
        {"seconds left over", 5.5f, 0, true},
        {"less than a whole second", 0.6f, 0, false},
        {"the maximum held", 5.5f, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetHints(c.held);
        Profile().remainingHintTime = c.left;
        Gameplay* level = Start();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(Profile().isHintDone, !c.runs);
        H().Advance(6.5);
        EXPECT_EQ(Hints(), c.held + (c.runs ? 1 : 0));
    }
}

// The notice only refreshes whoever shows the balance: a hint earned while no hint button
// listens (hidden, as in a speed duel) is still added.
TEST_F(FreeHintTimerTest, HintsEarnedWhileNoButtonListensAreKept) {
    SetHints(1);
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    level->HintShow();
    ASSERT_EQ(Hints(), 0);
    level->Hintbtn_Bottum()->SetActive(false);
    ASSERT_FALSE(Gameplay::OnHintStatusUpdate().HasListeners());
    H().Advance(3.0 + 10.5);
    EXPECT_EQ(Hints(), 1) << "the free hint";
    level->Videos().OnVideoAdCompleted(AdPlacement::FreeHintGamePlay);
    EXPECT_EQ(Hints(), 2) << "the hint of a watched video";
}

}  // namespace

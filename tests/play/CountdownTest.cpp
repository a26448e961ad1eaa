#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/windows/StackManager.h"
#include "play/Countdown.h"
#include "play/Gameplay.h"
#include "play/TimeAdditions.h"
#include "play/TimerWatch.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"
#include "support/NightCard.h"

using namespace spotdiff;

namespace {

using engine::GameHarness;
using engine::GameObject;

// "MM:SS" back to whole seconds.
int Seconds(const std::string& text) {
    return std::stoi(text.substr(0, 2)) * 60 + std::stoi(text.substr(3, 2));
}

// A countdown level (classic level 3: no boost offer, no tutorial) opened by name through the
// window stack on the harness's manual clock, with remote times the checks can tell apart.
class CountdownTest : public ::testing::Test {
  protected:
    void SetUp() override { Boot(); }
    void Boot() {
        harness_.reset();
        harness_ = std::make_unique<GameHarness>();
        config = H().World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        H().Frame();
        config->NormalMode_gameplay_timer = 120;
        config->NightMode_gameplay_timer = 120;
        config->SpeeMode_gameplay_timer = 120;
        config->robotMode_gameplay_timer = 120;
        // The computer opponent of the robot levels answers too slowly to end them by finds.
        config->robotMode_EasyAI_MinTime = 1000;
        config->robotMode_EasyAI_MaxTime = 1000;
        config->rescue_extra_timer = 20;
        config->nightmode_rescue_extra_timer = 25;
        config->LevelFailed_extra_timer = 15;
        config->LevelFailed_SpeedMode_extra_timer = 4;
        config->boost_video_extra_timer = 30;
        config->power_combo_timer_othermode = 40;
        config->power_combo_timer_rapidmode = 6;
        config->abtest_level_difficulty = 0;
        config->reflect_all_user_diff = 0;
        Profile().levelDataList.clear();
        for (int n = 1; n <= 10; ++n) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = n;
            entry->chapterNo = 1;
            entry->levelName = std::to_string(n);
            Profile().levelDataList.push_back(entry);
        }
        LevelSelection::SetGameType(GameType::NormalMode);
        LevelSelection::SetMode(GameModes::RegularMode);
    }
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        Constants::isGamePlaying() = false;
    }

    UserProfile& Profile() { return *UserProfile::Instance(); }
    GameHarness& H() { return *harness_; }
    double Now() { return H().Clock().RealtimeSinceStartup(); }

    // Opens level 3 and steps until its countdown runs.
    Gameplay* Start() {
        LevelSelection::SelectLevel(Profile().levelDataList[2]);
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        if (window == nullptr)
            return nullptr;
        auto* level = window->GetComponent<Gameplay>();
        for (int i = 0; i < 600 && !level->isTimeStarted(); ++i) {
            CloseNightCard(H());
            H().Frame();
        }
        return level->isTimeStarted() ? level : nullptr;
    }
    std::string Label(const Gameplay& level) const { return level.Objects().timerText->GetText(); }

    // Steps `seconds` of frames and gives each new label with the real time it appeared.
    struct Change {
        double at;
        std::string text;
    };
    std::vector<Change> Watch(const Gameplay& level, double seconds) {
        std::vector<Change> changes;
        std::string last = Label(level);
        for (double t = 0.0; t < seconds; t += GameHarness::kFrame) {
            H().Frame();
            if (Label(level) != last) {
                last = Label(level);
                changes.push_back({Now(), last});
            }
        }
        return changes;
    }
    // Every label in `changes` is one second less than the one before it (or than `from`).
    static void ExpectConsecutive(int from, const std::vector<Change>& changes) {
        int expected = from - 1;
        for (const Change& change : changes) {
            ASSERT_EQ(Seconds(change.text), expected) << "at " << change.at;
            --expected;
        }
    }

    std::unique_ptr<GameHarness> harness_;
    RemoteConfig* config = nullptr;
};

TEST(CountdownFormatTest, WholeMinutesAndSecondsLeft) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case c : {Case{59.5, "00:59"}, Case{60.2, "01:00"}, Case{65.0, "01:05"},
                         Case{750.9, "12:30"}, Case{0.99, "00:00"}, Case{-3.0, "00:00"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Countdown::Format(c.seconds), c.text);
    }
}

// Each mode's row: which cues it plays, what its time-out does and what goes off at the end.
TEST(CountdownModeRulesTest, EachModeAndDuelHasItsRow) {
    using T = Countdown::TimeOut;
    struct Case {
        GameModes mode;
        bool duel;
        bool cues, slotClock, slotClockStart, endFace, pauseTorch;
        T timeOut;
    };
    const Case cases[] = {
        {GameModes::RegularMode, false, true, false, false, true, false, T::OpenRescue},
        {GameModes::BonusMode, false, true, false, false, true, false, T::OpenRescue},
        {GameModes::NightMode, false, true, false, false, true, true, T::OpenRescue},
        {GameModes::SpeedMode, false, false, true, false, false, false, T::CloseSlot},
        {GameModes::RobotMode, false, false, false, false, false, false, T::EndByScore},
        {GameModes::RegularMode, true, false, false, false, true, false, T::EndByScore},
        {GameModes::BonusMode, true, false, false, false, true, false, T::EndByScore},
        {GameModes::NightMode, true, false, false, false, true, true, T::EndByScore},
        {GameModes::SpeedMode, true, false, true, true, false, false, T::CloseSlot},
        {GameModes::RobotMode, true, false, false, false, false, false, T::EndByScore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << static_cast<int>(c.mode) << " duel " << c.duel);
        const Countdown::ModeRules rules = Countdown::RulesOf(c.mode, c.duel);
        EXPECT_EQ(rules.cues, c.cues);
        EXPECT_EQ(rules.slotClock, c.slotClock);
        EXPECT_EQ(rules.slotClockStart, c.slotClockStart);
        EXPECT_EQ(rules.endFace, c.endFace);
        EXPECT_EQ(rules.pauseTorch, c.pauseTorch);
        EXPECT_EQ(rules.timeOut, c.timeOut);
    }
}

TEST_F(CountdownTest, TheLabelCountsDownOnceASecondAcrossTheMinute) {
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    const int first = Seconds(Label(*level));
    EXPECT_GE(first, 119) << "the first tick shows the whole seconds left";
    EXPECT_LE(first, 120);
    const std::vector<Change> changes = Watch(*level, 61.5);
    ASSERT_GE(changes.size(), 61u);
    ExpectConsecutive(first, changes);
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_NEAR(changes[i].at - changes[i - 1].at, 1.0, GameHarness::kFrame + 1e-6);
}

// The last seconds: the pulse runs from 20 s to 18 s and blinks on the even seconds from 10 s,
// when the ticking sound, the red look and the ten-second warning start; the time-out calms
// the face again.
TEST_F(CountdownTest, TheLastSecondsPulseBlinkTickAndTurnRed) {
    config->NormalMode_gameplay_timer = 25;
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    const engine::Color calm = level->timerText()->GetColor();
    std::string pulses;  // one letter a second from 20 down to 1: on or off
    bool warnedAt10 = false;
    int last = Seconds(Label(*level));
    while (last > 1) {
        H().Frame();
        const int now = Seconds(Label(*level));
        if (now == last)
            continue;
        last = now;
        if (now <= 20)
            pulses += level->timerAnimator()->Enabled() ? '+' : '-';
        if (now == 11) {
            EXPECT_FALSE(level->sec_10TimerObj()->ActiveSelf());
        }
        if (now == 10) {
            warnedAt10 = level->sec_10TimerObj()->ActiveSelf() &&
                         TimerWatch::instance()->IsTikSoundPlaying() &&
                         level->timerText()->GetColor().r == 1.0f &&
                         level->timerText()->GetColor().g == 0.0f;
        }
    }
    EXPECT_EQ(pulses, "++--------++--++--++");
    EXPECT_TRUE(warnedAt10);
    for (int i = 0; i < 3 * 60 && level->timeDifference() != 0.0f; ++i)
        H().Frame();
    EXPECT_FALSE(TimerWatch::instance()->IsTikSoundPlaying());
    EXPECT_FALSE(level->sec_10TimerObj()->ActiveSelf());
    EXPECT_EQ(level->timerText()->GetColor().r, calm.r) << "the calm look is back";
}

// Pausing, whatever its cause, stops the label and the time left; closing the pause window
// resumes from the same second.
TEST_F(CountdownTest, APauseOfAnyCauseKeepsTheTimeLeftAndResumesOnTheSameSecond) {
    struct Case {
        const char* what;
        void (*pause)(GameHarness&);
    };
    const std::vector<Case> cases = {
        {"pause button",
         [](GameHarness& h) {
             ASSERT_TRUE(
                 h.Tap("UICanvas/Gameplay/HUD/TopBar/OfflineModeObj/"
                       "pauseBtn_Top"));
             h.Advance(0.5);
         }},
        {"back key", [](GameHarness& h) { h.PressBack(); }},
        {"app in the background",
         [](GameHarness& h) {
             h.PauseApp(30.0);
             h.Frame();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        Gameplay* level = Start();
        ASSERT_NE(level, nullptr);
        H().Advance(5.5);
        c.pause(H());
        const std::string shown = Label(*level);
        const double leftAtPause = level->endTime() - level->pauseTime();
        ASSERT_EQ(H().TopWindowName(), "PausePopup");
        EXPECT_TRUE(level->isPauseTimeCalled());
        EXPECT_FALSE(Constants::isGamePlaying());
        H().Advance(30.0);
        EXPECT_EQ(Label(*level), shown) << "no tick while paused";

        H().PressBack();  // closes the pause window
        EXPECT_EQ(H().TopWindowName(), "Gameplay");
        EXPECT_FALSE(level->isPauseTimeCalled());
        EXPECT_TRUE(Constants::isGamePlaying());
        EXPECT_NEAR(level->endTime() - Now(), leftAtPause, 0.02) << "the pause took no time";
        // The resume's own tick may already show the next second.
        std::vector<Change> changes;
        if (Label(*level) != shown)
            changes.push_back({Now(), Label(*level)});
        for (const Change& change : Watch(*level, 3.0))
            changes.push_back(change);
        ASSERT_GE(changes.size(), 3u);
        ExpectConsecutive(Seconds(shown), changes);
    }
}

TEST_F(CountdownTest, AResumeIsIgnoredUnderAnotherWindowUnlessForced) {
    H().WriteWindow("CoverPopup");
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    level->PauseTimer();
    H().Stack().SpawnUIScreen("CoverPopup", false, true);
    H().Advance(10.0);
    level->ResumeTimer(0.0f, false);
    EXPECT_TRUE(level->isPauseTimeCalled()) << "the window above resumes when it closes";
    const double left = level->endTime() - Now();
    level->ResumeTimer(0.0f, true);
    EXPECT_FALSE(level->isPauseTimeCalled());
    EXPECT_NEAR(level->endTime() - Now(), left + 10.0, 0.1);
}

// Every grant moves the end by its own amount: from now for the rescue, on top of the time
// left for the combo, on top of the full mode time for a retry or a boost. The first flag in
// the order retry, boost, combo decides.
TEST_F(CountdownTest, AddedTimeMovesTheEndByTheGrantsAmount) {
    struct Case {
        const char* what;
        GameModes mode;
        bool boost, retry, combo;
        // Expected seconds left once the grant is set, given the time left then.
        double (*expected)(double left);
    };
    const std::vector<Case> cases = {
        {"time rescue", GameModes::RegularMode, false, false, false, [](double) { return 20.0; }},
        {"night time rescue", GameModes::NightMode, false, false, false,
         [](double) { return 25.0; }},
        {"combo", GameModes::RegularMode, false, false, true,
         [](double left) { return left + 40.0; }},
        {"retry", GameModes::RegularMode, false, true, false, [](double) { return 120.0 + 15.0; }},
        {"boost", GameModes::RegularMode, true, false, false, [](double) { return 120.0 + 30.0; }},
        {"retry before boost and combo", GameModes::RegularMode, true, true, true,
         [](double) { return 120.0 + 15.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        LevelSelection::SetMode(c.mode);
        Gameplay* level = Start();
        ASSERT_NE(level, nullptr);
        H().Advance(7.3);
        level->OnTimerAdded(c.boost, c.retry, c.combo);
        const float before = level->endTime();
        GameObject* banner = nullptr;
        for (GameObject* child : level->gameObject()->Children())
            if (child != level->rewardContainer().Get() &&
                child->Name().find("rewardContainer") == 0)
                banner = child;
        ASSERT_NE(banner, nullptr) << "a copy of the banner flies to the clock";
        EXPECT_TRUE(banner->FindChild("time")->ActiveSelf());
        H().Advance(TimeAdditions::kSetEndDelay - 0.1);
        EXPECT_EQ(level->endTime(), before) << "the end moves once the banner has landed";
        // The countdown goes on meanwhile: the combo adds to what is left when it lands.
        float left = level->timeDifference();
        for (int i = 0; i < 30 && level->endTime() == before; ++i) {
            left = level->timeDifference();
            H().Frame();
        }
        EXPECT_NEAR(level->endTime() - Now(), c.expected(left), 0.05);
        EXPECT_FLOAT_EQ(TimerWatch::instance()->time, static_cast<float>(c.expected(left)))
            << "the clock face runs over the new duration";
        const std::vector<Change> changes = Watch(*level, 1.5);
        ASSERT_FALSE(changes.empty()) << "the countdown runs again";
    }
}

TEST_F(CountdownTest, ASpeedRetryLengthensEveryLaterSlot) {
    LevelSelection::SetMode(GameModes::SpeedMode);
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    const float slot = level->modeTime();
    level->OnTimerAdded(false, true, false);
    H().Advance(TimeAdditions::kSetEndDelay + 0.1);
    EXPECT_FLOAT_EQ(level->modeTime(), slot + 4.0f);
}

// The time-out opens the time rescue in the regular modes while differences are left and no
// third miss is under way; the robot mode ends the level by score.
TEST_F(CountdownTest, TheTimeOutEndsAsTheModeSays) {
    struct Case {
        const char* what;
        GameType type;
        GameModes mode;
        bool allFound;
        bool thirdMiss;
        int myScore;
        const char* top;
        double after;
    };
    const std::vector<Case> cases = {
        {"regular", GameType::NormalMode, GameModes::RegularMode, false, false, 0,
         "RescueTimeABTestPopup", 0.1},
        {"all found", GameType::NormalMode, GameModes::RegularMode, true, false, 0, "Gameplay",
         0.1},
        {"third miss under way", GameType::NormalMode, GameModes::RegularMode, false, true, 0,
         "Gameplay", 0.1},
        {"robot, tie", GameType::FunMode, GameModes::RobotMode, false, false, 0,
         "LevelFailedPopup_New", 3.0},
        {"robot, ahead", GameType::FunMode, GameModes::RobotMode, false, false, 2,
         "LevelCompleteFunMode_New", 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        H().WriteWindow("RescueTimeABTestPopup");
        H().WriteWindow("LevelCompleteFunMode_New");
        LevelSelection::SetGameType(c.type);
        LevelSelection::SetMode(c.mode);
        Gameplay* level = Start();
        ASSERT_NE(level, nullptr);
        if (c.allFound)
            level->correctAttemptCount() = level->totalDifference();
        level->isWrongAttemp() = c.thirdMiss;
        Profile().MePlayerProfileData.score = c.myScore;
        Profile().otherPlayerProfileData.score = 0;
        // Steps to the time-out, then the frame it waits.
        for (int i = 0; i < 200 * 60 && level->timeDifference() != 0.0f; ++i)
            H().Frame();
        ASSERT_EQ(level->timeDifference(), 0.0f);
        H().Frame();
        EXPECT_EQ(Label(*level), "00:00");
        if (c.after > 0.2) {
            H().Advance(c.after - 0.2);
            EXPECT_EQ(H().TopWindowName(), "Gameplay") << "the result waits its delay";
        }
        H().Advance(0.3);
        EXPECT_EQ(H().TopWindowName(), c.top) << H().RecordedLog().Listing();
    }
}

}  // namespace

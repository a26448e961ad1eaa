/*
 * Drives the start of a level screen through a simulated game and checks tries, clock, help
 * windows, offers, notices, sounds and analytics at chosen moments. Boot builds a fresh world with
 * known times and a numbered level index; a test then adjusts settings, entries or windows,
 * selects a level, spawns the screen and steps frames before reading its state. That order matters
 * because the spawn itself already counts the try. Selection, game flags and the review port are
 * process-wide, so they outlive a harness and are put back after each fixture test.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ScrollRect.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/Ports.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/UIAudioController.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/LevelContentPort.h"
#include "play/LevelStart.h"
#include "play/StoreReviewPort.h"
#include "play/TimeAdditions.h"
#include "play/TimerWatch.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "services/FirebaseController.h"
#include "support/GameHarness.h"
#include "support/RecordingAnalytics.h"

using namespace spotdiff;

namespace {

using engine::GameHarness;
using engine::GameObject;

// A level screen opened by name through the window stack over a level index of `count`
// levels, with the remote times set to numbers the checks can tell apart.
class LevelStartTest : public ::testing::Test {
  protected:
    void SetUp() override { Boot(); }
    // A fresh game (one harness at a time), for the cases of a table.
    void Boot() {
        // The old harness must be gone before the next is built. Assigning the new one directly
        // would construct it while the old one was still alive, and two would exist at once.
        harness_.reset();
        harness_ = std::make_unique<GameHarness>();
        config = H().World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        // One frame runs on the new component before its times are written, so nothing it sets up
        // for itself in that frame can overwrite the numbers the tests rely on.
        H().Frame();
        config->NormalMode_gameplay_timer = 120;
        config->boost_video_extra_timer = 30;
        config->rescue_extra_timer = 20;
        config->abtest_level_difficulty = 0;
        config->reflect_all_user_diff = 0;
        Profile().levelDataList.clear();
        Profile().eventLevelDataList.clear();
        for (int n = 1; n <= 60; ++n) {
            // Each list gets its own entry object for a level number, so a try counted in one game
            // type cannot show up in the other. Entry n sits at index n - 1, and ten levels make a
            // chapter: level 10 gives 9 / 10 + 1 = 1, level 11 gives 10 / 10 + 1 = 2.
            for (auto* list : {&Profile().levelDataList, &Profile().eventLevelDataList}) {
                auto entry = std::make_shared<LevelImageData>();
                entry->levelNo = n;
                entry->chapterNo = (n - 1) / 10 + 1;
                entry->levelName = std::to_string(n);
                list->push_back(entry);
            }
        }
        LevelSelection::SetGameType(GameType::NormalMode);
        LevelSelection::SetMode(GameModes::RegularMode);
    }
    // Resets what Boot leaves alone: a selected level, a counting review port or a raised flag
    // would otherwise carry over into the next test. The harness is still alive here, since the
    // fixture's members are destroyed only afterwards.
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        InstallPort<StoreReviewPort>(std::make_shared<StoreReviewPort>());
        Constants::isCreatorCopy() = false;
        Constants::isRetryTimeAdd() = false;
        Constants::isGamePlaying() = false;
    }

    UserProfile& Profile() { return *UserProfile::Instance(); }
    // Takes a one-based level number and does no bounds check, so it must lie within the list: 1
    // to 60 after Boot, or only 1 where a test has replaced the lists. The result shares the
    // listed object, so writing through it changes the index that the level is played from.
    std::shared_ptr<LevelImageData> Entry(int levelNo, bool event = false) {
        auto& list = event ? Profile().eventLevelDataList : Profile().levelDataList;
        return list[static_cast<std::size_t>(levelNo - 1)];
    }
    // Selects before spawning because the screen takes up the selected level as it opens. No frame
    // is stepped here, so a caller can still set fields on the returned screen before its start
    // runs on. Gives null when the window or its component is absent.
    Gameplay* Open(int levelNo, bool event = false) {
        LevelSelection::SelectLevel(Entry(levelNo, event));
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        return window ? window->GetComponent<Gameplay>() : nullptr;
    }

    GameHarness& H() { return *harness_; }
    // Level 1 points at its first two differences on every play, and its start waits until the
    // player has tapped both pointers; the player taps each as soon as it shows.
    void TapLevelOnePointers() {
        const std::string pointer =
            "UICanvas/HelpTapToSelect/MainContent/TapToSelect/SafeArea/DifferenceImage";
        // Remembers that the pointer now showing has been tapped. The overlay can stay on top for
        // some frames after a tap, and without this the same pointer would be counted twice; it
        // clears once another window is on top.
        bool tappedThisOne = false;
        // Gives up after 600 frames if two taps never land, so a stuck start fails the caller's
        // checks instead of hanging. A tap is tried only while input is allowed and counts only if
        // it reports success; otherwise the next frame tries again.
        for (int tapped = 0, i = 0; tapped < 2 && i < 600; ++i) {
            H().Frame();
            const bool up = H().TopWindowName() == "HelpTapToSelect";
            if (!up)
                tappedThisOne = false;
            else if (!tappedThisOne && Quillmoor::Controllers::InputController::canInput() &&
                     H().Tap(pointer)) {
                tappedThisOne = true;
                ++tapped;
            }
        }
    }
    // Steps frames until granted time has set the countdown's new end (once the banner has
    // flown to the clock) and gives the real time of that moment.
    double NewEndSet(const Gameplay& level) {
        // Call this before the new end is set, because the change is found by comparing with the
        // value held on entry. If the end never moves, the loop stops half a second past the set
        // delay and the current time is still returned, leaving the caller's comparison to fail.
        const float before = level.Clock().endTime;
        for (double waited = 0.0;
             waited <= TimeAdditions::kSetEndDelay + 0.5 && level.Clock().endTime == before;
             waited += GameHarness::kFrame)
            H().Frame();
        return H().Clock().RealtimeSinceStartup();
    }

    std::unique_ptr<GameHarness> harness_;
    // Belongs to the harness's world and is replaced by each Boot, so a setting written before a
    // Boot is lost and a copied pointer no longer refers to a live component.
    RemoteConfig* config = nullptr;
};

TEST_F(LevelStartTest, ActivationCountsATryAndMarksAFirstCompletionOnlyOnUnfinishedLevels) {
    struct Case {
        const char* what;
        GameType type;
        bool completed;
        int retryBefore;
        int retryAfter;
        bool firstTime;
    };
    const std::vector<Case> cases = {
        {"unfinished classic level", GameType::NormalMode, false, 0, 1, true},
        {"unfinished, tried twice before", GameType::NormalMode, false, 2, 3, true},
        {"completed classic level replayed", GameType::NormalMode, true, 4, 4, false},
        {"unfinished special-event level", GameType::SpecialEvent, false, 0, 1, false},
        {"completed special-event level", GameType::SpecialEvent, true, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        LevelSelection::SetGameType(c.type);
        const bool event = c.type == GameType::SpecialEvent;
        // The sixty entries give way to a single one per list, both with the same starting state.
        // Whichever list the activation writes to, the other still holds retryBefore, so a count
        // made in the wrong list is noticed.
        for (auto* list : {&Profile().levelDataList, &Profile().eventLevelDataList})
            list->clear();
        for (auto* list : {&Profile().levelDataList, &Profile().eventLevelDataList}) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = 1;
            entry->levelName = "1";
            entry->isLevelCompleted = c.completed;
            entry->levelRetryCount = c.retryBefore;
            list->push_back(entry);
        }
        LevelSelection::SelectLevel(Entry(1, event));
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        ASSERT_NE(window, nullptr);
        auto* level = window->GetComponent<Gameplay>();
        // Read with no frame stepped since the spawn, so the try has to be counted during
        // activation. An unfinished level goes from 2 to 3, while a completed one stays at 4.
        EXPECT_EQ(Entry(1, event)->levelRetryCount, c.retryAfter);
        EXPECT_EQ(Entry(1, !event)->levelRetryCount, c.retryBefore)
            << "the other game type's list is not touched";
        EXPECT_EQ(level->isLevelCompleteFirstTime(), c.firstTime);
    }
}

TEST_F(LevelStartTest, ALevelBeyondTheIndexIsPlayedWithoutCountingATry) {
    // This entry is selected but belongs to neither list, whose numbers end at 60. Its own count
    // therefore has to stay at 0 even though it is the level being played.
    auto stray = std::make_shared<LevelImageData>();
    stray->levelNo = 900;
    stray->levelName = "900";
    LevelSelection::SelectLevel(stray);
    GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(stray->levelRetryCount, 0);
    EXPECT_FALSE(window->GetComponent<Gameplay>()->isLevelCompleteFirstTime());
}

TEST_F(LevelStartTest, AScreenWithoutASelectedLevelPlaysNothingAndSaysSo) {
    GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
    ASSERT_NE(window, nullptr);
    H().Advance(1.0);
    auto* level = window->GetComponent<Gameplay>();
    EXPECT_FALSE(level->levelStart().IsActive());
    EXPECT_FALSE(level->isTimeStarted());
    // Exactly one warning after a full second of frames: the missing selection is reported once,
    // not on each frame.
    EXPECT_EQ(
        H().RecordedLog().Count(engine::LogLevel::Warning, "Gameplay", "no level is selected"), 1u);
}

TEST_F(LevelStartTest, ClassicLevelOneHasNoClockHeartsZoomOrBoostAndTheBackKeyDoesNotPause) {
    Gameplay* level = Open(1);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->isBackButtonNotCallForHelp());
    // Without these taps the start would stay held, and the checks on a started clock further down
    // could not pass. The back key rule is read before them, while the pointing is still under
    // way.
    TapLevelOnePointers();
    EXPECT_FALSE(level->mainTimerObj()->ActiveSelf());
    EXPECT_FALSE(level->mainAttemptObj()->ActiveSelf());
    for (const auto& view : {level->scrollRect_1(), level->scrollRect_2(), level->scrollRect_1L(),
                             level->scrollRect_2L()})
        EXPECT_FALSE(view->Enabled());
    H().Advance(3.0);
    EXPECT_TRUE(level->isTimeStarted());
    EXPECT_FALSE(level->IsboostAvailable());
    EXPECT_EQ(H().TopWindowName(), "Gameplay");
    EXPECT_FLOAT_EQ(level->initialPosScrollrect_1L(), -325.0f);
    EXPECT_FLOAT_EQ(level->initialPosScrollrect_2L(), 325.0f);
    EXPECT_EQ(level->timerText()->GetText(), "00:00") << "level 1 shows no countdown";
}

// While a tutorial holds the start, the clock shows the time the level will give, not a spent
// "00:00"; the countdown takes over from there.
TEST_F(LevelStartTest, WhileATutorialHoldsTheStartTheClockShowsTheLevelsTime) {
    H().GetEngine().Settings().SetInt("AttemptDone", 0);  // level 3 explains the hearts first
    Gameplay* level = Open(3);
    ASSERT_NE(level, nullptr);
    H().Advance(2.0);
    ASSERT_TRUE(level->isHelpAvailable()) << "the hearts tutorial holds the start";
    EXPECT_FALSE(level->isTimeStarted());
    // The 120 s set in Boot, shown as minutes and seconds. Reading the same text again five
    // seconds later shows that the countdown is not running underneath the tutorial.
    EXPECT_EQ(level->timerText()->GetText(), "02:00");
    H().Advance(5.0);
    EXPECT_FALSE(level->isTimeStarted()) << "the tutorial waits for the player";
    EXPECT_EQ(level->timerText()->GetText(), "02:00");
}

TEST_F(LevelStartTest, FromLevelSixTheBoostWindowPausesTheCountdownUntilItClears) {
    struct Case {
        bool takesBoost;
        float time;
    };
    for (const Case c : {Case{false, 120.0f}, Case{true, 150.0f}}) {
        SCOPED_TRACE(c.takesBoost ? "boost taken" : "boost declined");
        Boot();
        // Has to follow Boot, since the window is given to the current harness and a new harness
        // starts without it.
        H().WriteWindow("BoostPopup");
        LevelSelection::SelectLevel(Entry(6));
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        ASSERT_NE(window, nullptr);
        auto* level = window->GetComponent<Gameplay>();
        H().Advance(1.0);
        EXPECT_EQ(H().TopWindowName(), "BoostPopup");
        EXPECT_TRUE(level->IsboostAvailable());
        EXPECT_TRUE(level->isPauseTimeCalled());
        EXPECT_FALSE(Constants::isGamePlaying());
        H().Advance(5.0);
        EXPECT_EQ(H().TopWindowName(), "BoostPopup") << "the start waits without a time limit";

        // The boost window, as it is hidden, reports the choice and clears its flag.
        engine::Object::Destroy(H().Stack().PopScreeen());
        // Both flags are written before the next frame. Clearing IsboostAvailable releases the
        // waiting start, so the choice has to be in place by then or the start would go on without
        // the added time.
        level->isBoostTimeAdd() = c.takesBoost;
        level->IsboostAvailable() = false;
        H().Frame();
        EXPECT_FALSE(level->isPauseTimeCalled());
        EXPECT_TRUE(Constants::isGamePlaying());
        if (c.takesBoost) {
            // The granted time reaches the clock only after a delay, so the remaining time is
            // measured at the moment the end moves: 120 s plus the 30 s boost gives 150. Measuring
            // later would find seconds already spent.
            const double now = NewEndSet(*level);
            EXPECT_NEAR(level->endTime() - now, c.time, 0.1) << "the boost adds to the full time";
        }
        EXPECT_EQ(level->levelStart().isTimeAddedAtStart(), c.takesBoost);
    }
}

// The start boost spares the first five levels (of the first chapter) only.
TEST_F(LevelStartTest, NoBoostIsOfferedOnTheFirstFiveLevels) {
    struct Case {
        int levelNo;
        bool offered;
    };
    // Levels 5 and 6 sit on either side of the limit. The countdown counts as started in all three
    // cases, because an offer pauses a clock that has already begun.
    for (const Case c : {Case{4, false}, Case{5, false}, Case{6, true}}) {
        SCOPED_TRACE(c.levelNo);
        Boot();
        H().WriteWindow("BoostPopup");
        Gameplay* level = Open(c.levelNo);
        ASSERT_NE(level, nullptr);
        H().Advance(1.5);
        EXPECT_TRUE(level->isTimeStarted());
        EXPECT_EQ(H().TopWindowName() == "BoostPopup", c.offered);
        EXPECT_EQ(level->IsboostAvailable(), c.offered);
    }
}

// The level-start banner's sound is a one-shot on the sound channel, heard over the mode's tune
// that plays on the music channel.
TEST_F(LevelStartTest, TheStartBannersSoundPlaysOverTheModesTune) {
    Quillmoor::Controllers::AudioManager::SoundStatus() = true;
    Quillmoor::Controllers::AudioManager::MusicStatus() = true;
    GameObject* holder = H().World().CreateObject("UIAudioController");
    // The source is on the same object as the controller and is added first, so it is there for
    // the controller to use as its sound channel. With play on awake off, its log holds only what
    // the code under test asked for.
    holder->AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
    auto* player = holder->AddComponent<UIAudioController>();
    GameObject* music = H().World().CreateObject("Music");
    auto* tune = music->AddComponent<engine::AudioSource>();
    tune->SetPlayOnAwake(false);
    player->BGAudioSource = tune;
    LevelSelection::SetMode(GameModes::SpeedMode);
    Gameplay* level = Open(7);
    ASSERT_NE(level, nullptr);
    // The clips are assigned after the screen opens but before any frame is advanced, which is
    // early enough for the banner and the tune to pick them up.
    level->speedModeSound() = std::make_shared<engine::AudioClip>("speed_tune");
    level->speedTransitionSound() = std::make_shared<engine::AudioClip>("speed_transition");
    H().Advance(2.0);
    ASSERT_TRUE(level->levelStartAnimObj()->ActiveSelf()) << "the banner shows";
    // Keeps only the one-shot requests from a source's log. The tune's ordinary start is left out
    // this way, so an empty result for the music source means that no effect was sent through it.
    const auto oneShots = [](const engine::AudioSource& source) {
        std::vector<std::string> clips;
        for (const auto& request : source.Log())
            if (request.kind == engine::AudioSource::Request::Kind::PlayOneShot)
                clips.push_back(request.clip);
        return clips;
    };
    EXPECT_TRUE(tune->IsPlaying()) << "the mode's tune plays";
    const std::vector<std::string> sounds = oneShots(*player->thisAudioSource);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "speed_transition"), 1);
    EXPECT_TRUE(oneShots(*tune).empty()) << "nothing goes through the music channel";
}

TEST_F(LevelStartTest, ABoostWindowThatCannotOpenIsNotWaitedFor) {
    H().WithholdWindow("BoostPopup");
    Gameplay* level = Open(6);
    ASSERT_NE(level, nullptr);
    H().Advance(1.0);
    // The flag has to drop by itself here. No window exists to clear it, and the start waits on it
    // without a time limit, so a flag left up would hold the countdown for good.
    EXPECT_FALSE(level->IsboostAvailable());
    EXPECT_FALSE(level->isPauseTimeCalled()) << "the countdown goes on";
    EXPECT_EQ(H().RecordedLog().Count(engine::LogLevel::Warning, "Gameplay", "\"BoostPopup\""), 1u);
}

TEST_F(LevelStartTest, TheRetryTimeReplacesTheBoostOffer) {
    // Raised before the level opens, because the start reads it. Level 8 is past the first five
    // and would otherwise be due a boost offer.
    Constants::isRetryTimeAdd() = true;
    config->LevelFailed_extra_timer = 15;
    Gameplay* level = Open(8);
    ASSERT_NE(level, nullptr);
    H().Advance(1.0);
    EXPECT_FALSE(level->IsboostAvailable());
    EXPECT_FALSE(Constants::isRetryTimeAdd()) << "taken once";
    EXPECT_TRUE(level->levelStart().isTimeAddedAtStart());
    const double now = NewEndSet(*level);
    // 120 s of level time plus the 15 s retry grant gives 135, with the boost's 30 s left out.
    EXPECT_NEAR(level->endTime() - now, 135.0, 0.3);
}

// The store's review request is made only when the offer is shown, and the service is asked
// only for a first try of an unfinished level.
TEST_F(LevelStartTest, TheReviewOfferAsksTheServiceOnlyForAFirstTryOfAnUnfinishedLevel) {
    struct Case {
        const char* what;
        int retryBefore;
        bool completed;
        bool available;
        int asked;
        int requested;
        bool offered;
    };
    const std::vector<Case> cases = {
        {"first try, review due", 0, false, true, 1, 1, true},
        {"first try, no review due", 0, false, false, 1, 0, false},
        {"second try", 1, false, true, 0, 0, false},
        {"completed level replayed", 0, true, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        H().WriteWindow("ReviewRewardPopup");
        // Stands in for the store service and counts its two calls separately, so a case can tell
        // "asked, nothing due" (1 and 0) from "never asked" (0 and 0). The level number passed in
        // plays no part in its answer.
        struct Review : StoreReviewPort {
            bool available = false;
            int asked = 0;
            int requested = 0;
            bool ReviewRewardAvailable(int) override {
                ++asked;
                return available;
            }
            void RequestStoreReview() override { ++requested; }
        };
        auto review = std::make_shared<Review>();
        review->available = c.available;
        InstallPort<StoreReviewPort>(review);
        const int& asked = review->asked;
        const int& requested = review->requested;
        // Set before the spawn, which adds the current try: a first try goes from 0 to 1 and a
        // second from 1 to 2. The completed level stays at 0, so the count alone would not rule it
        // out. Level 4 is used because no boost is offered there to cover the review window.
        Entry(4)->levelRetryCount = c.retryBefore;
        Entry(4)->isLevelCompleted = c.completed;
        LevelSelection::SelectLevel(Entry(4));
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        ASSERT_NE(window, nullptr);
        auto* level = window->GetComponent<Gameplay>();
        // Stops just short of the 1.5 s mark; the next step goes to 2.4 s, so the offer has to
        // appear between the two readings.
        H().Advance(1.4);
        EXPECT_NE(H().TopWindowName(), "ReviewRewardPopup") << "1.5 s after the countdown";
        H().Advance(1.0);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(requested, c.requested);
        EXPECT_EQ(H().TopWindowName() == "ReviewRewardPopup", c.offered);
        EXPECT_EQ(level->IsReviewRewardAvailable(), c.offered);
        EXPECT_EQ(level->isPauseTimeCalled(), c.offered);
    }
}

TEST_F(LevelStartTest, TheHardLevelNoticeDimsFirstAndStaysSevenSeconds) {
    struct Sample {
        double at;
        bool dimmed;
        bool notice;
    };
    struct Case {
        bool isboost;
        std::vector<Sample> samples;
    };
    // The samples bracket each change. Alone, the dimming ends between 2.5 and 2.7 s and the
    // notice between 7.5 and 7.7 s. After a start offer there is no dimming and the notice is gone
    // by 7.2 s, about half a second sooner.
    const std::vector<Case> cases = {
        {false,
         {{0.05, true, false},
          {0.15, true, true},
          {2.5, true, true},
          {2.7, false, true},
          {7.5, false, true},
          {7.7, false, false}}},
        {true,
         {{0.05, false, false}, {0.15, false, true}, {7.0, false, true}, {7.2, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isboost ? "after a start offer" : "alone");
        Boot();
        LevelSelection::SelectLevel(Entry(1));
        auto* level =
            H().Stack().SpawnUIScreen("Gameplay", false, 0, true)->GetComponent<Gameplay>();
        // Ends the screen's own start sequence so that only the notice's timing is measured. It
        // has to come before the notice is requested, or it could stop that as well; the dark
        // background is then hidden in case the start had already shown it.
        level->StopAllCoroutines();
        level->bonusBlackBg()->SetActive(false);
        level->ShowHardLevelNotification(c.isboost);
        double elapsed = 0.0;
        for (const Sample& s : c.samples) {
            // Sample times count from the start of the case while Advance takes a step, so only
            // the difference is advanced: from 0.05 to 0.15 is 0.10 s. The samples must therefore
            // be in ascending order.
            H().Advance(s.at - elapsed);
            elapsed = s.at;
            EXPECT_EQ(level->bonusBlackBg()->ActiveSelf(), s.dimmed) << s.at;
            EXPECT_EQ(level->hardLevelNotificationObj()->ActiveSelf(), s.notice) << s.at;
        }
    }
}

TEST_F(LevelStartTest, AHardClassicLevelShowsTheNoticeOnceAtTheEndOfTheStart) {
    // The content loader names the level after its content; without one the name stays.
    InstallPort<LevelContentPort>(std::make_shared<LevelContentPort>());
    // Only the name changes, on the entry shared with the index, and it has to change before the
    // level opens. The level number stays 2, so the notice follows from the name.
    Entry(2)->levelName = "2H";
    Gameplay* level = Open(2);
    ASSERT_NE(level, nullptr);
    H().Advance(1.0);
    EXPECT_TRUE(level->isTimeStarted());
    EXPECT_TRUE(level->levelStart().isHardNoticeShown());
    EXPECT_TRUE(level->hardLevelNotificationObj()->ActiveSelf());
    EXPECT_FLOAT_EQ(level->bonusBlackBg()->GetComponent<engine::CanvasGroup>()->Alpha(), 0.7f);
}

TEST_F(LevelStartTest, AClassicLevelReportsItsStartAndTwoSecondsLaterTheModePlayed) {
    platform::RecordingAnalytics analytics;
    FirebaseController::Existing()->InitializeFirebase();
    const auto names = [&analytics] {
        std::vector<std::string> found;
        for (const auto& event : analytics.Events())
            found.push_back(event.name);
        return found;
    };
    // Level 1's pointing waits for the player's taps on every play; without its window the
    // step ends at once and the start runs on its own clock.
    H().WithholdWindow("HelpTapToSelect");
    Gameplay* level = Open(1);
    ASSERT_NE(level, nullptr);
    // Readings at 1.9 and 2.1 s enclose the two-second mark: the mode event must be absent at the
    // first and present at the second.
    H().Advance(1.9);
    EXPECT_EQ(names(), (std::vector<std::string>{"fbase_start_tut", "fbase_levelstart"}));
    H().Advance(0.2);
    // Stops the test if the third event is missing, since the lines below read the last element.
    ASSERT_EQ(names().size(), 3u);
    EXPECT_EQ(names().back(), "mode_played");
    const auto mode = analytics.Events().back().Parameter("mode");
    ASSERT_TRUE(mode);
    EXPECT_EQ(std::get<std::string>(mode->value), "classic");
    EXPECT_EQ(analytics.Screens().back(), "gameplay_classic");
    // The tutorial start goes once per device.
    EXPECT_EQ(H().GetEngine().Settings().GetInt("fbase_start_tut", 0), 1);
}

TEST_F(LevelStartTest, HidingTheScreenEndsMultiTouchAndFreesTheClockFace) {
    Gameplay* level = Open(7);
    ASSERT_NE(level, nullptr);
    H().Advance(0.5);
    EXPECT_TRUE(H().GetInput().MultiTouchEnabled());
    ASSERT_NE(TimerWatch::instance(), nullptr);
    // The screen is hidden, not destroyed, so its component can still be questioned afterwards.
    // The clock face must give up its instance on hiding alone, without waiting for the object to
    // be destroyed.
    level->gameObject()->SetActive(false);
    EXPECT_FALSE(H().GetInput().MultiTouchEnabled());
    EXPECT_EQ(TimerWatch::instance(), nullptr);
    EXPECT_FALSE(level->levelStart().IsActive());
}

TEST_F(LevelStartTest, TheScreenIsReachedThroughInstanceUntilTheStackDestroysIt) {
    // The back key below is meant for the level screen, not for its start's boost offer.
    H().WithholdWindow("BoostPopup");
    Gameplay* level = Open(7);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Gameplay::Existing(), level);
    // Marks the level as finished before the back key is pressed, so that the key leaves the
    // screen. The second of frames after the key press gives the stack time to destroy it.
    level->isLevelCompleted() = true;
    H().Advance(2.1);  // past the classic level's opening input block
    H().PressBack();
    H().Advance(1.0);
    EXPECT_EQ(Gameplay::Existing(), nullptr);
    Gameplay* next = Open(8);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Gameplay::Existing(), next) << "the next level's screen claims it";
}

}  // namespace

namespace {

// Kept out of the fixture because Boot always adds a RemoteConfig. The first assertion confirms
// that none exists; by the end one does, created along the way, and the level's time must equal
// that component's own default.
TEST(LevelStartWithoutSettings, ALevelWithoutTheSettingsControllerRunsOnTheBuiltInTimes) {
    engine::GameHarness h;
    ASSERT_EQ(RemoteConfig::Existing(), nullptr);
    auto entry = std::make_shared<LevelImageData>();
    entry->levelNo = 7;
    entry->levelName = "7";
    LevelSelection::SelectLevel(entry);
    engine::GameObject* window = h.Stack().SpawnUIScreen("Gameplay", false, 0, true);
    ASSERT_NE(window, nullptr);
    h.Advance(1.0);
    auto* level = window->GetComponent<Gameplay>();
    ASSERT_NE(RemoteConfig::Existing(), nullptr);
    EXPECT_GT(level->modeTime(), 0.0f);
    EXPECT_FLOAT_EQ(level->modeTime(), RemoteConfig::Existing()->NormalMode_gameplay_timer);
    EXPECT_TRUE(level->isTimeStarted());
    // With no fixture to tidy up, the process-wide selection and playing flag are cleared by hand
    // so that later tests start from a clean state.
    LevelSelection::SelectLevel(nullptr);
    Constants::isGamePlaying() = false;
}

}  // namespace

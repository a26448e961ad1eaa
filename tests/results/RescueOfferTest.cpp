/*
 * Checks the rescue offers shown when a level is about to be lost, for running out of time, of
 * attempts, or of the current slot in speed mode. The shared fixture boots a fresh game, starts a
 * level in a chosen mode and opens the offer of a given kind; the tests then accept it with coins
 * or a video, refuse it, or skip the level. Results are read from the profile record, the stored
 * settings, the window stack and the level's clock. Most tests are tables of cases that boot again
 * for each row, because they compare absolute balances. The later tests look at the layouts, where
 * a portrait and a landscape half must carry the same offer.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdMobController.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/TimeAdditions.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "results/LostLevelFixture.h"
#include "results/RescueAttemptPopup.h"
#include "results/RescueOffer.h"
#include "results/RescueRemainingPopup.h"
#include "results/RescueTimePopup.h"
#include "results/SkipButtonDesign.h"
#include "services/FirebaseController.h"
#include "support/GameHarness.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingReachability.h"
#include "support/ScriptedRewardedVideos.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::GameHarness;
using engine::GameObject;
using platform::RewardedVideoOutcome;
using Quillmoor::Controllers::InputController;

using lostlevel::Info;
using lostlevel::Kind;
using RescueOfferTest = lostlevel::LostLevelTest;

// Crosses the three kinds with both ways of paying and with a first or later rescue, twelve cases
// in all. What the window shows is read before paying and compared with what the level and profile
// receive afterwards.
TEST_F(RescueOfferTest, EachRescueGrantsWhatItShowsAtEachPriceStepAndResumesPlay) {
    struct Case {
        Kind kind;
        bool byVideo;
        bool later;
        int price;
    };
    std::vector<Case> cases;
    for (bool byVideo : {false, true}) {
        // The price depends on the kind and on whether a rescue was already used in this level:
        // 100 coins more the second time, so time costs 250 and then 350. The video rows carry the
        // same prices because the window still shows them.
        cases.push_back({Kind::Time, byVideo, false, 250});
        cases.push_back({Kind::Time, byVideo, true, 350});
        cases.push_back({Kind::Attempt, byVideo, false, 260});
        cases.push_back({Kind::Attempt, byVideo, true, 360});
        cases.push_back({Kind::Remaining, byVideo, false, 270});
        cases.push_back({Kind::Remaining, byVideo, true, 370});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Info(c.kind).window) + (c.byVideo ? " video" : " coins") +
                     (c.later ? " later" : " first"));
        // A new boot per case gives the balances the absolute checks below count from: 1000 coins
        // and 5 hints.
        Boot();
        Gameplay* level = Start(Info(c.kind).mode);
        ASSERT_NE(level, nullptr);
        // Must be set before the offer opens, since opening picks the price and hints from it and
        // then counts the new rescue: 0 becomes 1 at the first price, 1 becomes 2 at the later
        // one.
        level->rescueCall() = c.later ? 1 : 0;
        // A nonzero count makes the reset to 0 visible in the attempt case.
        level->wrongAttemptCount() = 3;
        RescueOffer* rescue = Open(c.kind, *level);
        ASSERT_NE(rescue, nullptr);
        EXPECT_EQ(level->rescueCall(), c.later ? 2 : 1);
        EXPECT_EQ(rescue->coinValue, c.price);
        EXPECT_EQ(rescue->freeHints, c.later ? 2 : 0);
        // The downcasts are valid only for the matching kind, so each shown value is read behind a
        // check of the kind and is 0 for the others.
        const int shownSeconds =
            c.kind == Kind::Time ? static_cast<RescueTimePopup*>(rescue)->secondsValue : 0;
        const int shownHearts =
            c.kind == Kind::Attempt ? static_cast<RescueAttemptPopup*>(rescue)->attemptValue : 0;
        const int shownHints = rescue->freeHints;
        OpenGate();

        if (c.byVideo) {
            // The video path has two steps: the press only starts the video, and the grant comes
            // when it is reported as completed.
            rescue->OnGetItFreeButtonPressed();
            H().Advance(0.3);
            ASSERT_TRUE(videos_->Showing());
            EndVideo(RewardedVideoOutcome::Completed);
            EXPECT_EQ(Settings().GetInt("VideoPlayedInGamePlay", 0), 1);
        } else {
            rescue->OnPlayOnButtonPressed();
            H().Advance(0.3);
        }

        EXPECT_EQ(H().TopWindowName(), "Gameplay");
        // With coins, a first time rescue leaves 750 and books 250 as spent; a video leaves 1000
        // and books nothing.
        EXPECT_EQ(Record()._TotalCoins, c.byVideo ? 1000 : 1000 - c.price);
        EXPECT_EQ(Record()._SpentCoins, c.byVideo ? 0 : c.price);
        EXPECT_EQ(Record()._FreeCoins, 1000) << "a spend never books negative free coins";
        EXPECT_EQ(Record()._TotalHints, 5 + shownHints);
        // The clock's new end is set after a delay, so the checks have to wait until that has
        // passed.
        H().Advance(TimeAdditions::kSetEndDelay + 0.3);
        switch (c.kind) {
            case Kind::Time:
                EXPECT_EQ(shownSeconds, 30);
                // The new end is set a moment before this check.
                EXPECT_LE(level->endTime() - Now(), shownSeconds + 0.01);
                // The wait ran 0.3 seconds past the delay, and that time is already gone from the
                // 30 granted. The two bounds together accept a remainder from 29.4 to 30.01
                // seconds.
                EXPECT_GT(level->endTime() - Now(), shownSeconds - 0.6);
                break;
            case Kind::Attempt:
                EXPECT_EQ(shownHearts, 2) << "the offer shows the hearts the screen restores";
                EXPECT_EQ(level->wrongAttemptCount(), 0);
                break;
            case Kind::Remaining:
                // The slot replays at once with its full time.
                EXPECT_LE(level->endTime() - Now(), level->modeTime() + 0.01);
                // Here the clock has been running since the rescue, so the whole wait counts
                // against it and the lower bound has to be wider than in the time case.
                EXPECT_GT(level->endTime() - Now(), level->modeTime() - 2.6);
                break;
        }
        EXPECT_FALSE(level->isPauseTimeCalled()) << "play resumed";
    }
}

// Covers the exception to the previous test: when the attempt offer also has to give time, a later
// rescue paid by coins still adds 2 hints, 5 to 7, while the video leaves the hints at 5.
TEST_F(RescueOfferTest, TheAttemptRescueWithLittleTimeLeftGrantsHintsOnlyForCoins) {
    for (bool byVideo : {false, true}) {
        SCOPED_TRACE(byVideo ? "video" : "coins");
        Boot();
        Gameplay* level = Start(GameModes::RegularMode);
        ASSERT_NE(level, nullptr);
        level->rescueCall() = 1;
        // The last argument opens the offer in its short-of-time state.
        RescueOffer* rescue = Open(Kind::Attempt, *level, true);
        ASSERT_NE(rescue, nullptr);
        OpenGate();
        if (byVideo) {
            rescue->OnGetItFreeButtonPressed();
            H().Advance(0.3);
            EndVideo(RewardedVideoOutcome::Completed);
        } else {
            rescue->OnPlayOnButtonPressed();
            H().Advance(0.3);
        }
        EXPECT_EQ(H().TopWindowName(), "Gameplay");
        EXPECT_EQ(Record()._TotalHints, byVideo ? 5 : 7);
    }
}

// Refuses each offer with the close button and follows the level to its result window, with the
// stored reason and the untouched balance checked on the way.
TEST_F(RescueOfferTest, GivingUpStoresTheReasonAndEndsTheLevelAsTheModeSays) {
    struct Case {
        Kind kind;
        GameModes mode;
        int levelNo;
        int difficultyTest;
        const char* result;
    };
    // Refusing does not always mean losing. Bonus mode ends as completed even with the difficulty
    // test at 0. With the test at 3, level 30 ends as completed in night mode and speed mode, but
    // night mode at level 60 and regular mode at level 30 still fail.
    const std::vector<Case> cases = {
        {Kind::Time, GameModes::RegularMode, 60, 0, "LevelFailedPopup_New"},
        {Kind::Attempt, GameModes::RegularMode, 60, 0, "LevelFailedPopup_New"},
        {Kind::Remaining, GameModes::SpeedMode, 60, 0, "LevelFailedPopup_New"},
        {Kind::Time, GameModes::BonusMode, 60, 0, "LevelCompletedPopup_New"},
        {Kind::Time, GameModes::NightMode, 60, 3, "LevelFailedPopup_New"},
        {Kind::Time, GameModes::NightMode, 30, 3, "LevelCompletedPopup_New"},
        {Kind::Attempt, GameModes::RegularMode, 30, 3, "LevelFailedPopup_New"},
        {Kind::Remaining, GameModes::SpeedMode, 30, 3, "LevelCompletedPopup_New"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Info(c.kind).window) + " level " + std::to_string(c.levelNo) +
                     " mode " + std::to_string(static_cast<int>(c.mode)));
        Boot();
        // Written after the boot and before the level starts, so the level and its offer both work
        // with this group.
        config->abtest_level_difficulty = c.difficultyTest;
        Gameplay* level = Start(c.mode, c.levelNo);
        ASSERT_NE(level, nullptr);
        RescueOffer* rescue = Open(c.kind, *level);
        ASSERT_NE(rescue, nullptr);
        OpenGate();
        rescue->OnCloseButtonPressed();
        H().Advance(3.0);
        // On a mismatch the recorded log is printed too, which shows how the level got to the
        // wrong window.
        EXPECT_EQ(H().TopWindowName(), c.result) << H().RecordedLog().Listing();
        // The failed window reads the stored reason (and resets it); a win leaves it stored.
        if (std::string(c.result) == "LevelFailedPopup_New")
            EXPECT_EQ(FailedReason(), Text(Info(c.kind).reasonId));
        else
            EXPECT_EQ(Settings().GetInt(Info(c.kind).giveUpKey, 0), 1);
        EXPECT_EQ(Record()._TotalCoins, 1000) << "refusing charges nothing";
        EXPECT_EQ(Record()._SpentCoins, 0);
    }
}

// Follows one offer through a refused payment: the shop opens over it, closing the shop brings the
// same offer back, and only the back key on the offer itself gives the level up.
TEST_F(RescueOfferTest, TooFewCoinsOpenTheShopAndTakeNothingAndTheBackKeyThenGivesUp) {
    for (Kind kind : {Kind::Time, Kind::Attempt, Kind::Remaining}) {
        SCOPED_TRACE(Info(kind).window);
        Boot();
        // One coin below the price used here, so the test sits right at the boundary.
        Profile()._UserProfileData->_TotalCoins = 249;
        Gameplay* level = Start(Info(kind).mode);
        ASSERT_NE(level, nullptr);
        RescueOffer* rescue = Open(kind, *level);
        ASSERT_NE(rescue, nullptr);
        // The kinds have different prices; forcing all of them to 250 keeps each case exactly one
        // coin short.
        rescue->coinValue = 250;
        OpenGate();
        rescue->OnPlayOnButtonPressed();
        H().Advance(0.3);
        EXPECT_EQ(H().TopWindowName(), "CoinShopPopup");
        EXPECT_EQ(Record()._TotalCoins, 249);
        EXPECT_FALSE(rescue->isButtonClicked) << "the window waits again";
        // Closes the shop only. The offer underneath must still be there and able to take another
        // answer.
        H().Stack().OnBackButtonPressed(true);
        H().Advance(0.1);
        EXPECT_EQ(H().TopWindowName(), Info(kind).window);
        OpenGate();
        // On the offer, the back key counts as giving up, so the failed window must show the same
        // reason as after the close button.
        H().PressBack();
        H().Advance(1.0);
        EXPECT_EQ(H().TopWindowName(), "LevelFailedPopup_New");
        EXPECT_EQ(FailedReason(), Text(Info(kind).reasonId));
        EXPECT_EQ(Record()._TotalCoins, 249);
    }
}

// The video result is the asking window's whatever lies on top, and only for what it asked.
TEST_F(RescueOfferTest, AVideoResultReachesTheAskingWindowOnlyForItsPurpose) {
    // The rows vary the outcome and whether the shop covers the offer; being covered must not cost
    // the player the reward.
    struct Case {
        const char* what;
        bool shopOnTop;
        RewardedVideoOutcome outcome;
        bool granted;
    };
    const std::vector<Case> cases = {
        {"completed", false, RewardedVideoOutcome::Completed, true},
        {"completed under the shop", true, RewardedVideoOutcome::Completed, true},
        {"closed early", false, RewardedVideoOutcome::ClosedEarly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        Gameplay* level = Start(GameModes::RegularMode);
        ASSERT_NE(level, nullptr);
        RescueOffer* rescue = Open(Kind::Time, *level);
        ASSERT_NE(rescue, nullptr);
        OpenGate();
        // A completed notice for another purpose changes nothing.
        AdMobController::OnAdVideoCompleted.Raise(AdPlacement::RescueSkipLevel);
        // Neither placement belongs to the time offer, and no video has been asked for yet, so the
        // offer must stay open and ungranted after both notices.
        AdMobController::OnAdVideoCompleted.Raise(AdPlacement::RescueAttempScreen);
        H().Advance(1.0);
        EXPECT_EQ(H().TopWindowName(), "RescueTimeABTestPopup");
        rescue->OnGetItFreeButtonPressed();
        H().Advance(0.3);
        ASSERT_TRUE(videos_->Showing());
        // The shop is put on top after the video has started, so the result arrives while the
        // asking window is no longer the top one.
        if (c.shopOnTop)
            H().Stack().SpawnUIScreen("CoinShopPopup", false, true);
        // Taken just before the result arrives. A grant rewrites the level's end time and an early
        // close must leave it alone, so an exact comparison after the delay tells the two apart.
        const float before = level->endTime();
        EndVideo(c.outcome);
        H().Advance(TimeAdditions::kSetEndDelay + 0.5);
        EXPECT_EQ(level->endTime() != before, c.granted);
        // The request is cleared after either outcome, so a finished video leaves nothing pending.
        EXPECT_EQ(rescue->PendingVideo(), RescueOffer::Purpose::None);
        if (!c.granted) {
            EXPECT_EQ(H().TopWindowName(), "RescueTimeABTestPopup");
            EXPECT_FALSE(rescue->isButtonClicked) << "the window waits again";
        }
    }
}

// Checks which of its three forms the skip button takes when the offer opens, without pressing it.
TEST_F(RescueOfferTest, TheSkipFormFollowsVideoAvailabilityAndTheTestGroup) {
    struct Case {
        Kind kind;
        bool video;
        GameModes mode;
        int levelNo;
        RescueOffer::SkipForm form;
    };
    using F = RescueOffer::SkipForm;
    // Outside the test's reach the form depends on the video alone: Video if one is ready,
    // otherwise Coins. At level 30 with the group set to 3, night mode skips are Free with or
    // without a video, speed mode is Free only with a video and falls back to Coins, and regular
    // mode keeps its usual form.
    const std::vector<Case> cases = {
        {Kind::Time, true, GameModes::RegularMode, 60, F::Video},
        {Kind::Time, false, GameModes::RegularMode, 60, F::Coins},
        {Kind::Time, true, GameModes::NightMode, 30, F::Free},
        {Kind::Time, false, GameModes::NightMode, 30, F::Free},
        {Kind::Attempt, false, GameModes::NightMode, 30, F::Free},
        {Kind::Remaining, false, GameModes::SpeedMode, 30, F::Coins},
        {Kind::Remaining, true, GameModes::SpeedMode, 30, F::Free},
        {Kind::Time, true, GameModes::RegularMode, 30, F::Video},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Info(c.kind).window) + " level " + std::to_string(c.levelNo));
        Boot();
        config->abtest_level_difficulty = 3;
        // Set before the offer opens, because the form is already fixed when it is read below.
        videos_->SetReady(c.video);
        Gameplay* level = Start(c.mode, c.levelNo);
        ASSERT_NE(level, nullptr);
        RescueOffer* rescue = Open(c.kind, *level);
        ASSERT_NE(rescue, nullptr);
        EXPECT_EQ(rescue->skipForm, c.form);
    }
}

// The skip costs 350. With 400 coins it runs and leaves 50; with 300 it is refused; with 400 but
// no level to skip to, nothing may be taken. The balance and the number of skips are checked
// together, so a charge without a skip cannot pass.
TEST_F(RescueOfferTest, TheCoinSkipChargesOnlyWhenTheSkipRuns) {
    struct Case {
        bool skipAvailable;
        int coins;
        int left;
        int skipped;
    };
    for (const Case& c :
         std::vector<Case>{{true, 400, 50, 1}, {true, 300, 300, 0}, {false, 400, 400, 0}}) {
        SCOPED_TRACE(c.coins);
        Boot();
        // With no video ready the offer takes its coin form, which the assertion further down
        // requires.
        videos_->SetReady(false);
        Profile()._UserProfileData->_TotalCoins = c.coins;
        Gameplay* level = Start(GameModes::RegularMode);
        ASSERT_NE(level, nullptr);
        RescueOffer* rescue = Open(Kind::Time, *level);
        ASSERT_NE(rescue, nullptr);
        // Done after the offer is open, so the button still has its coin form and the skip fails
        // only when it is pressed.
        if (!c.skipAvailable)
            UnlistSelectedLevel();
        ASSERT_EQ(rescue->skipForm, RescueOffer::SkipForm::Coins);
        OpenGate();
        rescue->OnSkipLevelButtonPressed();
        H().Advance(1.0);
        EXPECT_EQ(Record()._TotalCoins, c.left);
        EXPECT_EQ(Skips(), c.skipped);
    }
}

// Opens each offer in its two-sided layout, compares the texts in both halves, then turns the
// device and checks that exactly one half is visible.
TEST_F(RescueOfferTest, EachPackagedRescueShowsTheHalfOfTheOrientationWithTheSameOffer) {
    using platform::ScreenOrientation;
    for (Kind kind : {Kind::Time, Kind::Attempt, Kind::Remaining}) {
        SCOPED_TRACE(Info(kind).window);
        Boot();
        // Comes before the offer opens, so that the window is built from its packaged layout,
        // where both halves exist, and not from the one written for the tests.
        H().ForgetWrittenWindow(Info(kind).window);
        videos_->SetReady(false);
        Gameplay* level = Start(Info(kind).mode);
        ASSERT_NE(level, nullptr);
        // Makes this a later rescue, whose offer includes 2 hints; the text check below looks for
        // that digit.
        level->rescueCall() = 1;
        RescueOffer* rescue = Open(kind, *level);
        ASSERT_NE(rescue, nullptr);
        ASSERT_TRUE(rescue->portraitModeObj && rescue->landscapeModeObj);
        EXPECT_TRUE(rescue->portraitModeObj->ActiveSelf());
        EXPECT_FALSE(rescue->landscapeModeObj->ActiveSelf());
        // The hidden half is checked as well as the visible one: turning the device only swaps
        // which is active, so both must already hold the right texts.
        for (const auto& half : {rescue->portraitModeObj, rescue->landscapeModeObj}) {
            const bool portrait = half == rescue->portraitModeObj;
            const std::string side = portrait ? "Portrait" : "Landscape";
            const std::string S = portrait ? "P" : "L";
            // The label names differ by kind and carry the side's word twice. For a time offer in
            // portrait this gives
            // MainContent/extraHintPortraitObj/btnGreen/rescueSecondsWithHintPortraitText_1.
            const std::string laterOffer =
                kind == Kind::Time ? "MainContent/extraHint" + side +
                                         "Obj/btnGreen/rescueSecondsWithHint" + side + "Text_1"
                : kind == Kind::Attempt
                    ? "MainContent/extraSec" + side + "Obj/btnGreen/rescueAttemptWithSeconds" +
                          side + "Text_1"
                    : "MainContent/extraDiff" + side + "Obj/btnGreen/rescueSeconds" + side +
                          "Text_1";
            // A wrong path or an object without a text yields a marker string, so the comparison
            // fails with a readable value instead of crashing on a null pointer. The marker has no
            // digit 2, so it also fails the search for the hint count.
            const auto text = [&](const std::string& path) {
                GameObject* object = half->FindChild(path);
                auto* label = object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
                return label != nullptr ? label->GetText() : std::string("<missing>");
            };
            EXPECT_EQ(text("MainContent/BtnCoins/rescueAttemptcoinText_" + S + "1"),
                      std::to_string(rescue->coinValue));
            // The skip has its own price, which does not follow the price of the rescue.
            EXPECT_EQ(text("MainContent/skipObj_" + S + "/CoinIcon/50_text"), "350");
            EXPECT_NE(text(laterOffer).find('2'), std::string::npos)
                << "the later rescue's offer names its " << rescue->freeHints << " hints";
            // Without a video the skip takes its coin form in both halves.
            EXPECT_TRUE(half->FindChild("MainContent/skipObj_" + S + "/CoinIcon")->ActiveSelf());
            EXPECT_FALSE(half->FindChild("MainContent/skipObj_" + S + "/VideoText")->ActiveSelf());
            EXPECT_FALSE(half->FindChild("MainContent/skipObj_" + S + "/Next")->ActiveSelf());
        }

        // Upside-down portrait counts as landscape here, while auto rotation shows the portrait
        // half. The order matters for the switch back: Portrait comes after three landscape turns
        // and so has to undo them.
        const struct {
            ScreenOrientation orientation;
            bool landscape;
        } turns[] = {{ScreenOrientation::LandscapeLeft, true},
                     {ScreenOrientation::PortraitUpsideDown, true},
                     {ScreenOrientation::LandscapeRight, true},
                     {ScreenOrientation::Portrait, false},
                     {ScreenOrientation::AutoRotation, false}};
        for (const auto& turn : turns) {
            // The checks follow with no frame in between, so the window has to swap its halves
            // inside the notification itself.
            OrientationDetector::OnOrientationChanged.Raise(turn.orientation);
            EXPECT_EQ(rescue->landscapeModeObj->ActiveSelf(), turn.landscape);
            EXPECT_EQ(rescue->portraitModeObj->ActiveSelf(), !turn.landscape);
        }
    }
}

// Completes a rescue video and compares the analytics it sends: the location follows the kind of
// offer, the mode follows the game type and mode being played.
TEST_F(RescueOfferTest, ARescueVideoReportsTheKindsLocationAndTheModePlayed) {
    struct Case {
        Kind kind;
        GameType gameType;
        GameModes mode;
        const char* location;
        const char* modeReported;  // null: no "watchvideo_rescue"
    };
    // The last three time rows share a location, and only the reported mode tells them apart.
    // Classic types report classic even in speed mode, fun mode names its sub-mode, and a special
    // event sends no rescue event at all.
    const std::vector<Case> cases = {
        {Kind::Time, GameType::NormalMode, GameModes::RegularMode, "ingame_rescue_time", "classic"},
        {Kind::Attempt, GameType::NormalMode, GameModes::RegularMode, "ingame_rescue_attempt",
         "classic"},
        {Kind::Remaining, GameType::NormalMode, GameModes::SpeedMode, "ingame_rescue_speedmode",
         "classic"},
        {Kind::Time, GameType::FunMode, GameModes::NightMode, "ingame_rescue_time",
         "funmode_nightmode"},
        {Kind::Time, GameType::SpecialEvent, GameModes::RegularMode, "ingame_rescue_time", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Info(c.kind).window) + " " + std::to_string(int(c.gameType)));
        Boot();
        // Created before Firebase is initialised and destroyed at the end of the pass, so the
        // events of one case do not mix with those of the next.
        platform::RecordingAnalytics analytics;
        FirebaseController::Existing()->InitializeFirebase();
        LevelSelection::SetGameType(c.gameType);
        Gameplay* level = Start(c.mode);
        ASSERT_NE(level, nullptr);
        RescueOffer* rescue = Open(c.kind, *level);
        ASSERT_NE(rescue, nullptr);
        OpenGate();
        rescue->OnGetItFreeButtonPressed();
        H().Advance(0.3);
        ASSERT_TRUE(videos_->Showing());
        // Starting the level and opening the offer may send events of their own; only those from
        // here on belong to the finished video.
        const std::size_t mark = analytics.Events().size();
        EndVideo(RewardedVideoOutcome::Completed);
        std::vector<std::string> locations;
        std::vector<std::string> modes;
        const auto events = analytics.Events();
        for (std::size_t i = mark; i < events.size(); ++i) {
            // Reading the value as a string throws if the event carries another type, so a wrong
            // parameter type fails the test too.
            if (events[i].name == "watchvideo_other_location")
                locations.push_back(std::get<std::string>(events[i].Parameter("location")->value));
            if (events[i].name == "watchvideo_rescue")
                modes.push_back(std::get<std::string>(events[i].Parameter("mode")->value));
        }
        // Comparing whole lists also checks the count: an event sent twice fails just like a
        // missing one.
        EXPECT_EQ(locations, std::vector<std::string>{c.location});
        EXPECT_EQ(modes, c.modeReported != nullptr ? std::vector<std::string>{c.modeReported}
                                                   : std::vector<std::string>{});
    }
}

}  // namespace

namespace {

// Searches depth first and returns the first match, so a child's whole subtree is tried before its
// next sibling. The root itself is never matched, and null means that nothing below it has the
// name.
GameObject* FindNamed(GameObject& root, const std::string& name) {
    for (GameObject* child : root.Children()) {
        if (child->Name() == name)
            return child;
        if (GameObject* found = FindNamed(*child, name))
            return found;
    }
    return nullptr;
}

// "#" stands for the half's word (Portrait, Landscape), "$" for its letter (P, L).
std::string InHalf(std::string name, bool portrait) {
    // Each pass replaces one marker, and the inserted words contain neither marker, so both loops
    // end. For landscape, normalAttempt#Obj becomes normalAttemptLandscapeObj and
    // rescueAttemptcoinText_$ becomes rescueAttemptcoinText_L.
    for (std::size_t at; (at = name.find('#')) != std::string::npos;)
        name.replace(at, 1, portrait ? "Portrait" : "Landscape");
    for (std::size_t at; (at = name.find('$')) != std::string::npos;)
        name.replace(at, 1, portrait ? "P" : "L");
    return name;
}

// Opens the offer for each case and checks, in both halves, which display is visible, which are
// hidden, what the labels say and that the coin labels agree on the price.
TEST_F(RescueOfferTest, EachRescueShowsTheOfferDisplayAndTextsOfItsCaseInBothHalves) {
    struct Case {
        Kind kind;
        GameModes mode;
        bool later;
        int hintCount;
        bool timerLess;
        int price;
        const char* shown;                // the one display shown
        std::vector<const char*> hidden;  // the kind's other displays
        std::vector<std::pair<const char*, const char*>> texts;
    };
    const char* normal = "normalAttempt#Obj";
    const char* extraHint = "extraHint#Obj";
    const char* extraSec = "extraSec#Obj";
    const char* extraDiff = "extraDiff#Obj";
    // A later time or attempt rescue moves from the normal display to one with an extra, while the
    // remaining kind uses extraDiff throughout. Night mode gives 60 seconds where regular mode
    // gives 30. An attempt offer short of time names seconds in place of hints, 15 in regular mode
    // and 60 in night mode. Rows with a count of 1 check the singular "hint".
    const std::vector<Case> cases = {
        {Kind::Time,
         GameModes::RegularMode,
         false,
         2,
         false,
         250,
         normal,
         {extraHint, extraSec},
         {{"rescueSeconds#Text", "Get 30 more seconds"},
          {"rescueSecondsWithHint#Text_1", "Get 30 more seconds and 2 free hints"},
          {"rescueSecondsWithHint#Text_2", "Get 30 more seconds and 2 free hints"}}},
        {Kind::Time,
         GameModes::RegularMode,
         true,
         1,
         false,
         350,
         extraHint,
         {normal, extraSec},
         {{"rescueSecondsWithHint#Text_1", "Get 30 more seconds and 1 free hint"},
          {"rescueSecondsWithHint#Text_2", "Get 30 more seconds and 1 free hint"}}},
        {Kind::Time,
         GameModes::NightMode,
         true,
         2,
         false,
         350,
         extraHint,
         {normal, extraSec},
         {{"rescueSeconds#Text", "Get 60 more seconds"},
          {"rescueSecondsWithHint#Text_1", "Get 60 more seconds and 2 free hints"}}},
        // The tries shown are the hearts the level screen restores (`rescue_extra_attempt` 2).
        {Kind::Attempt,
         GameModes::RegularMode,
         false,
         2,
         false,
         260,
         normal,
         {extraSec, extraHint},
         {{"rescueAttempt#Text", "Get 2 more tries"},
          {"rescueAttemptWithSeconds#Text_1", "Get 2 more tries and 2 free hints"},
          {"rescueAttemptWithSeconds#Text_2", "Get 2 more tries and 2 free hints"}}},
        {Kind::Attempt,
         GameModes::RegularMode,
         true,
         1,
         false,
         360,
         extraSec,
         {normal, extraHint},
         {{"rescueAttemptWithSeconds#Text_1", "Get 2 more tries and 1 free hint"},
          {"rescueAttempt#Text", "Get 2 more tries"}}},
        {Kind::Attempt,
         GameModes::RegularMode,
         true,
         2,
         true,
         360,
         extraSec,
         {normal, extraHint},
         {{"rescueAttempt#Text", "Get 2 more tries and 15 more seconds"},
          {"rescueAttemptWithSeconds#Text_1", "Get 2 more tries and 15 more seconds"},
          {"rescueAttemptWithSeconds#Text_2", "Get 2 more tries and 15 more seconds"}}},
        {Kind::Attempt,
         GameModes::NightMode,
         false,
         2,
         true,
         260,
         normal,
         {extraSec, extraHint},
         {{"rescueAttempt#Text", "Get 2 more tries and 60 more seconds"}}},
        {Kind::Remaining,
         GameModes::SpeedMode,
         false,
         2,
         false,
         270,
         extraDiff,
         {normal},
         {{"rescueSeconds#Text_1", "Get another chance at this difference"}}},
        {Kind::Remaining,
         GameModes::SpeedMode,
         true,
         1,
         false,
         370,
         extraDiff,
         {normal},
         {{"rescueSeconds#Text_1", "Get another chance and 1 free hint"}}},
        {Kind::Remaining,
         GameModes::SpeedMode,
         true,
         3,
         false,
         370,
         extraDiff,
         {normal},
         {{"rescueSeconds#Text_1", "Get another chance and 3 free hints"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Info(c.kind).window) + " mode " + std::to_string(int(c.mode)) +
                     (c.later ? " later" : " first") + " hints " + std::to_string(c.hintCount) +
                     (c.timerLess ? " short of time" : ""));
        Boot();
        H().ForgetWrittenWindow(Info(c.kind).window);
        // Has to be set before the offer opens, because the labels are compared straight after
        // opening.
        config->rescue_free_hint_count = c.hintCount;
        Gameplay* level = Start(c.mode);
        ASSERT_NE(level, nullptr);
        level->rescueCall() = c.later ? 1 : 0;
        RescueOffer* rescue = Open(c.kind, *level, c.timerLess);
        ASSERT_NE(rescue, nullptr);
        ASSERT_EQ(rescue->coinValue, c.price);
        ASSERT_TRUE(rescue->skipObj_P && rescue->skipObj_L);
        for (const bool portrait : {true, false}) {
            SCOPED_TRACE(portrait ? "portrait" : "landscape");
            GameObject& half = portrait ? *rescue->portraitModeObj : *rescue->landscapeModeObj;
            GameObject* shown = FindNamed(half, InHalf(c.shown, portrait));
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->ActiveSelf());
            // A display without a green button skips this check; one that has it must also have
            // the orange one, which stays hidden.
            if (GameObject* green = shown->FindChild("btnGreen")) {
                EXPECT_TRUE(green->ActiveSelf());
                EXPECT_FALSE(shown->FindChild("btnOrange")->ActiveSelf());
            }
            for (const char* other : c.hidden) {
                GameObject* display = FindNamed(half, InHalf(other, portrait));
                ASSERT_NE(display, nullptr) << other;
                EXPECT_FALSE(display->ActiveSelf()) << other;
            }
            // Labels are looked up in the whole half, not just in the visible display, so texts in
            // hidden displays are checked too. The first time rescue, for example, already has its
            // hint texts filled in while extraHint is hidden.
            for (const auto& [name, text] : c.texts) {
                GameObject* label = FindNamed(half, InHalf(name, portrait));
                ASSERT_NE(label, nullptr) << name;
                EXPECT_EQ(label->GetComponent<engine::Text>()->GetText(), text) << name;
            }
            // The number of coin labels matches the number of displays listed for the kind: two
            // for the remaining offer, three for the others. All must show the same price, hidden
            // or not.
            const int coinLabels = c.kind == Kind::Remaining ? 2 : 3;
            for (int n = 1; n <= coinLabels; ++n) {
                const std::string name =
                    InHalf("rescueAttemptcoinText_$", portrait) + std::to_string(n);
                GameObject* label = FindNamed(half, name);
                ASSERT_NE(label, nullptr) << name;
                EXPECT_EQ(label->GetComponent<engine::Text>()->GetText(), std::to_string(c.price))
                    << name;
            }
        }
    }
}

// Looks at the skip button's children instead of its form value: one form child is visible, the
// price is filled in, and the caption colour follows the design variant.
TEST_F(RescueOfferTest, BothSkipButtonsShowTheChildrenOfTheirFormAndItsDesign) {
    struct Case {
        Kind kind;
        bool video;
        GameModes mode;
        int levelNo;
        int variant;
        const char* shown;  // the one form child shown: "VideoText", "Next" or "CoinIcon"
        bool greyWatchAd;
    };
    // The caption is grey only in the rows that have both a video ready and a nonzero variant.
    // Variant 2 without a video keeps the usual colour, and so does variant 0 with one.
    const std::vector<Case> cases = {
        {Kind::Time, true, GameModes::RegularMode, 60, 2, "VideoText", true},
        {Kind::Attempt, true, GameModes::RegularMode, 60, 0, "VideoText", false},
        {Kind::Time, false, GameModes::RegularMode, 60, 2, "CoinIcon", false},
        {Kind::Attempt, false, GameModes::NightMode, 30, 3, "Next", false},
        {Kind::Remaining, false, GameModes::SpeedMode, 30, 3, "CoinIcon", false},
        {Kind::Remaining, true, GameModes::SpeedMode, 30, 3, "Next", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Info(c.kind).window) + " " + c.shown +
                     (c.video ? " with a video" : " without"));
        Boot();
        H().ForgetWrittenWindow(Info(c.kind).window);
        config->abtest_level_difficulty = 3;
        // Both test groups are set before the offer opens, since the button's form and colours are
        // read without any further step.
        config->abtest_rescue_skiplevel_options_ux = c.variant;
        videos_->SetReady(c.video);
        Gameplay* level = Start(c.mode, c.levelNo);
        ASSERT_NE(level, nullptr);
        RescueOffer* rescue = Open(c.kind, *level);
        ASSERT_NE(rescue, nullptr);
        // Both halves have their own button, and the two must match whichever one is on screen.
        for (GameObject* skip : {rescue->skipObj_P.Get(), rescue->skipObj_L.Get()}) {
            ASSERT_NE(skip, nullptr);
            SCOPED_TRACE(skip->Name());
            // Stays hidden in each case, even in the video form, which is shown through VideoText.
            EXPECT_FALSE(skip->FindChild("VideoIcon")->ActiveSelf());
            // Comparing each child with the expected name checks both sides at once: the right
            // child is visible and the other two are not.
            for (const char* form : {"VideoText", "Next", "CoinIcon"})
                EXPECT_EQ(skip->FindChild(form)->ActiveSelf(), std::string(form) == c.shown)
                    << form;
            // The price is written even when the coin child is hidden.
            EXPECT_EQ(skip->FindChild("CoinIcon/50_text")->GetComponent<engine::Text>()->GetText(),
                      "350");
            const engine::Color watchAd =
                skip->FindChild("VideoText/txtWatchAD")->GetComponent<engine::Text>()->GetColor();
            // Comparing the red channel alone is enough to tell the grey caption from the usual
            // one.
            EXPECT_EQ(watchAd.r == SkipButtonDesign::kWatchAdCaption.r, c.greyWatchAd);
        }
    }
}

}  // namespace

/*
 * Plays a lost level to its end on a simulated clock and checks what the level-failed window
 * shows, charges, reports and starts next. A test reaches the window either by giving up a rescue
 * offer (LoseBy) or by spawning it straight over a running level (OpenOver), calls OpenGate()
 * before its first press, then advances time far enough for the delayed steps to finish. The
 * table-driven tests call Boot() for each case, so settings, configuration, coins and ports must
 * be set after that call and before the loss that reads them. Results are read from the profile
 * record, the window stack, the fake video and analytics services, and the current Gameplay.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsAttemptCounter.h"
#include "engine/Button.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/Ports.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/windows/InputController.h"
#include "game/LowerFolderAnswers.h"
#include "play/TimeAdditions.h"
#include "profile/LevelSelection.h"
#include "results/LevelFailedPopup_New.h"
#include "results/LostLevelFixture.h"
#include "services/FirebaseController.h"
#include "support/CountingDuel.h"
#include "support/RecordingAnalytics.h"

using namespace spotdiff;

namespace {

using engine::GameObject;
using lostlevel::Info;
using lostlevel::Kind;
using platform::RewardedVideoOutcome;

// Both openers return null when a step fails, so a test asserts on the result before touching the
// window. They also store the started level in `level`, which tests later compare with the current
// one.
class LevelFailedPopupTest : public lostlevel::LostLevelTest {
  protected:
    // Gives up the rescue of `kind` on a level started in `mode`; returns the failed window.
    LevelFailedPopup_New* LoseBy(Kind kind, GameModes mode) {
        level = Start(mode);
        if (level == nullptr)
            return nullptr;
        RescueOffer* rescue = Open(kind, *level);
        if (rescue == nullptr)
            return nullptr;
        OpenGate();
        rescue->OnCloseButtonPressed();
        // The loss blocks input for 3 s.
        H().Advance(3.2);
        // The component is looked up on whatever window is on top. If something else covers the
        // failed window, or it never opened, the result is null and the caller's assertion fails.
        GameObject* top = H().Stack().PeekScreen();
        return top != nullptr ? top->GetComponent<LevelFailedPopup_New>() : nullptr;
    }
    std::string Reason(LevelFailedPopup_New& window) { return window.LevelFailText_P->GetText(); }
    // Opens the failed window straight over level `levelNo` running in `mode`, as a loss
    // without a rescue offer does.
    LevelFailedPopup_New* OpenOver(GameModes mode, int levelNo = 60) {
        level = Start(mode, levelNo);
        if (level == nullptr)
            return nullptr;
        // The timer is stopped before the window is spawned, so that the level under test cannot
        // run out of time by itself and lose a second time.
        level->PauseTimer();
        GameObject* window = H().Stack().SpawnUIScreen("LevelFailedPopup_New", false, true);
        H().Frame();
        return window != nullptr ? window->GetComponent<LevelFailedPopup_New>() : nullptr;
    }
    // The text `id` with "###" replaced by `value`.
    static std::string Filled(const char* id, const std::string& value) {
        std::string text = Text(id);
        const auto at = text.find("###");
        // Only the first "###" is replaced, and a text without the marker comes back unchanged.
        // With value "60", a text such as "+### s" becomes "+60 s".
        return at == std::string::npos ? text : text.replace(at, 3, value);
    }

    // The level screen that was lost. After a restart it serves only for comparing addresses with
    // Gameplay::Existing() and is not dereferenced, since that screen may be gone by then.
    Gameplay* level = nullptr;
};

// In the last row the time rescue is given up while the attempt key is already 1, and the attempts
// text is expected: the stored attempt key outranks the time reason.
TEST_F(LevelFailedPopupTest, TheReasonLineNamesTheGivenUpRescueAndResetsBothKeys) {
    struct Case {
        Kind kind;
        bool attemptKeyToo;
        const char* reasonId;
    };
    const std::vector<Case> cases = {
        {Kind::Time, false, "txt_outOfTimeRun"},
        {Kind::Remaining, false, "txt_outOfTimeRun"},
        {Kind::Attempt, false, "txtOutOfAttempts"},
        {Kind::Time, true, "txtOutOfAttempts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reasonId);
        Boot();
        if (c.attemptKeyToo)
            Settings().SetInt("RescueAttempt", 1);
        LevelFailedPopup_New* failed = LoseBy(c.kind, Info(c.kind).mode);
        ASSERT_NE(failed, nullptr) << H().TopWindowName();
        EXPECT_EQ(Reason(*failed), Text(c.reasonId));
        // The default of -1 tells a key that was reset to 0 from a key that was never written, so
        // a missing key fails the check.
        EXPECT_EQ(Settings().GetInt("RescueTime", -1), 0);
        EXPECT_EQ(Settings().GetInt("RescueAttempt", -1), 0);
    }
}

// The Next face needs three things together: robot mode, an early level (30 here) and difficulty
// test 3. It then wins whether or not a video is ready. The last three rows break one condition
// each and fall back to Video when a video is ready, otherwise to Coin.
TEST_F(LevelFailedPopupTest, TheSkipButtonShowsOneFaceAndItsPressPaysTheWayThatFaceSays) {
    enum class Face { Video, Coin, Next };
    struct Case {
        const char* what;
        GameModes mode;
        int levelNo;
        int difficultyTest;
        bool videoReady;
        Face face;
    };
    const std::vector<Case> cases = {
        {"a video is ready", GameModes::RegularMode, 60, 0, true, Face::Video},
        {"no video", GameModes::RegularMode, 60, 0, false, Face::Coin},
        {"early robot level", GameModes::RobotMode, 30, 3, true, Face::Next},
        {"early robot without a video", GameModes::RobotMode, 30, 3, false, Face::Next},
        {"robot past chapter 2", GameModes::RobotMode, 60, 3, false, Face::Coin},
        {"early level, not robot", GameModes::RegularMode, 30, 3, true, Face::Video},
        {"robot, other difficulty test", GameModes::RobotMode, 30, 2, true, Face::Video},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        config->level_skip_coin = 420;
        config->abtest_level_difficulty = c.difficultyTest;
        // Readiness is set before the window opens because the face is chosen at opening and kept
        // from then on.
        videos_->SetReady(c.videoReady);
        LevelFailedPopup_New* failed = OpenOver(c.mode, c.levelNo);
        ASSERT_NE(failed, nullptr) << H().TopWindowName();
        ASSERT_TRUE(failed->skip_text && failed->skip_coin && failed->nextObj && failed->skip_icon);
        EXPECT_FALSE(failed->skip_icon->ActiveSelf());
        EXPECT_EQ(failed->skip_text->ActiveSelf(), c.face == Face::Video);
        EXPECT_EQ(failed->skip_coin->ActiveSelf(), c.face == Face::Coin);
        EXPECT_EQ(failed->nextObj->ActiveSelf(), c.face == Face::Next);
        // `skipcoinText` and `skipCoinText` are two separate fields that differ in one capital
        // letter. The first carries the price in every case, the second is checked only when the
        // coin face shows.
        EXPECT_EQ(failed->skipcoinText->GetText(), "420");
        if (c.face == Face::Coin) {
            EXPECT_EQ(failed->skipCoinText->GetText(), "420");
        }
        // A video that became ready after the window opened does not change the coin face.
        videos_->SetReady(true);
        OpenGate();
        failed->OnSkipButtonPressed();
        H().Advance(0.2 + LevelFailedPopup_New::kSkipDelay + 0.1);
        EXPECT_EQ(videos_->Showing(), c.face == Face::Video);
        // On the Video face nothing is skipped yet, because the video is still playing and has not
        // paid out. The other two faces skip at once, and only Coin takes money: 1000 - 420 leaves
        // 580, with 420 booked as spent.
        EXPECT_EQ(Skips(), c.face == Face::Video ? 0 : 1);
        EXPECT_EQ(Record()._TotalCoins, c.face == Face::Coin ? 1000 - 420 : 1000);
        EXPECT_EQ(Record()._SpentCoins, c.face == Face::Coin ? 420 : 0);
    }
}

// Speed mode reads its own setting, while regular and night mode share the other one. Whole
// seconds print without decimals (60 gives "60") and fractions are kept (45.5 gives "45.5").
TEST_F(LevelFailedPopupTest, TheRetryButtonShowsItsCaptionAndItsSecondsLineWithTheModesTime) {
    struct Case {
        GameModes mode;
        float regular;
        float speed;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {GameModes::RegularMode, 60, 10, "60"},
        {GameModes::SpeedMode, 60, 10, "10"},
        {GameModes::NightMode, 45.5f, 10, "45.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Boot();
        config->LevelFailed_extra_timer = c.regular;
        config->LevelFailed_SpeedMode_extra_timer = c.speed;
        LevelFailedPopup_New* failed = OpenOver(c.mode);
        ASSERT_NE(failed, nullptr) << H().TopWindowName();
        EXPECT_TRUE(failed->btnGreen->ActiveSelf());
        EXPECT_FALSE(failed->btnOrange->ActiveSelf());
        EXPECT_FALSE(failed->btnGreen_Icon->ActiveSelf());
        EXPECT_FALSE(failed->btnOrange_Icon->ActiveSelf());
        EXPECT_TRUE(failed->commonObj->ActiveSelf());
        EXPECT_FALSE(failed->amazonObj->ActiveSelf());
        // The orange button is hidden, yet its caption must hold the same text as the green one,
        // so both are checked. The caption's parent must be active too, or the text would not be
        // seen.
        for (const auto* caption : {failed->btnGreen_Text.Get(), failed->btnOrange_Text.Get()}) {
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->GetText(), Filled("txt_retrywith", c.shown));
            EXPECT_TRUE(caption->gameObject()->Parent()->ActiveSelf());
        }
        H().Advance(0.3);
        for (const auto* line : {failed->green_text.Get(), failed->orange_text.Get()}) {
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->GetText(), Filled("txtSecondsPlus", c.shown));
        }
    }
}

TEST_F(LevelFailedPopupTest, APaidRetryChargesOnceAndRestartsTheLevelWithItsAddedTime) {
    struct Case {
        const char* what;
        bool byVideo;
        int coins;
        bool restarted;
    };
    const std::vector<Case> cases = {
        {"coins, exactly the price", false, 250, true},
        {"coins, one short", false, 249, false},
        {"video", true, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        config->LevelFailed_extra_timer = 60;
        // Set before the loss so the window works with this balance. A balance of 250 pays the
        // price and leaves 0; 249 is one short, so the shop opens and the balance stays at 249.
        Profile()._UserProfileData->_TotalCoins = c.coins;
        LevelFailedPopup_New* failed = LoseBy(Kind::Time, GameModes::RegularMode);
        ASSERT_NE(failed, nullptr);
        EXPECT_FLOAT_EQ(failed->retrySeconds, 60.0f);
        OpenGate();
        if (c.byVideo) {
            failed->OnVideoTryAgainButtonPressed();
            H().Advance(0.3);
            EndVideo(RewardedVideoOutcome::Completed);
        } else {
            failed->OnCoinTryAgainButtonPressed();
            // The second press comes with no time in between. It must not charge again, so the
            // spent total below stays 250 rather than 500.
            failed->OnCoinTryAgainButtonPressed();
            H().Advance(0.6);
        }
        if (!c.restarted) {
            EXPECT_EQ(H().TopWindowName(), "CoinShopPopup");
            EXPECT_EQ(Record()._TotalCoins, c.coins);
            continue;
        }
        EXPECT_EQ(Record()._TotalCoins, c.byVideo ? c.coins : 0);
        EXPECT_EQ(Record()._SpentCoins, c.byVideo ? 0 : 250);
        EXPECT_EQ(Record()._FreeCoins, 1000) << "the retry is booked as spent coins";
        Gameplay* again = Gameplay::Existing();
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, level) << "a new level screen";
        // The new level does not start its clock at once. The wait is capped at 600 frames so that
        // a level that never starts fails the checks below instead of hanging the test.
        for (int i = 0; i < 600 && !again->isTimeStarted(); ++i)
            H().Frame();
        H().Advance(TimeAdditions::kSetEndDelay + 0.5);
        // The time left should be the mode's normal time plus the 60 added seconds. The tolerance
        // of 3 absorbs the time that passes between the start of the clock and this check.
        EXPECT_NEAR(again->endTime() - Now(), again->modeTime() + 60.0f, 3.0);
        // The flag must be cleared once the time has been added, or a later start could be given
        // the extra seconds again.
        EXPECT_FALSE(Constants::isRetryTimeAdd());
    }
}

TEST_F(LevelFailedPopupTest, ARetryVideoNeverEndsAsASkipEvenWhenSkipWasPressedMeanwhile) {
    LevelFailedPopup_New* failed = LoseBy(Kind::Time, GameModes::RegularMode);
    ASSERT_NE(failed, nullptr);
    OpenGate();
    failed->OnVideoTryAgainButtonPressed();
    H().Advance(0.3);
    ASSERT_TRUE(videos_->Showing());
    // The skip cannot ask for a second video while one shows; its press must not take over
    // the retry's video.
    failed->OnSkipButton();
    EXPECT_TRUE(failed->retryButtonPress());
    // Another window now covers the failed one when the video pays out, so the retry cannot depend
    // on its window being on top.
    H().Stack().SpawnUIScreen("CoinShopPopup", false, true);
    EndVideo(RewardedVideoOutcome::Completed);
    H().Advance(1.0);
    EXPECT_EQ(Skips(), 0);
    ASSERT_NE(Gameplay::Existing(), nullptr);
    EXPECT_NE(Gameplay::Existing(), level) << "the retry ran under the shop";
}

// The lost level is 60, and a skip is offered only when that is the newest level of the current
// game type. In the two offered rows the other type's counter holds a different number (1 or 70),
// so reading the wrong counter would fail.
TEST_F(LevelFailedPopupTest, TheSkipFollowsTheGameTypesOwnNewestLevel) {
    struct Case {
        GameType type;
        int classicNewest;
        int funNewest;
        bool offered;
    };
    const std::vector<Case> cases = {
        {GameType::NormalMode, 70, 1, false},
        {GameType::NormalMode, 60, 1, true},
        {GameType::FunMode, 70, 60, true},
        {GameType::FunMode, 1, 70, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Boot();
        config->abtest_episode = 0;
        Profile()._UserProfileData->_LastUnlockClassicLevel = c.classicNewest;
        Profile()._UserProfileData->_LastUnlockFunLevel = c.funNewest;
        LevelSelection::SetGameType(c.type);
        LevelFailedPopup_New* failed = LoseBy(Kind::Time, GameModes::RegularMode);
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->skipInteractable, c.offered);
        ASSERT_TRUE(failed->skipCoinVideoObj);
        EXPECT_EQ(failed->skipCoinVideoObj->GetComponent<engine::Button>()->IsInteractable(),
                  c.offered)
            << "the button itself takes no tap";
    }
}

TEST_F(LevelFailedPopupTest, TheDuelExitUnwindsToTheHomeWindowWhateverWasOpenedMeanwhile) {
    H().WriteWindow("MainMenu");
    // The home window must already lie at the bottom of the stack before the level starts, so that
    // the unwinding has something to stop at.
    H().Stack().SpawnUIScreen("MainMenu", false, 0, true);
    const auto duel = std::make_shared<CountingDuel>();
    InstallPort<DuelPort>(duel);
    LevelFailedPopup_New* failed = LoseBy(Kind::Time, GameModes::RegularMode);
    ASSERT_NE(failed, nullptr);
    OpenGate();
    failed->OnMultiplayerButtonPressed();
    H().Advance(LevelFailedPopup_New::kDuelConnectDelay + 0.1);
    // A window forced open between the routine's steps.
    H().Stack().SpawnUIScreen("CoinShopPopup", false, true);
    H().Advance(LevelFailedPopup_New::kDuelUnwindDelay + 0.1);
    EXPECT_EQ(H().TopWindowName(), "MainMenu");
    EXPECT_EQ(Gameplay::Existing(), nullptr);
    EXPECT_EQ(duel->searches, 1);
}

TEST_F(LevelFailedPopupTest, HidingCountsAnInterstitialAttemptUnlessARetryVideoWasAsked) {
    for (bool video : {false, true}) {
        SCOPED_TRACE(video);
        Boot();
        LevelFailedPopup_New* failed = LoseBy(Kind::Time, GameModes::RegularMode);
        ASSERT_NE(failed, nullptr);
        OpenGate();
        if (video) {
            failed->OnVideoTryAgainButtonPressed();
            H().Advance(0.3);
            // The video is closed early and pays nothing, so the failed window stays open and can
            // still be closed. Asking for the video is enough to suppress the count; finishing it
            // is not required.
            EndVideo(RewardedVideoOutcome::ClosedEarly);
            OpenGate();
        }
        // Read just before the close, so the difference covers the hiding alone and not anything
        // counted earlier in the case.
        const int before = AdsAttemptCounter::currentAttemptCount();
        failed->OnCloseButtonPressed();
        H().Advance(0.5);
        EXPECT_EQ(H().TopWindowName(), "Episodes");
        EXPECT_EQ(AdsAttemptCounter::currentAttemptCount(), before + (video ? 0 : 1));
        EXPECT_EQ(Record()._TotalCoins, 1000) << "refusing every offer charges nothing";
    }
}

// A retry video does not spare the player the interstitial request: the first row still expects
// one. Only being offline prevents it.
TEST_F(LevelFailedPopupTest, ReportsTheLossAndItsVideosAndAsksForAnInterstitialOnHiding) {
    enum class Way { RetryVideo, SkipVideo, Close, CloseOffline };
    struct Case {
        const char* what;
        Way way;
        std::vector<std::string> clicks;     // sent when the video is asked for
        std::vector<std::string> completes;  // sent when it has paid out
        bool interstitial;
    };
    const std::vector<Case> cases = {
        {"retry video",
         Way::RetryVideo,
         {"abtest_levelfail_retry_watchvideo_click", "abtest_oldnew_watchvideo_click"},
         {"abtest_levelfail_retry_watchvideo_complete", "abtest_oldnew_watchvideo_complete",
          "lvl_diff_video_without_gameplay"},
         true},
        {"skip video",
         Way::SkipVideo,
         {"abtest_levelfail_skip_watchvideo_click", "abtest_oldnew_watchvideo_click"},
         {"abtest_levelfail_skip_watchvideo_complete", "abtest_oldnew_watchvideo_complete",
          "lvl_diff_video_without_gameplay"},
         true},
        {"closed", Way::Close, {}, {}, true},
        {"closed offline", Way::CloseOffline, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        platform::RecordingAnalytics analytics;
        FirebaseController::Existing()->InitializeFirebase();
        // The game's adverts, keeping the interstitial requests after a loss.
        struct Interstitials : AdvertsAnswer {
            std::vector<int> asked;
            void ShowInterstitialAfterLoss(int levelNo) override { asked.push_back(levelNo); }
        };
        // The recorder and this port are in place before the level is lost, so the loss event and
        // every request after it are captured.
        const auto adverts = std::make_shared<Interstitials>();
        InstallPort<AdvertsPort>(adverts);
        const std::vector<int>& asked = adverts->asked;
        LevelFailedPopup_New* failed = LoseBy(Kind::Time, GameModes::RegularMode);
        ASSERT_NE(failed, nullptr);
        // Returns the names of events from index `from` onward, keeping those that start with
        // "abtest_" and the one video event without that prefix. Other events are dropped so they
        // cannot disturb the exact list comparison.
        const auto names = [&analytics](std::size_t from) {
            std::vector<std::string> out;
            const auto events = analytics.Events();
            for (std::size_t i = from; i < events.size(); ++i)
                if (events[i].name.rfind("abtest_", 0) == 0 ||
                    events[i].name == "lvl_diff_video_without_gameplay")
                    out.push_back(events[i].name);
            return out;
        };
        int fails = 0;
        for (const auto& event : analytics.Events())
            if (event.name == "level_fail") {
                ++fails;
                const auto parameter = event.Parameter("level_name");
                ASSERT_TRUE(parameter.has_value());
                EXPECT_EQ(std::get<std::string>(parameter->value), "Level_60");
            }
        EXPECT_EQ(fails, 1);
        OpenGate();
        std::size_t mark = analytics.Events().size();
        switch (c.way) {
            case Way::RetryVideo:
            case Way::SkipVideo:
                if (c.way == Way::RetryVideo)
                    failed->OnVideoTryAgainButtonPressed();
                else
                    failed->OnSkipButtonPressed();
                H().Advance(0.3);
                EXPECT_EQ(names(mark), c.clicks);
                // Moving the mark splits the events in two: those sent on asking for the video and
                // those sent once it has paid out. A completion event sent too early would show up
                // in the click list.
                mark = analytics.Events().size();
                EndVideo(RewardedVideoOutcome::Completed);
                EXPECT_EQ(names(mark), c.completes);
                if (c.way == Way::SkipVideo) {
                    EXPECT_EQ(Skips(), 1);
                }
                break;
            case Way::CloseOffline:
                // The connection is cut only after the window is open, then the case falls through
                // to the same close press, so the two close rows differ in nothing but the
                // network.
                reachability_->SetOnline(false);
                [[fallthrough]];
            case Way::Close:
                failed->OnCloseButtonPressed();
                H().Advance(0.5);
                EXPECT_TRUE(names(mark).empty());
                break;
        }
        EXPECT_NE(H().TopWindowName(), "LevelFailedPopup_New");
        EXPECT_EQ(asked, c.interstitial ? std::vector<int>{60} : std::vector<int>{})
            << "once, with the lost level";
    }
}

}  // namespace

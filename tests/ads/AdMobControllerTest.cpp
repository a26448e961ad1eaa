/*
 * Checks the life of a rewarded video in AdMobController, from availability through the show to
 * the one result notice. The fixture scripts the video service and the connection, and subscribes
 * to both result events. Each test then moves game time with the harness and looks at what was
 * raised, when, and for which placement. A result is due only once the outcome is reported and the
 * app is back, plus a delivery delay; until then the show is outstanding and another is refused.
 */
#include "ads/AdMobController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "frame/Constants.h"
#include "frame/windows/InputController.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"
#include "support/RecordingReachability.h"
#include "support/ScriptedRewardedVideos.h"

using namespace spotdiff;

using engine::GameHarness;
using platform::RewardedVideoOutcome;
using Quillmoor::Controllers::InputController;

namespace {

// A started network, an online device and a scripted video service; every result notice is
// written down with the game time it came at and whether it came inside a frame.
class AdMobControllerTest : public ::testing::Test {
  protected:
    // The defaulted comparison lets whole lists be compared, so an extra or missing notice fails a
    // test as surely as a wrong one.
    struct Raised {
        std::string notice;
        AdPlacement placement = AdPlacement::Other;
        bool operator==(const Raised& other) const = default;
    };

    AdMobControllerTest() {
        ads = AdMobController::Instance();
        ads->Init();
        completed = AdMobController::OnAdVideoCompleted.Subscribe(
            [this](AdPlacement placement) { Note("completed", placement); });
        failed = AdMobController::OnAdVideoFailed.Subscribe(
            [this](AdPlacement placement) { Note("failed", placement); });
    }

    void Note(const char* notice, AdPlacement placement) {
        raised.push_back({notice, placement});
        raisedAt.push_back(h.GetEngine().GetClock().Time());
        // A phase of Count means that no frame is running, so true here says the notice came from
        // inside the main loop.
        inFrame.push_back(h.GetEngine().CurrentPhase() != engine::FramePhase::Count);
    }
    double Now() { return h.GetEngine().GetClock().Time(); }

    // Declared first, so the harness is built before the scripted services and the subscriptions
    // and is destroyed after them.
    GameHarness h;
    platform::RecordingReachability reachability;
    platform::ScriptedRewardedVideos videos;
    AdMobController* ads = nullptr;
    engine::Subscription completed;
    engine::Subscription failed;
    // These three lists grow together in Note: the same index in each describes the same notice. A
    // test that clears one has to clear them all.
    std::vector<Raised> raised;
    std::vector<double> raisedAt;
    std::vector<bool> inFrame;
};

TEST_F(AdMobControllerTest, AVideoIsAvailableOnlyWhenEverythingIsReady) {
    // The defaults describe the state in which a video is available. Each row after the first
    // changes one condition alone, which shows that this condition is enough to refuse.
    struct Case {
        const char* what;
        bool adsEnabled = true;
        bool started = true;
        bool online = true;
        bool ready = true;
        bool outstanding = false;
        bool available = true;
    };
    const std::vector<Case> cases = {
        {"all ready"},
        {"ads switched off in this build", false, true, true, true, false, false},
        {"network not started", true, false, true, true, false, false},
        {"offline", true, true, false, true, false, false},
        {"no video loaded", true, true, true, false, false, false},
        {"a show not yet delivered", true, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The accessor hands out a reference to a shared setting, so the old value is put back
        // after each case to keep it from leaking into other tests.
        const bool wasEnabled = Constants::isAdMobAdsEnable();
        Constants::isAdMobAdsEnable() = c.adsEnabled;
        ads->isAdsNetworkInitialized = c.started;
        reachability.SetOnline(c.online);
        videos.SetReady(c.ready);
        // Setting the flag directly stands for a show whose result has not been delivered, without
        // playing a video.
        ads->isAdClicked = c.outstanding;
        EXPECT_EQ(ads->IsAdAvailable(), c.available);
        Constants::isAdMobAdsEnable() = wasEnabled;
        ads->isAdClicked = false;
    }
}

TEST_F(AdMobControllerTest, EachOutcomeIsRaisedOnceWithItsPlacementAfterTheResume) {
    // The result needs two events, the app's return and the reported outcome. They may come in
    // either order, or with the outcome half a second after the return.
    enum class Order { ReturnThenOutcome, OutcomeThenReturn, OutcomeLateAfterReturn };
    struct Case {
        const char* what;
        RewardedVideoOutcome outcome;
        Order order;
        const char* notice;
        // Only a completed video adds to the profile's total; failing or closing early raises
        // "failed" and adds nothing.
        int countedVideos;
    };
    const std::vector<Case> cases = {
        {"completed", RewardedVideoOutcome::Completed, Order::ReturnThenOutcome, "completed", 1},
        {"completed, reported under the cover", RewardedVideoOutcome::Completed,
         Order::OutcomeThenReturn, "completed", 1},
        // A network that reports the reward after the app is back still pays it.
        {"completed, reported late", RewardedVideoOutcome::Completed, Order::OutcomeLateAfterReturn,
         "completed", 1},
        {"failed", RewardedVideoOutcome::Failed, Order::ReturnThenOutcome, "failed", 0},
        {"failed late", RewardedVideoOutcome::Failed, Order::OutcomeLateAfterReturn, "failed", 0},
        {"closed early", RewardedVideoOutcome::ClosedEarly, Order::OutcomeThenReturn, "failed", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raised.clear();
        raisedAt.clear();
        inFrame.clear();
        UserProfile* profile = UserProfile::Instance();
        // The profile keeps its total from case to case, so the increase is checked and not the
        // total itself.
        const int seenBefore = profile->GetTotalAdsSeen();
        videos.SetOutcome(c.outcome);
        ads->ShowRewardedVideo(AdPlacement::FreeHintGamePlay);
        ASSERT_TRUE(videos.Showing());
        h.Advance(1.0);
        EXPECT_TRUE(raised.empty()) << "nothing while the video runs";

        // An outcome reported under the cover is held until the app returns.
        if (c.order == Order::OutcomeThenReturn) {
            videos.Report();
            h.Advance(1.0);
            EXPECT_TRUE(raised.empty()) << "nothing while the app is still away";
            videos.LiftCover();
        } else {
            videos.LiftCover();
            // The return alone must raise nothing: a missing outcome is not yet a failure.
            if (c.order == Order::OutcomeLateAfterReturn) {
                h.Advance(0.5);
                EXPECT_TRUE(raised.empty());
            }
            videos.Report();
        }
        // The time of whichever event came second, from which the delivery delay is counted.
        const double last = Now();
        // Stops two frames short of the delay; the three frames that follow end one frame past it.
        // The notice therefore has to fall within that narrow span.
        h.Advance(AdMobController::kDeliveryDelay - 2 * GameHarness::kFrame);
        EXPECT_TRUE(raised.empty()) << "not before the delivery delay";
        h.Advance(3 * GameHarness::kFrame);
        ASSERT_EQ(raised, (std::vector<Raised>{{c.notice, AdPlacement::FreeHintGamePlay}}));
        // The small tolerance absorbs rounding in the summed frame times.
        EXPECT_GE(raisedAt[0] - last, AdMobController::kDeliveryDelay - 1e-9);
        EXPECT_TRUE(inFrame[0]) << "raised from the main loop's frame";
        EXPECT_EQ(profile->GetTotalAdsSeen() - seenBefore, c.countedVideos);

        // Another trip to the background, and time: nothing comes again.
        h.PauseApp(5.0);
        h.Advance(2.0);
        EXPECT_EQ(raised.size(), 1u);
        // The flag has to be clear again, or the next case's show would be refused.
        EXPECT_FALSE(ads->isAdClicked);
    }
}

TEST_F(AdMobControllerTest, AShowWhileOneRunsIsRefusedAndKeepsTheRunningPlacement) {
    ads->ShowRewardedVideo(AdPlacement::FreeHintGamePlay);
    ASSERT_TRUE(videos.Showing());
    EXPECT_FALSE(ads->IsAdAvailable());

    ads->ShowRewardedVideo(AdPlacement::Combopower);
    EXPECT_EQ(videos.Shows(), 1);
    // The refused call must not overwrite the placement, or the reward would go to Combopower
    // instead of the hint.
    EXPECT_EQ(ads->currentAd, AdPlacement::FreeHintGamePlay);
    EXPECT_TRUE(h.RecordedLog().Has(engine::LogLevel::Warning, "AdMobController", "refused"));

    // Also refused between the end of the video and its delivery.
    videos.Finish();
    ads->ShowRewardedVideo(AdPlacement::Combopower);
    // Still one request after two refused shows: the controller turns them away before asking the
    // video service.
    EXPECT_EQ(videos.Requests(), 1);
    h.Advance(0.5);
    EXPECT_EQ(raised, (std::vector<Raised>{{"completed", AdPlacement::FreeHintGamePlay}}));

    // Once the first result is delivered, a new show is accepted again.
    ads->ShowRewardedVideo(AdPlacement::Combopower);
    EXPECT_EQ(videos.Shows(), 2);
    videos.Finish();
    h.Advance(0.5);
    EXPECT_EQ(raised.back(), (Raised{"completed", AdPlacement::Combopower}));
}

TEST_F(AdMobControllerTest, AShowThatCannotPlayRemembersThePlacementAndRaisesNothing) {
    videos.SetReady(false);
    ads->ShowRewardedVideo(AdPlacement::RescueTimePopup);
    EXPECT_EQ(ads->currentAd, AdPlacement::RescueTimePopup);
    EXPECT_FALSE(ads->isAdClicked);
    EXPECT_TRUE(InputController::canInput());
    // A trip to the background and back is part of delivering a result; with no show outstanding
    // it must bring none.
    h.PauseApp(1.0);
    h.Advance(1.0);
    EXPECT_TRUE(raised.empty());

    // Before the network is up nothing plays either.
    videos.SetReady(true);
    // The video is ready again, so the network not being started is the only thing that stops this
    // show.
    ads->isAdsNetworkInitialized = false;
    ads->ShowRewardedVideo(AdPlacement::Combopower);
    EXPECT_EQ(videos.Shows(), 0);
}

TEST_F(AdMobControllerTest, WithNoListenerACompletedVideoIsNeitherRaisedNorCounted) {
    // Drops only the "completed" subscription. The count goes with the raised notice, yet the show
    // must still end, with its flag cleared, so that later ones can run.
    completed.Reset();
    const int seenBefore = UserProfile::Instance()->GetTotalAdsSeen();
    ads->ShowRewardedVideo(AdPlacement::Other);
    videos.Finish();
    h.Advance(0.5);
    EXPECT_EQ(UserProfile::Instance()->GetTotalAdsSeen(), seenBefore);
    EXPECT_FALSE(ads->isAdClicked);
}

TEST_F(AdMobControllerTest, TheGameTakesNoInputUnderTheVideoAndOneSecondAfterIt) {
    ads->ShowRewardedVideo(AdPlacement::FreeExtraTimeGamePlay);
    h.Advance(3.0);
    EXPECT_FALSE(InputController::canInput());
    videos.Finish();
    // Looks 0.1 s before the block ends and, after the next step, 0.1 s past its end.
    h.Advance(AdMobController::kInputBlockAfterVideo - 0.1);
    EXPECT_FALSE(InputController::canInput());
    h.Advance(0.2);
    EXPECT_TRUE(InputController::canInput());
}

}  // namespace

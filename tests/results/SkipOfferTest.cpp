/*
 * Drives the chapter screen's level-skip offer from the tap that opens it to the level it unlocks,
 * with coins or a rewarded video as payment. The fixture gives each test a balance equal to the
 * skip price, so one coin skip must leave 0 coins and move the newest level from 14 to 15. The
 * tests open the offer by tapping, step game time, press, and step again before reading the
 * profile, because a skip completes some time after its press.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdMobController.h"
#include "chapters/ChapterScreenFixture.h"
#include "results/StuckOnLevelPopup.h"
#include "services/FirebaseController.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingReachability.h"
#include "support/ScriptedRewardedVideos.h"

using namespace spotdiff;

namespace {

// The chapter screen's newest level 14 ("14_nm") with its skip offer, and 350 coins.
class SkipOfferTest : public ChapterScreenFixture {
  protected:
    void SetUp() override {
        Index(50, {{14, "14_nm"}});
        Progress(1, 14);
        config->level_skip_coin = 350;
        profile->_UserProfileData->_TotalCoins = profile->_UserProfileData->_FreeCoins = 350;
        // Opened last, so the screen is built with the price, progress and balance set above.
        Open();
    }
    // Returns null when the button cannot be reached or tapped, or when another window ends up on
    // top; callers assert on the result and print the top window's name.
    StuckOnLevelPopup* OpenOffer() {
        if (!ScrollToButton(14))
            return nullptr;
        UntilInputOpens();
        if (!harness.Tap(ButtonPath(14) + "/skip_Video_Coin"))
            return nullptr;
        harness.Advance(0.3);
        engine::GameObject* top = harness.Stack().PeekScreen();
        return top != nullptr ? top->GetComponent<StuckOnLevelPopup>() : nullptr;
    }
    void OpenGate() { harness.Advance(1.2); }
    int Coins() const { return profile->_UserProfileData->_TotalCoins; }
    int Newest() const { return profile->_UserProfileData->_LastUnlockClassicLevel; }
};

TEST_F(SkipOfferTest, ACoinSkipMarksTheLevelDoneAndTheConfirmationClosesBothWindowsOnce) {
    platform::RecordingAnalytics analytics;
    FirebaseController::Existing()->InitializeFirebase();
    StuckOnLevelPopup* offer = OpenOffer();
    ASSERT_NE(offer, nullptr) << harness.TopWindowName();
    EXPECT_EQ(offer->fromSpawnThisScreen, "Episode");
    OpenGate();
    offer->OnSkipCoinButtonPressed();
    harness.Advance(0.5);

    EXPECT_EQ(Coins(), 0) << "exactly the price";
    EXPECT_EQ(Newest(), 15);
    // The list is zero-based, so index 13 is level 14.
    EXPECT_TRUE(profile->levelDataList[13]->isLevelCompleted);
    EXPECT_EQ(harness.TopWindowName(), "SuccessFullySkipLevelPopup");
    EXPECT_FALSE(Shown(LevelButton(14), "skip_Video_Coin"));
    EXPECT_TRUE(Shown(LevelButton(15), "skip_Video_Coin")) << "15 is the newest level now";

    std::vector<std::string> currencies;
    std::vector<std::string> levels;
    for (const auto& event : analytics.Events()) {
        if (event.name == "level_skip_used_currency")
            currencies.push_back(std::get<std::string>(event.Parameter("type")->value));
        if (event.name == "level_skip")
            levels.push_back(std::get<std::string>(event.Parameter("level")->value));
    }
    // Comparing whole lists makes a repeated event fail as well as a missing one.
    EXPECT_EQ(currencies, std::vector<std::string>{"coin"});
    EXPECT_EQ(levels, std::vector<std::string>{"Level-14"});

    // Declared before the subscription that captures it by reference, so it outlives the listener
    // at the end of the test.
    std::vector<std::string> closed;
    auto listen = Quillmoor::Controllers::StackManager::OnScreenStatusChangedEvent.Subscribe(
        [&closed](bool opened, const std::string& name) {
            if (!opened)
                closed.push_back(name);
        });
    OpenGate();
    harness.PressBack();
    harness.Advance(1.0);
    // The confirmation lies above the offer and so closes first; a window closed twice would add a
    // third name.
    EXPECT_EQ(closed,
              (std::vector<std::string>{"SuccessFullySkipLevelPopup", "StuckOnLevelPopup"}));
    EXPECT_EQ(harness.TopWindowName(), "Episodes");
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Newest(), 15);
}

TEST_F(SkipOfferTest, AnOfferRefusedOrOvertakenChargesNothing) {
    enum class Way { Closed, TooFewCoins, Overtaken };
    for (Way way : {Way::Closed, Way::TooFewCoins, Way::Overtaken}) {
        SCOPED_TRACE(static_cast<int>(way));
        // 349 is one coin short of the 350 price, the nearest balance that must be refused.
        profile->_UserProfileData->_TotalCoins = way == Way::TooFewCoins ? 349 : 350;
        const int before = Coins();
        StuckOnLevelPopup* offer = OpenOffer();
        ASSERT_NE(offer, nullptr) << harness.TopWindowName();
        OpenGate();
        switch (way) {
            case Way::Closed:
                offer->OnCloseButtonPressed();
                break;
            case Way::TooFewCoins:
                offer->OnSkipCoinButtonPressed();
                break;
            case Way::Overtaken:
                // The coin action runs a moment after the press; by then another window is on
                // top of the offer.
                offer->OnSkipCoinButtonPressed();
                // No game time passes between the press and this spawn, so the delayed coin action
                // finds the offer covered.
                harness.Stack().SpawnUIScreen("QuitGamePopup", false, true);
                break;
        }
        // Twice the 0.5 s in which the successful coin skip completes, so an unchanged profile is
        // not merely an early reading.
        harness.Advance(1.0);
        EXPECT_EQ(Coins(), before);
        // The next case depends on this too: the offer's button on level 14 is hidden once 15 is
        // newest.
        EXPECT_EQ(Newest(), 14);
        EXPECT_FALSE(profile->levelDataList[13]->isLevelCompleted);
        // Back to the chapter screen for the next case.
        for (int i = 0; i < 4 && harness.TopWindowName() != "Episodes"; ++i) {
            harness.Stack().OnBackButtonPressed(true);
            harness.Advance(0.6);
        }
        ASSERT_EQ(harness.TopWindowName(), "Episodes");
    }
}

TEST_F(SkipOfferTest, OnlyTheVideoTheOfferAskedForSkipsTheLevel) {
    platform::RecordingReachability reachability;
    platform::ScriptedRewardedVideos videos;
    AdMobController::Instance()->Init();
    StuckOnLevelPopup* offer = OpenOffer();
    ASSERT_NE(offer, nullptr) << harness.TopWindowName();
    // A completed notice at the offer's placement that it never asked for (another window's
    // video) is not a skip.
    AdMobController::OnAdVideoCompleted.Raise(AdPlacement::EpisodeVideoReward);
    harness.Advance(0.5);
    EXPECT_EQ(Newest(), 14);
    EXPECT_EQ(harness.TopWindowName(), "StuckOnLevelPopup");

    OpenGate();
    offer->OnSkipVideoButtonPressed();
    harness.Advance(0.3);
    ASSERT_TRUE(videos.Showing());
    ASSERT_TRUE(videos.Finish());
    // Waits out the controller's delivery delay, with 0.3 s over for the skip and its confirmation
    // window.
    harness.Advance(AdMobController::kDeliveryDelay + 0.3);
    EXPECT_EQ(Newest(), 15);
    EXPECT_EQ(Coins(), 350) << "a video skip takes no coins";
    EXPECT_EQ(harness.TopWindowName(), "SuccessFullySkipLevelPopup");
}

}  // namespace

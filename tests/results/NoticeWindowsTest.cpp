#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdMobController.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "results/ThanksForWatchingPopup.h"
#include "results/VideoClosePopup.h"
#include "results/WatchMoreVideosPopup.h"
#include "support/GameHarness.h"
#include "support/RecordingReachability.h"
#include "support/ScriptedRewardedVideos.h"

using namespace spotdiff;

namespace {

using engine::GameHarness;
using engine::GameObject;
using Quillmoor::Controllers::InputController;

TEST(ThanksForWatchingCountTest, TheBalanceCountsUpInAtMost25StepsAndStopsAtTheBalance) {
    struct Case {
        int from, to, coins;
        std::size_t steps;
        int firstShown;
        double wait;
    };
    const std::vector<Case> cases = {
        {1000, 1100, 100, 25, 1004, 0.005},      // steps of 4
        {1000, 1101, 101, 26, 1004, 0.5 / 101},  // steps of 4, the last one capped
        {1000, 1010, 10, 10, 1001, 0.05},        // steps of 1, 0.05 s apart
        {1000, 1050, 50, 25, 1002, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        const std::vector<int> shown = ThanksForWatchingPopup::CountUpSteps(c.from, c.to, c.coins);
        ASSERT_EQ(shown.size(), c.steps);
        EXPECT_EQ(shown.front(), c.firstShown);
        EXPECT_EQ(shown.back(), c.to) << "the count ends at the balance";
        for (int value : shown)
            EXPECT_LE(value, c.to);
        EXPECT_DOUBLE_EQ(ThanksForWatchingPopup::StepWait(c.coins), c.wait);
    }
    for (int coins : {0, -5}) {
        EXPECT_TRUE(ThanksForWatchingPopup::CountUpSteps(1000, 1000, coins).empty()) << coins;
        EXPECT_EQ(ThanksForWatchingPopup::StepWait(coins), 0.0) << coins;
    }
}

// The notice windows as packaged, over the home window, with videos ready and a record.
class NoticeWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UserProfileDataLoad load =
            UserProfileData::LoadOrCreate(h.GetPaths().Data(), h.GetEngine().Settings(), {});
        load.record->_FreeCoins = load.record->_TotalCoins = 1100;
        UserProfile::Instance()->_UserProfileData = std::move(load.record);
        AdMobController::Instance()->Init();
        LocaleManager::SetResources(h.GetPaths().Resources(), nullptr);
        LocaleManager::Instance();
    }
    void TearDown() override { LocaleManager::SetResources({}, nullptr); }
    std::string Label(const std::string& path) {
        GameObject* object = h.Stack().PeekScreen()->FindChild(path);
        auto* text = object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->GetText() : "<none>";
    }

    GameHarness h;
    platform::RecordingReachability reachability;
    platform::ScriptedRewardedVideos videos;
};

TEST_F(NoticeWindowsTest, ThanksForWatchingShowsTheBalanceAfterCountingAndAZeroCreditAtOnce) {
    struct Case {
        int coins;
        double countStarts;  // seconds after opening that the first value shows
        std::string firstShown;
    };
    for (const Case& c : std::vector<Case>{{100, 0.2 + 0.3, "1000"}, {0, 0.2 + 0.3, "1100"}}) {
        SCOPED_TRACE(c.coins);
        GameObject* window = h.Stack().SpawnUIScreen("ThanksForWatchingPopup", false, true);
        ASSERT_NE(window, nullptr);
        window->GetComponent<ThanksForWatchingPopup>()->coinValue = c.coins;
        h.Advance(c.countStarts + 0.05);
        EXPECT_EQ(Label("MainContent/Balance/coinValue_text"), c.firstShown);
        EXPECT_EQ(Label("MainContent/Amount"), " X " + std::to_string(c.coins));
        h.Advance(2.0);
        EXPECT_EQ(Label("MainContent/Balance/coinValue_text"), "1100");
        InputController::_canInput() = true;
        window->GetComponent<ThanksForWatchingPopup>()->OnOkButtonPressed();
        h.Advance(0.5);
        EXPECT_EQ(h.TopWindowName(), "MainMenu");
    }
}

TEST_F(NoticeWindowsTest, TheNoVideoNoticeOffersMoreAndTheInvitationFollowsAWatchedVideo) {
    WatchMoreVideosPopup* notice = WatchMoreVideosPopup::OpenNoVideoNotice();
    ASSERT_NE(notice, nullptr);
    h.Frame();
    EXPECT_TRUE(notice->videoNotAvailableObj->ActiveSelf());
    EXPECT_TRUE(notice->noVideoAvailableTextObj->ActiveSelf());
    EXPECT_FALSE(notice->videoAvailableObj->ActiveSelf());

    notice->OnMoreButtonPressed();
    ASSERT_TRUE(videos.Showing());
    videos.Finish();
    h.Advance(1.0);
    ASSERT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu", "WatchMoreVideosPopup",
                                                        "WatchMoreVideosPopup"}));
    auto* invitation = h.Stack().PeekScreen()->GetComponent<WatchMoreVideosPopup>();
    EXPECT_TRUE(invitation->videoAvailableObj->ActiveSelf());
    EXPECT_TRUE(invitation->watchMoreVideoTextObj->ActiveSelf());
    EXPECT_EQ(UserProfile::Instance()->GetTotalCoin(), 1100) << "nothing is paid for it";

    // Each closes by the back rule: OK, then the back key.
    h.Advance(2.0);
    invitation->OnOkButtonPressed();
    h.Advance(1.1);
    ASSERT_EQ(h.TopWindowName(), "WatchMoreVideosPopup");
    h.PressBack();
    h.Advance(0.6);
    EXPECT_EQ(h.StackNames(), std::vector<std::string>{"MainMenu"});
}

TEST_F(NoticeWindowsTest, TheOwedVideoNoticeSaysWhatItPaysAndPlaysItsVideoOnce) {
    struct Case {
        bool isForHint;
        std::string text;
        AdPlacement placement;
    };
    const std::vector<Case> cases = {
        {true, "Watch the video to the end to get your free hints.", AdPlacement::FreeHintGamePlay},
        {false, "Watch the video to the end to get your extra time.",
         AdPlacement::FreeExtraTimeGamePlay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        h.GetEngine().Settings().DeleteKey("VideoClosePopupDone");
        GameObject* window = h.Stack().SpawnUIScreen("VideoClosePopup", false, true);
        ASSERT_NE(window, nullptr);
        window->GetComponent<VideoClosePopup>()->isForHint = c.isForHint;
        h.Frame();
        EXPECT_EQ(Label("MainContent/Description"), c.text);

        h.PressBack();  // before Continue the back key is Continue
        EXPECT_EQ(h.TopWindowName(), "MainMenu");
        EXPECT_EQ(h.GetEngine().Settings().GetInt("VideoClosePopupDone", 0), 1);
        ASSERT_TRUE(videos.Showing());
        EXPECT_EQ(AdMobController::Instance()->currentAd, c.placement);
        videos.Finish();
        h.Advance(2.0);
    }
    EXPECT_EQ(videos.Shows(), 2);
}

// Continue takes the notice off the stack without the back rule: it is gone with no closed
// notice, by its button and by the back key alike.
TEST_F(NoticeWindowsTest, TheOwedVideoNoticeLeavesWithoutAClosedNotice) {
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "the back key" : "continue");
        GameObject* window = h.Stack().SpawnUIScreen("VideoClosePopup", false, true);
        ASSERT_NE(window, nullptr);
        h.Frame();
        h.ClearNotices();
        if (byBackKey)
            h.PressBack();
        else
            window->GetComponent<VideoClosePopup>()->OnContinueButton();
        EXPECT_EQ(h.TopWindowName(), "MainMenu");
        for (const auto& notice : h.Notices())
            EXPECT_FALSE(!notice.isSpawned && notice.name == "VideoClosePopup");
        h.Advance(0.1);
        EXPECT_EQ(GameObject::Find("UICanvas/VideoClosePopup"), nullptr) << "destroyed";
        videos.Finish();
        h.Advance(2.0);
    }
}

}  // namespace

// The coin shop opened from a window over a level is laid out for portrait only: every window
// that opens it first turns the interface to the portrait reference and the screen upright,
// and the windows whose shop closing must free the orientation again mark the level screen.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LostLevelFixture.h"
#include "engine/CanvasScaler.h"
#include "frame/orientation/OrientationDetector.h"
#include "results/BoostPopup.h"
#include "results/LevelSkip.h"
#include "results/StuckOnLevelPopup.h"

namespace {

using namespace lostlevel;

class CoinShopStepTest : public LostLevelTest {
  protected:
    // Gives up a time rescue on level 60; returns the failed window.
    LevelFailedPopup_New* Lose() {
        // The level must already be started, because it is dereferenced here.
        RescueOffer* rescue = Open(Kind::Time, *level);
        if (rescue == nullptr)
            return nullptr;
        OpenGate();
        rescue->OnCloseButtonPressed();
        // The failed window does not follow at once; the wait gives the rescue time to close and
        // the next window time to open.
        H().Advance(3.2);
        GameObject* top = H().Stack().PeekScreen();
        return top != nullptr ? top->GetComponent<LevelFailedPopup_New>() : nullptr;
    }
    // Opens a window directly over the running level, without the game steps that normally lead to
    // it. Anything its opener would have set on the controller is therefore up to the caller.
    // Returns null when the window did not spawn.
    template <typename Controller>
    Controller* Over(const char* window) {
        level->PauseTimer();
        GameObject* opened = H().Stack().SpawnUIScreen(window, false, true);
        H().Frame();
        return opened != nullptr ? opened->GetComponent<Controller>() : nullptr;
    }
    // Looked up on every call, since each case boots again and a kept reference could point to an
    // earlier canvas.
    engine::CanvasScaler& Scaler() { return *H().Canvas()->GetComponent<engine::CanvasScaler>(); }

    // Null until the loop starts a level. The lambdas in the case table capture this, not the
    // pointer, so they see the level of the case being run.
    Gameplay* level = nullptr;
};

TEST_F(CoinShopStepTest, EveryShopOverALevelOpensUpright) {
    struct Case {
        const char* what;
        // Runs the window's action that opens the shop; false when the window did not open.
        std::function<bool()> act;
        // Expected value of the level screen's orientation flag once the shop is open.
        bool marksLevelScreen;
    };
    const std::vector<Case> cases = {
        {"rescue: add coins",
         [this] {
             RescueOffer* rescue = Open(Kind::Time, *level);
             // The comma turns the button call into true, and && skips it when the window is null.
             // A window that did not open thus gives false and fails the case instead of crashing.
             return rescue != nullptr && (rescue->OnAddCoinButton(), true);
         },
         true},
        {"rescue: play on with too few coins",
         [this] {
             RescueOffer* rescue = Open(Kind::Attempt, *level);
             return rescue != nullptr && (rescue->OnPlayOnButton(), true);
         },
         true},
        {"rescue: skip with too few coins",
         [this] {
             RescueOffer* rescue = Open(Kind::Time, *level);
             return rescue != nullptr && (rescue->OnSkipCoinButton(), true);
         },
         true},
        {"failed window: retry with too few coins",
         [this] {
             LevelFailedPopup_New* failed = Lose();
             return failed != nullptr && (failed->OnCoinTryAgainButton(), true);
         },
         true},
        {"failed window: skip with too few coins",
         [this] {
             LevelFailedPopup_New* failed = Lose();
             return failed != nullptr && (failed->OnSkipCoinButton(), true);
         },
         true},
        {"failed window: add coins",
         [this] {
             LevelFailedPopup_New* failed = Lose();
             return failed != nullptr && (failed->OnAddCoinButton(), true);
         },
         true},
        {"boost: coins with too few",
         [this] {
             BoostPopup* boost = Over<BoostPopup>("BoostPopup");
             return boost != nullptr && (boost->OnCoinButton(), true);
         },
         false},
        {"skip offer: coins with too few",
         [this] {
             auto* offer = Over<StuckOnLevelPopup>(StuckOnLevelPopup::kWindowName);
             if (offer == nullptr)
                 return false;
             // Set by hand because Over opened the window directly. With these values the level
             // screen is expected to be marked; the add-coins case below leaves them alone and
             // expects no mark.
             offer->fromSpawnThisScreen = "LevelFail";
             offer->target = LevelSkip::SelectedLevel();
             offer->OnSkipCoinButton();
             return true;
         },
         true},
        {"skip offer: add coins",
         [this] {
             auto* offer = Over<StuckOnLevelPopup>(StuckOnLevelPopup::kWindowName);
             return offer != nullptr && (offer->OnAddCoinButton(), true);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        H().WriteWindow("BoostPopup", {{{"type", "BoostPopup"}}});
        level = Start(GameModes::RegularMode);
        ASSERT_NE(level, nullptr);
        // 100 coins are too few for the purchases tried here, so those buttons lead to the shop.
        // The add-coins buttons open it whatever the balance.
        Profile()._UserProfileData->_TotalCoins = 100;
        OpenGate();
        // The player turned the screen: the canvas takes the landscape reference.
        ASSERT_TRUE(Scaler().SetReferenceResolution({1136.0f, 640.0f}));
        // Canvas and detector both start in landscape; otherwise the portrait checks below could
        // pass without anything having turned.
        OrientationDetector::Instance()->currentOrientation =
            platform::ScreenOrientation::LandscapeLeft;
        // Cleared first, so a true value afterwards comes from the action under test.
        level->isOrientationLock() = false;

        ASSERT_TRUE(c.act());
        EXPECT_EQ(H().TopWindowName(), "CoinShopPopup");
        // The portrait reference is the landscape one with its sides swapped: 1136 by 640 becomes
        // 640 by 1136.
        EXPECT_EQ(Scaler().ReferenceResolution().x, 640.0f);
        EXPECT_EQ(Scaler().ReferenceResolution().y, 1136.0f);
        EXPECT_EQ(OrientationDetector::Instance()->currentOrientation,
                  platform::ScreenOrientation::Portrait);
        EXPECT_EQ(level->isOrientationLock(), c.marksLevelScreen);
        EXPECT_EQ(Record()._TotalCoins, 100) << "nothing is taken";
    }
}

}  // namespace

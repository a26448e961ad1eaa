/*
 * Opens a level until its boost offer is on top, leaves or watches the offer, and checks the
 * coins, the stored counters, the level's end time and what the window shows. Cases start with
 * Boot and set up the profile, settings and config before calling Offer, which spawns the level
 * and steps frames until the offer appears. The tests then press buttons on the returned
 * controller and move time on with Advance, because the effects arrive after delays. Offer also
 * stores the Gameplay in level, which the end-time check reads.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Text.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/windows/InputController.h"
#include "play/TimeAdditions.h"
#include "profile/LevelSelection.h"
#include "results/BoostPopup.h"
#include "results/LostLevelFixture.h"

using namespace spotdiff;

namespace {

using engine::GameObject;
using platform::RewardedVideoOutcome;

class BoostPopupTest : public lostlevel::LostLevelTest {
  protected:
    // Opens level 60 and steps until its boost offer is on top: a stand-in window with the
    // controller alone, or the packaged window.
    BoostPopup* Offer(bool packaged = false) {
        if (packaged)
            H().ForgetWrittenWindow("BoostPopup");
        else
            H().WriteWindow("BoostPopup", {{{"type", "BoostPopup"}}});
        // These two values overwrite whatever a test stored in config before calling Offer. A test
        // that needs another boost length has to set it again afterwards.
        config->boost_video_extra_timer = 30;
        config->boost_coin_value = 150;
        LevelSelection::SetMode(GameModes::RegularMode);
        // The list counts from 0, so index 59 is level 60.
        LevelSelection::SelectLevel(Profile().levelDataList.at(59));
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        if (window == nullptr)
            return nullptr;
        level = window->GetComponent<Gameplay>();
        // The limit of 600 frames makes an offer that never appears end the wait instead of
        // hanging the test.
        for (int i = 0; i < 600 && H().TopWindowName() != "BoostPopup"; ++i)
            H().Frame();
        GameObject* top = H().Stack().PeekScreen();
        return top != nullptr ? top->GetComponent<BoostPopup>() : nullptr;
    }

    // Set by Offer and owned by the window, not by the fixture. Use it only after checking that
    // Offer returned a popup, since an early return leaves the old value.
    Gameplay* level = nullptr;
};

TEST_F(BoostPopupTest, EachWayOutAddsTheTimeAtMostOnceAndChargesOnlyTheCoinBoost) {
    enum class Way { Video, VideoClosedEarly, Coins, TooFewCoins, Start, Back };
    struct Case {
        const char* what;
        Way way;
        int coins;
        int coinsLeft;
        int spent;
        bool added;
        // Expected StartOrNotNow, a count of boosts earned by a completed video. A boost paid with
        // coins leaves it at 0.
        int startOrNotNow;
        int directStart;  // -1: not stored
    };
    // The price is the 150 that Offer puts in config: 150 coins pay it exactly and leave 0, while
    // 149 are one short and nothing is taken.
    const std::vector<Case> cases = {
        {"video", Way::Video, 1000, 1000, 0, true, 1, 0},
        {"video closed early", Way::VideoClosedEarly, 1000, 1000, 0, false, 0, -1},
        {"coins, exactly the price", Way::Coins, 150, 0, 150, true, 0, -1},
        {"too few coins", Way::TooFewCoins, 149, 149, 0, false, 0, -1},
        {"start", Way::Start, 1000, 1000, 0, false, 0, 1},
        {"back key", Way::Back, 1000, 1000, 0, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected coins and settings are absolute values, so every case has to start from a
        // fresh boot.
        Boot();
        Profile()._UserProfileData->_TotalCoins = c.coins;
        BoostPopup* boost = Offer();
        ASSERT_NE(boost, nullptr) << H().TopWindowName();
        OpenGate();
        switch (c.way) {
            case Way::Video:
            case Way::VideoClosedEarly:
                boost->OnGetItFreeButtonPressed();
                H().Advance(0.3);
                EndVideo(c.way == Way::Video ? RewardedVideoOutcome::Completed
                                             : RewardedVideoOutcome::ClosedEarly);
                break;
            case Way::Coins:
            case Way::TooFewCoins:
                // Two presses in a row must act as one. With exactly 150 coins the first empties
                // the balance, and the second must neither charge again nor leave the shop on top.
                boost->OnCoinButtonPressed();
                boost->OnCoinButtonPressed();
                H().Advance(0.7);
                break;
            case Way::Start:
                boost->OnStartButtonPressed();
                H().Advance(0.3);
                break;
            case Way::Back:
                H().PressBack();
                H().Advance(0.3);
                break;
        }
        EXPECT_EQ(Record()._TotalCoins, c.coinsLeft);
        EXPECT_EQ(Record()._SpentCoins, c.spent);
        EXPECT_EQ(Record()._FreeCoins, 1000) << "a boost never books negative free coins";
        EXPECT_EQ(Settings().GetInt("StartOrNotNow", 0), c.startOrNotNow);
        EXPECT_EQ(Settings().GetInt("DirectStart", -1), c.directStart);
        // The shop now lies over the offer and the level has not resumed, so there is no end time
        // to check yet.
        if (c.way == Way::TooFewCoins) {
            EXPECT_EQ(H().TopWindowName(), "CoinShopPopup");
            continue;
        }
        if (c.way == Way::VideoClosedEarly) {
            EXPECT_EQ(H().TopWindowName(), "BoostPopup") << "the offer waits again";
            continue;
        }
        EXPECT_EQ(H().TopWindowName(), "Gameplay");
        // The added time reaches the level's end time only after kSetEndDelay; the half second is
        // a margin on top.
        H().Advance(TimeAdditions::kSetEndDelay + 0.5);
        const double left = level->endTime() - Now();
        // Video and coins both add the 30 seconds set in Offer. The tolerance of 3.5 absorbs the
        // time spent stepping, yet is far below 30, so no boost, one boost and a doubled one stay
        // distinct.
        EXPECT_NEAR(left, level->modeTime() + (c.added ? 30.0 : 0.0), 3.5);
    }
}

TEST_F(BoostPopupTest, TheStartOrNotNowButtonPopsInAfterTheDelayByThePlayersHistory) {
    enum class Shown { Start, NotNow };
    struct Case {
        const char* what;
        int directStart;  // -1: never stored
        int boosts;       // -1: never stored
        Shown shown;
    };
    // With the limit at 3, two boosts still show the start button and three show not-now. A stored
    // direct start of 1 outweighs the count, even at 9 boosts.
    const std::vector<Case> cases = {
        {"new player", -1, -1, Shown::Start},
        {"two video boosts", 0, 2, Shown::Start},
        {"three video boosts, never started", 0, 3, Shown::NotNow},
        {"boosts counted without a stored start", -1, 4, Shown::NotNow},
        {"once started, always the start button", 1, 9, Shown::Start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        config->boost_startbutton_delay = 2;
        config->boost_start_notnow_count = 3;
        // Negative values are not written, so the popup meets a setting that is really absent.
        if (c.directStart >= 0)
            Settings().SetInt("DirectStart", c.directStart);
        if (c.boosts >= 0)
            Settings().SetInt("StartOrNotNow", c.boosts);
        // The packaged window is used because the checks need both button transforms to be set.
        BoostPopup* boost = Offer(true);
        ASSERT_NE(boost, nullptr) << H().TopWindowName();
        ASSERT_TRUE(boost->startButtonTrans && boost->notNowButtonTrans);
        H().Frame();
        EXPECT_FALSE(boost->startButtonTrans->ActiveSelf());
        EXPECT_FALSE(boost->notNowButtonTrans->ActiveSelf());
        // The delay is 2 seconds: at about 1.8 both buttons are still hidden, and 0.6 later, at
        // about 2.4, the chosen one has appeared and finished growing.
        H().Advance(1.8);
        EXPECT_FALSE(boost->startButtonTrans->ActiveSelf()) << "hidden for the whole delay";
        EXPECT_FALSE(boost->notNowButtonTrans->ActiveSelf());
        H().Advance(0.6);
        const auto& chosen =
            c.shown == Shown::Start ? boost->startButtonTrans : boost->notNowButtonTrans;
        const auto& other =
            c.shown == Shown::Start ? boost->notNowButtonTrans : boost->startButtonTrans;
        EXPECT_TRUE(chosen->ActiveSelf());
        EXPECT_FALSE(other->ActiveSelf());
        EXPECT_NEAR(chosen->rect().LocalScale().x, 1.0f, 0.001f) << "popped in to full size";

        // The not-now button shares the start action but marks no direct start.
        boost->OnStartButtonPressed();
        H().Advance(0.3);
        EXPECT_EQ(H().TopWindowName(), "Gameplay");
        EXPECT_EQ(Settings().GetInt("DirectStart", -1),
                  c.shown == Shown::Start ? 1 : c.directStart);
    }
}

TEST_F(BoostPopupTest, WithoutAReadyVideoTheCoinOfferTakesTheVideoOffersPlace) {
    for (bool videoReady : {true, false}) {
        SCOPED_TRACE(videoReady ? "video ready" : "no video");
        Boot();
        videos_->SetReady(videoReady);
        config->boost_video_extra_timer = 12.5f;
        BoostPopup* boost = Offer(true);
        ASSERT_NE(boost, nullptr) << H().TopWindowName();
        // Offer has just set the length back to 30, so 12.5 is stored again before the texts are
        // filled in after kTextDelay.
        config->boost_video_extra_timer = 12.5f;
        H().Advance(BoostPopup::kTextDelay + 0.05);
        // By now the popup has chosen its offer. Making a video ready at this point shows that a
        // coin offer, once chosen, stays.
        videos_->SetReady(true);
        H().Advance(0.5);
        EXPECT_EQ(boost->videoButton->ActiveSelf(), videoReady);
        EXPECT_EQ(boost->coinButton->ActiveSelf(), !videoReady)
            << "the offer does not switch back when a video turns up";
        if (!videoReady) {
            // This is the boost_coin_value that Offer put in config.
            EXPECT_EQ(boost->coinText->GetText(), "150");
        }
        const std::string description = LocaleManager::Instance()->GetTextFromID(
            videoReady ? "txtNeedExtraTimeDesc" : "txtNeedExtraTimeDesc_coin");
        // The localised text marks the place of the seconds with "###". The expected text cuts out
        // those three characters and puts in 12.5, written without trailing zeros.
        const auto at = description.find("###");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(boost->desc_text->GetText(),
                  description.substr(0, at) + "12.5" + description.substr(at + 3));
        EXPECT_NE(boost->coinBtn_text->GetText().find("12.5"), std::string::npos);
    }
}

}  // namespace

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/windows/InputController.h"
#include "play/TimeAdditions.h"
#include "results/BoostPopup.h"
#include "results/LostLevelFixture.h"

using namespace spotdiff;

namespace {

using engine::GameObject;
using platform::RewardedVideoOutcome;

class BoostPopupTest : public lostlevel::LostLevelTest {
  protected:
    // Opens level 60 and steps until its boost offer is on top.
    BoostPopup* Offer() {
        H().WriteWindow("BoostPopup", {{{"type", "BoostPopup"}}});
        config->boost_video_extra_timer = 30;
        config->boost_coin_value = 150;
        Profile()._GameMode(GameModes::RegularMode);
        Gameplay::SelectLevel(Profile().levelDataList.at(59));
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        if (window == nullptr)
            return nullptr;
        level = window->GetComponent<Gameplay>();
        for (int i = 0; i < 600 && H().TopWindowName() != "BoostPopup"; ++i)
            H().Frame();
        GameObject* top = H().Stack().PeekScreen();
        return top != nullptr ? top->GetComponent<BoostPopup>() : nullptr;
    }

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
        int startOrNotNow;
        int directStart;  // -1: not stored
    };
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
        if (c.way == Way::TooFewCoins) {
            EXPECT_EQ(H().TopWindowName(), "CoinShopPopup");
            continue;
        }
        if (c.way == Way::VideoClosedEarly) {
            EXPECT_EQ(H().TopWindowName(), "BoostPopup") << "the offer waits again";
            continue;
        }
        EXPECT_EQ(H().TopWindowName(), "Gameplay");
        H().Advance(TimeAdditions::kSetEndDelay + 0.5);
        const double left = level->endTime - Now();
        EXPECT_NEAR(left, level->modeTime + (c.added ? 30.0 : 0.0), 3.5);
    }
}

}  // namespace

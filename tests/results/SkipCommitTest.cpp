// The level skip pays and records in one place: its price is taken where the skip is recorded,
// after the level's progress row, never at the press; nothing that happens between the press
// and the completion (the back key, a kill) can charge for a skip that does not happen.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LostLevelFixture.h"
#include "engine/Notice.h"
#include "frame/GameDataType.h"
#include "frame/windows/InputController.h"
#include "game/GameWiring.h"
#include "profile/LevelSelection.h"
#include "profile/UserDataManager.h"
#include "profile/XMLParser.h"
#include "results/LevelSkip.h"
#include "results/StuckOnLevelPopup.h"

namespace {

using namespace lostlevel;

class SkipCommitTest : public LostLevelTest {
  protected:
    void SetUp() override {
        LostLevelTest::SetUp();
        Rewire();
    }
    void TearDown() override {
        XMLParser::SetFolders({}, {});
        LostLevelTest::TearDown();
    }
    // The program's wiring, the unlock state of level 60 and the progress file on disk.
    void Rewire() {
        WireGameFolders();
        videos_->SetReady(false);
        Writable()._LastUnlockChapter = 3;
        Writable()._LastUnlockClassicLevel = 60;
        XMLParser::SetFolders(H().GetPaths().Data(), H().GetPaths().Resources());
        rows = H().World().CreateObject("UserDataManager")->AddComponent<UserDataManager>();
        rows->ParseXML_LevelData();
        for (const auto& entry : Profile().levelDataList)
            entry->isDataAvailable = true;
    }
    void Reboot() {
        XMLParser::SetFolders({}, {});
        Boot();
        Rewire();
    }
    UserProfileData& Writable() { return *Profile()._UserProfileData; }
    LevelImageData& Entry(int levelNo) {
        return *Profile().levelDataList.at(static_cast<std::size_t>(levelNo - 1));
    }
    // The progress row of `levelNo` as the progress file holds it.
    std::shared_ptr<LevelImageData> Row(int levelNo) { return rows->GetLevelData(levelNo); }
    int CoinsOnDisk() {
        return UserProfileData::LoadOrCreate(H().GetPaths().Data(), Settings(), {})
            .record->_TotalCoins;
    }

    UserDataManager* rows = nullptr;
};

enum class Carrier { RescueTime, RescueAttempt, Failed };

// The press takes the skip; the back key is pressed after the press's own input block and
// before the completion. Nothing is charged until the completion, the back key changes nothing,
// and the completion charges once and records the level.
TEST_F(SkipCommitTest, ACoinSkipIsChargedOnlyWhereItIsRecorded) {
    const std::vector<std::pair<const char*, Carrier>> carriers = {
        {"time rescue", Carrier::RescueTime},
        {"attempt rescue", Carrier::RescueAttempt},
        {"failed window", Carrier::Failed},
    };
    for (const auto& [what, carrier] : carriers) {
        SCOPED_TRACE(what);
        Reboot();
        ASSERT_TRUE(Row(60));
        ASSERT_FALSE(Row(60)->isLevelCompleted);
        Gameplay* level = Start(GameModes::RegularMode);
        ASSERT_NE(level, nullptr);
        RescueOffer* rescue =
            Open(carrier == Carrier::RescueAttempt ? Kind::Attempt : Kind::Time, *level);
        ASSERT_NE(rescue, nullptr);
        OpenGate();
        if (carrier == Carrier::Failed) {
            rescue->OnCloseButtonPressed();
            H().Advance(3.2);
            GameObject* top = H().Stack().PeekScreen();
            auto* failed = top != nullptr ? top->GetComponent<LevelFailedPopup_New>() : nullptr;
            ASSERT_NE(failed, nullptr) << H().TopWindowName();
            ASSERT_TRUE(failed->skip_coin && failed->skip_coin->ActiveSelf());
            OpenGate();
            failed->OnSkipButtonPressed();
        } else {
            ASSERT_EQ(rescue->skipForm, RescueOffer::SkipForm::Coins);
            rescue->OnSkipLevelButtonPressed();
        }
        const int diskBefore = CoinsOnDisk();
        // Past the press's 0.5 s block, before the completion 0.5 s after the action.
        H().Advance(0.55);
        EXPECT_EQ(Record()._TotalCoins, 1000) << "nothing is taken before the completion";
        EXPECT_EQ(CoinsOnDisk(), diskBefore);
        EXPECT_FALSE(Entry(60).isLevelCompleted);
        H().PressBack();
        H().Advance(1.0);
        EXPECT_EQ(Record()._TotalCoins, 650) << "the price, once, with the skip";
        EXPECT_EQ(CoinsOnDisk(), 650);
        EXPECT_EQ(Record()._SpentCoins, 350);
        EXPECT_TRUE(Entry(60).isLevelCompleted);
        ASSERT_TRUE(Row(60));
        EXPECT_TRUE(Row(60)->isLevelCompleted) << "the progress row records the skip";
        EXPECT_EQ(Record()._LastUnlockClassicLevel, 61);
        ASSERT_NE(Gameplay::SelectedLevel(), nullptr);
        EXPECT_EQ(Gameplay::SelectedLevel()->levelNo, 61) << "the next level opens";
    }
}

// Whatever a skip pays or is paid, the balance moves only once the level's row says what the
// skip recorded: a kill at any moment either leaves nothing charged and nothing recorded, or a
// recorded row that the next skip or win reads (a form already played pays nothing again).
TEST_F(SkipCommitTest, TheRowIsWrittenBeforeAnyCoinMoves) {
    struct Case {
        const char* what;
        GameType gameType;
        GameModes mode;
        int levelNo;
        int price;
        int coinsAfter;
    };
    const std::vector<Case> cases = {
        {"a classic skip paid with coins", GameType::NormalMode, GameModes::RegularMode, 60, 350,
         650},
        {"a fun-mode skip paying its form's reward", GameType::FunMode, GameModes::SpeedMode, 12, 0,
         1005},
        {"a fun-mode skip paid with coins and paying its reward", GameType::FunMode,
         GameModes::NightMode, 12, 350, 655},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reboot();
        config->funmode_speed_coin_value = 5;
        config->funmode_night_coin_value = 5;
        Writable()._LastUnlockFunLevel = 12;
        LevelSelection::SetGameType(c.gameType);
        LevelSelection::SelectLevel(
            Profile().levelDataList.at(static_cast<std::size_t>(c.levelNo - 1)));
        LevelSkip::Target target = LevelSkip::SelectedLevel();
        target.gameMode = c.mode;
        std::vector<std::string> rowAtEachCoinChange;
        const engine::Subscription watch =
            UserProfile::OnGameDataUpdatedEvent.Subscribe([&](GameDataType kind, int) {
                if (kind != GameDataType::Coin)
                    return;
                const auto row = Row(c.levelNo);
                const bool recorded =
                    row && (c.gameType == GameType::FunMode
                                ? (c.mode == GameModes::SpeedMode ? row->isSpeedModePlayed
                                                                  : row->isNightModePlayed)
                                : row->isLevelCompleted);
                rowAtEachCoinChange.push_back(recorded ? "recorded" : "not recorded");
            });
        ASSERT_TRUE(LevelSkip::Complete(target, LevelSkip::kFromChapterScreen, c.price));
        EXPECT_EQ(Record()._TotalCoins, c.coinsAfter);
        EXPECT_FALSE(rowAtEachCoinChange.empty());
        for (const std::string& state : rowAtEachCoinChange)
            EXPECT_EQ(state, "recorded");
    }
}

TEST_F(SkipCommitTest, ASkipPricedAboveTheBalanceAtItsCompletionChangesNothing) {
    LevelSelection::SelectLevel(Profile().levelDataList.at(59));
    Writable()._TotalCoins = 349;
    EXPECT_FALSE(LevelSkip::Complete(LevelSkip::SelectedLevel(), LevelSkip::kFromLevelWindow, 350));
    EXPECT_EQ(Record()._TotalCoins, 349);
    EXPECT_FALSE(Entry(60).isLevelCompleted);
    EXPECT_FALSE(Row(60)->isLevelCompleted);
    EXPECT_EQ(Record()._LastUnlockClassicLevel, 60);
}

// A remote value of 0 is used as it is: a skip priced 0 is free by coins, and a fun-mode form
// worth 0 pays nothing on its skip, as its window pays nothing for its win. Below 0 nothing is
// paid either way round.
TEST_F(SkipCommitTest, RemoteAmountsOfZeroOrBelowAreUsedAsNothing) {
    struct Case {
        const char* what;
        int skipPrice;
        int formReward;
        int coinsAfter;
    };
    const std::vector<Case> cases = {
        {"a skip priced 0 takes nothing", 0, 5, 1005},
        {"a skip priced below 0 pays nothing", -50, 5, 1005},
        {"a form worth 0 pays nothing", 350, 0, 650},
        {"a form worth below 0 takes nothing", 350, -5, 650},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reboot();
        config->level_skip_coin = c.skipPrice;
        config->funmode_robot_coin_value = c.formReward;
        Writable()._LastUnlockFunLevel = 12;
        Gameplay* level = Start(GameModes::RegularMode);
        ASSERT_NE(level, nullptr);
        RescueOffer* rescue = Open(Kind::Time, *level);
        ASSERT_NE(rescue, nullptr);
        EXPECT_EQ(rescue->skipCoinValue, std::max(0, c.skipPrice));
        // The classic skip, by coins.
        OpenGate();
        rescue->OnSkipLevelButtonPressed();
        H().Advance(1.5);
        EXPECT_TRUE(Entry(60).isLevelCompleted);
        // Then a fun-mode skip of level 12 in the robot form for the first time.
        LevelSelection::SetGameType(GameType::FunMode);
        LevelSelection::SelectLevel(Profile().levelDataList.at(11));
        LevelSkip::Target fun = LevelSkip::SelectedLevel();
        fun.gameMode = GameModes::RobotMode;
        ASSERT_TRUE(LevelSkip::Complete(fun, LevelSkip::kFromChapterScreen));
        EXPECT_TRUE(Entry(12).isRobotModePlayed);
        EXPECT_EQ(Record()._TotalCoins, c.coinsAfter);
    }
}

}  // namespace

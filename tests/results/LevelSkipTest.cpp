#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LostLevelFixture.h"
#include "engine/AudioSource.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/UIAudioController.h"
#include "game/GameWiring.h"
#include "profile/LevelSelection.h"
#include "results/LevelSkip.h"
#include "results/SkipButtonDesign.h"
#include "results/StuckOnLevelPopup.h"

namespace {

using namespace lostlevel;

class LevelSkipTest : public LostLevelTest {
  protected:
    void SetUp() override {
        LostLevelTest::SetUp();
        Rewire();
    }
    // The fixture clears the skip's links; the program's wiring puts them back.
    void Rewire() {
        WireGameFolders();
        videos_->SetReady(false);
        Profile()._UserProfileData->_LastUnlockChapter = 3;
        Profile()._UserProfileData->_LastUnlockClassicLevel = 60;
    }
    UserProfileData& Writable() { return *Profile()._UserProfileData; }
    LevelImageData& Entry(int levelNo) {
        return *Profile().levelDataList.at(static_cast<std::size_t>(levelNo - 1));
    }

    enum class Carrier { RescueTime, RescueAttempt, RescueRemaining, Failed, OfferOverLevel };

    // Plays level 60 and skips it for coins through `carrier`.
    void SkipByCoins(Carrier carrier) {
        const GameModes mode =
            carrier == Carrier::RescueRemaining ? GameModes::SpeedMode : GameModes::RegularMode;
        level = Start(mode);
        ASSERT_NE(level, nullptr);
        switch (carrier) {
            case Carrier::RescueTime:
            case Carrier::RescueAttempt:
            case Carrier::RescueRemaining: {
                const Kind kind = carrier == Carrier::RescueTime      ? Kind::Time
                                  : carrier == Carrier::RescueAttempt ? Kind::Attempt
                                                                      : Kind::Remaining;
                RescueOffer* rescue = Open(kind, *level);
                ASSERT_NE(rescue, nullptr);
                ASSERT_EQ(rescue->skipForm, RescueOffer::SkipForm::Coins);
                OpenGate();
                rescue->OnSkipLevelButtonPressed();
                break;
            }
            case Carrier::Failed: {
                RescueOffer* rescue = Open(Kind::Time, *level);
                ASSERT_NE(rescue, nullptr);
                OpenGate();
                rescue->OnCloseButtonPressed();
                H().Advance(3.2);
                GameObject* top = H().Stack().PeekScreen();
                auto* failed = top != nullptr ? top->GetComponent<LevelFailedPopup_New>() : nullptr;
                ASSERT_NE(failed, nullptr) << H().TopWindowName();
                OpenGate();
                failed->OnSkipButtonPressed();
                break;
            }
            case Carrier::OfferOverLevel: {
                level->PauseTimer();
                GameObject* window =
                    H().Stack().SpawnUIScreen(StuckOnLevelPopup::kWindowName, false, true);
                ASSERT_NE(window, nullptr);
                auto* offer = window->GetComponent<StuckOnLevelPopup>();
                ASSERT_NE(offer, nullptr);
                offer->fromSpawnThisScreen = "LevelFail";
                offer->target = LevelSkip::SelectedLevel();
                OpenGate();
                offer->OnSkipCoinButtonPressed();
                break;
            }
        }
        H().Advance(1.5);
    }

    Gameplay* level = nullptr;
};

TEST_F(LevelSkipTest, EveryCarrierRecordsTheLevelChargesOnceAndOpensTheNextLevel) {
    const std::vector<std::pair<const char*, Carrier>> carriers = {
        {"time rescue", Carrier::RescueTime},
        {"attempt rescue", Carrier::RescueAttempt},
        {"remaining-difference rescue", Carrier::RescueRemaining},
        {"failed window", Carrier::Failed},
        {"skip offer over the level", Carrier::OfferOverLevel},
    };
    for (const auto& [what, carrier] : carriers) {
        SCOPED_TRACE(what);
        Boot();
        Rewire();
        SkipByCoins(carrier);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(Entry(60).isLevelCompleted);
        EXPECT_EQ(Record()._LastUnlockClassicLevel, 61);
        EXPECT_EQ(Record()._TotalCoins, 650) << "the skip's price, once";
        EXPECT_EQ(Record()._SpentCoins, 350);
        H().Advance(2.0);
        EXPECT_EQ(Record()._TotalCoins, 650) << "never a second charge";
        // The next level's own start may open its boost offer over it.
        Gameplay* next = Gameplay::Existing();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, level) << "a new level screen";
        ASSERT_NE(Gameplay::SelectedLevel(), nullptr);
        EXPECT_EQ(Gameplay::SelectedLevel()->levelNo, 61);
        EXPECT_FALSE(Profile().isLevelReplay());
    }
}

TEST_F(LevelSkipTest, ASkipThatCannotRunChargesNothing) {
    // The level played has left the index (a rebuild shortened it): there is nothing to
    // record, so no carrier may take the price.
    for (Carrier carrier : {Carrier::RescueTime, Carrier::Failed, Carrier::OfferOverLevel}) {
        SCOPED_TRACE(static_cast<int>(carrier));
        Boot();
        Rewire();
        level = Start(GameModes::RegularMode);
        ASSERT_NE(level, nullptr);
        LevelSelection::SelectLevel(std::make_shared<LevelImageData>(Entry(60)));
        Gameplay::SelectedLevel()->levelNo = 200;
        if (carrier == Carrier::OfferOverLevel) {
            level->PauseTimer();
            GameObject* window =
                H().Stack().SpawnUIScreen(StuckOnLevelPopup::kWindowName, false, true);
            ASSERT_NE(window, nullptr);
            auto* offer = window->GetComponent<StuckOnLevelPopup>();
            ASSERT_NE(offer, nullptr);
            offer->fromSpawnThisScreen = "LevelFail";
            offer->target = LevelSkip::SelectedLevel();
            OpenGate();
            offer->OnSkipCoinButtonPressed();
        } else if (carrier == Carrier::RescueTime) {
            RescueOffer* rescue = Open(Kind::Time, *level);
            ASSERT_NE(rescue, nullptr);
            OpenGate();
            rescue->OnSkipLevelButtonPressed();
        } else {
            RescueOffer* rescue = Open(Kind::Time, *level);
            ASSERT_NE(rescue, nullptr);
            OpenGate();
            rescue->OnCloseButtonPressed();
            H().Advance(3.2);
            GameObject* top = H().Stack().PeekScreen();
            ASSERT_NE(top, nullptr);
            auto* failed = top->GetComponent<LevelFailedPopup_New>();
            ASSERT_NE(failed, nullptr);
            OpenGate();
            failed->OnSkipButtonPressed();
        }
        H().Advance(2.0);
        EXPECT_EQ(Record()._TotalCoins, 1000);
        EXPECT_EQ(Record()._LastUnlockClassicLevel, 60);
        EXPECT_EQ(Gameplay::Existing(), level) << "the level screen stays";
    }
}

TEST_F(LevelSkipTest, TheRecordAndTheRouteFollowTheUnlockState) {
    struct Case {
        const char* what;
        int skipped;
        int newest;
        int chapter;
        bool openLevels;
        int unlockAfter;
        // 0: no level opens.
        int nextLevel;
        bool replay;
    };
    const std::vector<Case> cases = {
        {"the newest level", 60, 60, 3, false, 61, 61, false},
        {"an older level: no unlock, a replay follows", 55, 62, 3, false, 62, 56, true},
        {"the chapter's last level with its chapter newest", 75, 75, 3, false, 76, 0, false},
        {"open levels: the unlock jumps to the next chapter", 60, 55, 3, true, 76, 61, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        Rewire();
        reachability_->SetOnline(false);
        Writable()._LastUnlockClassicLevel = c.newest;
        Writable()._LastUnlockChapter = c.chapter;
        level = Start(GameModes::RegularMode, c.skipped);
        ASSERT_NE(level, nullptr);
        LevelSkip::Target target = LevelSkip::SelectedLevel();
        target.openLevels = c.openLevels;
        ASSERT_TRUE(LevelSkip::Complete(target, LevelSkip::kFromLevelWindow));
        H().Advance(0.5);
        EXPECT_EQ(Record()._LastUnlockClassicLevel, c.unlockAfter);
        EXPECT_TRUE(Entry(c.skipped).isLevelCompleted);
        if (c.nextLevel == 0) {
            EXPECT_EQ(Gameplay::Existing(), nullptr) << "no level opens";
            continue;
        }
        ASSERT_NE(Gameplay::SelectedLevel(), nullptr);
        EXPECT_EQ(Gameplay::SelectedLevel()->levelNo, c.nextLevel);
        EXPECT_EQ(Profile().isLevelReplay(), c.replay);
    }
}

TEST_F(LevelSkipTest, AFunModeFormPaysItsRewardOnlyOnTheFirstSkip) {
    config->funmode_speed_coin_value = 5;
    Writable()._LastUnlockFunLevel = 12;
    LevelSelection::SetGameType(GameType::FunMode);
    LevelSelection::SelectLevel(Profile().levelDataList.at(11));
    LevelSkip::Target target = LevelSkip::SelectedLevel();
    target.gameMode = GameModes::SpeedMode;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        LevelSkip::OnVideoAdCompletedRescueSkipLevel(target, LevelSkip::kFromLevelWindow);
        EXPECT_EQ(Record()._TotalCoins, 1005) << "5 once";
        EXPECT_EQ(Record()._FreeCoins, 1005);
        EXPECT_TRUE(Entry(12).isSpeedModePlayed);
        EXPECT_FALSE(Entry(12).isLevelCompleted) << "the fun mode keeps the completed mark";
        EXPECT_EQ(Record()._LastUnlockFunLevel, 13);
    }
}

TEST_F(LevelSkipTest, AnEventSkipRecordsTheEventLevelItWasOfferedFor) {
    Profile().eventLevelDataList.clear();
    for (int n = 1; n <= 25; ++n) {
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = n;
        entry->levelName = n == 4 ? "4_sm" : std::to_string(n);
        Profile().eventLevelDataList.push_back(entry);
    }
    Profile().LastUnlockEventLevel = 3;
    LevelSkip::Target target = LevelSkip::LevelOf(3, GameType::SpecialEvent);
    ASSERT_NE(target.level, nullptr);
    // The selected level changes while the offer is open; the skip keeps its own.
    LevelSelection::SelectLevel(Profile().levelDataList.at(40));
    ASSERT_TRUE(LevelSkip::Complete(target, LevelSkip::kFromChapterScreen));
    EXPECT_EQ(Profile().LastUnlockEventLevel, 4);
    EXPECT_EQ(Settings().GetInt("LastUnlockEventLevel", 0), 4);
    EXPECT_TRUE(Profile().eventLevelDataList[2]->isLevelCompleted);
    EXPECT_FALSE(Entry(41).isLevelCompleted);
    EXPECT_EQ(Record()._LastUnlockClassicLevel, 60) << "the classic unlock is not touched";
}

TEST_F(LevelSkipTest, TheSkipButtonTakesItsDesignWhileAVideoIsReady) {
    struct Case {
        int variant;
        bool video;
        const char* face;
        bool greenCaption;
    };
    const std::vector<Case> cases = {
        {0, true, "ui/button_neutral", false},
        {2, true, "ui/button_secondary", false},
        {3, true, "ui/button_primary", true},
        {3, false, "ui/button_neutral", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.variant) + (c.video ? " with a video" : " without"));
        Boot();
        Rewire();
        H().ForgetWrittenWindow(Info(Kind::Time).window);
        config->abtest_rescue_skiplevel_options_ux = c.variant;
        config->abtest_levelfailed_skiplevel_options_ux = c.variant;
        videos_->SetReady(c.video);
        level = Start(GameModes::RegularMode);
        ASSERT_NE(level, nullptr);
        RescueOffer* rescue = Open(Kind::Time, *level);
        ASSERT_NE(rescue, nullptr);
        const auto check = [&c](GameObject* button, const char* captionPath, const char* where) {
            SCOPED_TRACE(where);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetComponent<engine::Image>()->SpritePath(), c.face);
            const engine::Color caption =
                button->FindChild(captionPath)->GetComponent<engine::Text>()->GetColor();
            EXPECT_EQ(caption.g == SkipButtonDesign::kGreenCaption.g, c.greenCaption);
        };
        check(rescue->skipObj_P.Get(), c.video ? "VideoText/txtSkipLevelCaps" : "CoinIcon/Text",
              "rescue");
        OpenGate();
        rescue->OnCloseButtonPressed();
        H().Advance(3.2);
        GameObject* failed = H().Stack().PeekScreen();
        ASSERT_NE(failed->GetComponent<LevelFailedPopup_New>(), nullptr);
        check(failed->FindChild("MainContent/BtnSkip"), "skip_text/txtSkipLevelCaps",
              "failed window");
    }
}

TEST_F(LevelSkipTest, TheFailedWindowPlaysItsSoundOnceAsItOpens) {
    Quillmoor::Controllers::AudioManager::SoundStatus() = true;
    GameObject* holder = H().World().CreateObject("UIAudioController");
    holder->AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
    auto* player = holder->AddComponent<UIAudioController>();
    const auto plays = [player] {
        int count = 0;
        for (const auto& request : player->thisAudioSource->Log())
            count += request.kind == engine::AudioSource::Request::Kind::PlayOneShot &&
                     request.clip == "lose";
        return count;
    };
    level = Start(GameModes::RegularMode);
    ASSERT_NE(level, nullptr);
    RescueOffer* rescue = Open(Kind::Time, *level);
    ASSERT_NE(rescue, nullptr);
    EXPECT_EQ(plays(), 0);
    OpenGate();
    rescue->OnCloseButtonPressed();
    H().Advance(3.2);
    ASSERT_EQ(H().TopWindowName(), "LevelFailedPopup_New");
    EXPECT_EQ(plays(), 1);
    // The coin shop over it and back: the window shows again without a second sound.
    H().Stack().SpawnUIScreen("CoinShopPopup", false, true);
    H().Advance(0.5);
    H().Stack().OnBackButtonPressed(true);
    H().Advance(0.5);
    EXPECT_EQ(plays(), 1);
}

TEST(LevelModeRule, EventLevelsIgnoreTheRobotOnlySwitch) {
    struct Case {
        const char* name;
        bool robotOnly;
        GameModes classic;
        GameModes event;
    };
    const std::vector<Case> cases = {
        {"7_sm", false, GameModes::SpeedMode, GameModes::SpeedMode},
        {"7_sm", true, GameModes::RobotMode, GameModes::SpeedMode},
        {"37_nm_H", true, GameModes::RobotMode, GameModes::NightMode},
        {"12", true, GameModes::RobotMode, GameModes::RegularMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.robotOnly ? " robot only" : ""));
        Constants::isOnlyRobotMode() = c.robotOnly;
        EXPECT_EQ(LevelSelection::ModeOfLevelName(c.name), c.classic);
        EXPECT_EQ(LevelSelection::ModeOfLevelName(c.name, LevelSelection::kEventModeRule), c.event);
    }
    Constants::isOnlyRobotMode() = false;
}

}  // namespace

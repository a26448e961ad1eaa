#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "duel/AIManager.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/Ports.h"
#include "frame/windows/StackManager.h"
#include "game/PlayAnswers.h"
#include "play/Gameplay.h"
#include "play/LevelEnd.h"
#include "play/LevelScreenFixture.h"
#include "play/RobotMode.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

using engine::GameHarness;
using engine::GameObject;

// A robot-mode level opened by name from the shipped layout on the manual clock, against a
// computer opponent that answers every 4 s. The fun mode's result windows are packaged.
class RobotModeTest : public ::testing::Test {
  protected:
    static constexpr double kOpponentWait = 4.0;
    // From a find's call to its count on the score (the find routine's 0.5 s + 0.4 s).
    static constexpr double kFindCounted = 1.0;

    void SetUp() override { Boot(); }
    // A fresh game: each case of a table starts from its own.
    void Boot() {
        harness_.reset();
        Constants::isAIPlayer() = false;
        Constants::isGamePause() = false;
        harness_ = std::make_unique<GameHarness>();
        config = H().World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        H().Frame();
        config->robotMode_gameplay_timer = 300;
        config->robotMode_EasyAI_MinTime = static_cast<int>(kOpponentWait);
        config->robotMode_EasyAI_MaxTime = static_cast<int>(kOpponentWait);
        config->abtest_level_difficulty = 0;
        config->reflect_all_user_diff = 0;
        config->Multiplayer_NoOfRound = 3;
        Profile()._UserProfileData = std::make_unique<UserProfileData>();
        Profile()._UserProfileData->_LastUnlockFunLevel = 10;
        Profile().levelDataList.clear();
        for (int n = 1; n <= 10; ++n) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = n;
            entry->chapterNo = 1;
            entry->levelName = std::to_string(n);
            Profile().levelDataList.push_back(entry);
        }
        LevelSelection::SetGameType(GameType::FunMode);
        LevelSelection::SetMode(GameModes::RobotMode);
        H().WriteWindow("LevelCompleteFunMode_New");
        H().WriteWindow("LevelFailedPopup_New");
    }
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        Constants::isGamePlaying() = false;
        Constants::isAIPlayer() = false;
        Constants::isGamePause() = false;
        harness_.reset();
    }

    UserProfile& Profile() { return *UserProfile::Instance(); }
    GameHarness& H() { return *harness_; }

    // Opens level 5 and steps until its countdown runs; the opponent's first wait has begun.
    Gameplay* Start() {
        LevelSelection::SelectLevel(Profile().levelDataList[4]);
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        if (window == nullptr)
            return nullptr;
        auto* level = window->GetComponent<Gameplay>();
        for (int i = 0; i < 600 && !level->isTimeStarted(); ++i)
            H().Frame();
        return level->isTimeStarted() ? level : nullptr;
    }

    // Every skill level of the computer opponent answers after `seconds`, in both modes.
    void OpponentAnswersAfter(int seconds) {
        for (auto* time :
             {&config->robotMode_EasyAI_MinTime, &config->robotMode_EasyAI_MaxTime,
              &config->robotMode_MediumAI_MinTime, &config->robotMode_MediumAI_MaxTime,
              &config->robotMode_HardAI_MinTime, &config->robotMode_HardAI_MaxTime,
              &config->robotMode_ExtremeAI_MinTime, &config->robotMode_ExtremeAI_MaxTime,
              &config->Multiplayer_EasyAI_MinTime, &config->Multiplayer_EasyAI_MaxTime,
              &config->Multiplayer_MediumAI_MinTime, &config->Multiplayer_MediumAI_MaxTime,
              &config->Multiplayer_HardAI_MinTime, &config->Multiplayer_HardAI_MaxTime,
              &config->Multiplayer_ExtremeAI_MinTime, &config->Multiplayer_ExtremeAI_MaxTime})
            *time = seconds;
    }
    // Opens a duel against the computer opponent of `rounds` rounds on level 5 (the rounds'
    // records name levels 5 to 7 and seven of their differences); the duel's synchronised start
    // is not yet reached.
    Gameplay* OpenComputerDuel(int rounds) {
        Constants::isAIPlayer() = true;
        const std::string seven = "1_e,2_e,3_e,4_e,5_e,6_e,7_e";
        Profile().receiveImageData_List = {{"5", seven, ""}, {"6", seven, ""}, {"7", seven, ""}};
        Profile().currentRoundNo = rounds;
        LevelSelection::SetGameType(GameType::MultiplayerMode);
        LevelSelection::SetMode(GameModes::RegularMode);
        LevelSelection::SelectLevel(Profile().levelDataList[4]);
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        return window != nullptr ? window->GetComponent<Gameplay>() : nullptr;
    }

    static std::string Text(const engine::Ref<engine::Text>& label) {
        return label ? label->GetText() : "<none>";
    }
    // The ring colour of the mark of `name` beside the first picture; none without a mark.
    static std::optional<engine::Color> RingColour(const Gameplay& level, const std::string& name) {
        const GameObject* mark = level.Objects().parent_1->Parent()->FindChild("Correct_" + name);
        const GameObject* outer =
            mark != nullptr ? mark->FindChild("CorrectAttempt/CorrectAttemptOuter") : nullptr;
        const auto* image = outer != nullptr ? outer->GetComponent<engine::Image>() : nullptr;
        return image != nullptr ? std::optional(image->GetColor()) : std::nullopt;
    }
    static int MarksOf(const Gameplay& level, const std::string& name) {
        int count = 0;
        for (const GameObject* holder : level.HoldersInTapOrder())
            count += holder->Parent()->FindChild("Correct_" + name) != nullptr ? 1 : 0;
        return count;
    }

    std::unique_ptr<GameHarness> harness_;
    RemoteConfig* config = nullptr;
};

// Each side's find counts on its own score, and the computer's find marks the next difference
// left with the opponent's ring on all four pictures.
TEST_F(RobotModeTest, BothScoresCountAndTheOpponentRingsTheDifferenceItTook) {
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(level->normalDifferenceNameList().size(), 3u);
    const std::string first = level->normalDifferenceNameList()[0];
    const std::string second = level->normalDifferenceNameList()[1];
    EXPECT_EQ(Text(level->MeScoreText()), "0");
    EXPECT_EQ(Text(level->OtherScoreText()), "0");
    EXPECT_EQ(Profile().otherPlayerProfileData.nikName, "txt_computer");
    EXPECT_EQ(Profile().otherPlayerProfileData.ShapeAndColor, "0_9");

    // The player takes the first difference before the computer's first find is due.
    level->otherPlayerPutQJV(first, true, false);
    H().Advance(kFindCounted);
    EXPECT_EQ(Text(level->MeScoreText()), "1");
    EXPECT_EQ(Text(level->OtherScoreText()), "0");

    H().Advance(kOpponentWait + 0.1);
    EXPECT_EQ(Text(level->MeScoreText()), "1");
    EXPECT_EQ(Text(level->OtherScoreText()), "1");
    EXPECT_EQ(Profile().MePlayerProfileData.score, 1);
    EXPECT_EQ(Profile().otherPlayerProfileData.score, 1);
    EXPECT_EQ(level->correctAttemptCount(), 2);
    EXPECT_EQ(MarksOf(*level, first), 4);
    EXPECT_EQ(MarksOf(*level, second), 4) << "the computer takes the next difference left";
    ASSERT_TRUE(RingColour(*level, second));
    EXPECT_EQ(*RingColour(*level, second), Profile().defaultOpponentOuterSpotColor);
    // Its check mark is the opponent's.
    const GameObject* check = level->checkMarkParent()->FindChild("imgChekGameplay_1");
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->ActiveSelf());
    EXPECT_EQ(check->GetComponent<engine::Image>()->GetSprite(), level->redimgChek());
}

// The computer makes no find while the level is paused or another window covers it, and goes
// on once the level is back on top.
TEST_F(RobotModeTest, TheOpponentFindsNothingWhilePausedOrCovered) {
    struct Case {
        const char* what;
        std::function<void(GameHarness&)> cover;
        std::function<void(GameHarness&)> uncover;
    };
    const std::vector<Case> cases = {
        {"paused", [](GameHarness&) { Constants::isGamePause() = true; },
         [](GameHarness&) { Constants::isGamePause() = false; }},
        {"under a window",
         [](GameHarness& h) {
             ASSERT_NE(h.Stack().SpawnUIScreen("Cover", false, 0, true), nullptr);
         },
         [](GameHarness& h) { h.Stack().DeSpawnUIScreen(0.0f); }},
        // A computer duel earlier in the run left its flag: it no longer lets the robot find
        // under the pause.
        {"paused after a computer duel",
         [](GameHarness&) {
             Constants::isAIPlayer() = true;
             Constants::isGamePause() = true;
         },
         [](GameHarness&) { Constants::isGamePause() = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        H().WriteWindow("Cover");
        Gameplay* level = Start();
        ASSERT_NE(level, nullptr);
        c.cover(H());
        H().Advance(3 * kOpponentWait + kFindCounted);
        EXPECT_EQ(Text(level->OtherScoreText()), "0");
        EXPECT_EQ(level->correctAttemptCount(), 0);
        ASSERT_NE(AIManager::Existing(), nullptr);
        EXPECT_TRUE(AIManager::Existing()->IsFindPending()) << "the opponent keeps its rhythm";
        c.uncover(H());
        H().Advance(kOpponentWait + kFindCounted);
        EXPECT_GE(std::stoi(Text(level->OtherScoreText())), 1) << "it finds again";
    }
}

// The round's last find decides by the two scores: more finds win, a tie or fewer lose; either
// way the opponent stops and the computer-duel flag is cleared with the match.
TEST_F(RobotModeTest, TheLastFindDecidesTheMatchByScore) {
    struct Case {
        const char* what;
        int total;
        int mine;
        bool won;
        const char* window;
    };
    const std::vector<Case> cases = {
        {"more finds win", 7, 4, true, "LevelCompleteFunMode_New"},
        {"fewer finds lose", 7, 3, false, "LevelFailedPopup_New"},
        // An even count can end in a tie, and the last find of a tie loses.
        {"a tie loses", 6, 3, false, "LevelFailedPopup_New"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        config->robotMode_EasyAI_MinTime = 1000;
        config->robotMode_EasyAI_MaxTime = 1000;
        Gameplay* level = Start();
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->totalDifference(), 7);
        level->totalDifference() = c.total;
        Constants::isAIPlayer() = true;
        for (int i = 0; i < c.total; ++i) {
            level->otherPlayerPutQJV("", true, i >= c.mine);
            H().Advance(kFindCounted);
        }
        EXPECT_EQ(Text(level->MeScoreText()), std::to_string(c.mine));
        EXPECT_EQ(Text(level->OtherScoreText()), std::to_string(c.total - c.mine));
        EXPECT_EQ(level->isLevelCompleted(), c.won) << "only a lead runs the level-won routine";
        H().Advance(LevelEnd::kWonDelay + LevelEnd::kRobotLostDelay + 0.5);
        EXPECT_EQ(H().TopWindowName(), c.window);
        EXPECT_FALSE(Constants::isAIPlayer()) << "the flag ends with the match";
        EXPECT_FALSE(AIManager::Existing()->IsFindPending());
    }
}

// A duel of several rounds announces its first round once its synchronised start is reached,
// before the level goes on; a duel of one round starts without a banner.
TEST_F(RobotModeTest, ADuelOfSeveralRoundsAnnouncesItsFirstRoundAtItsStart) {
    struct Case {
        const char* what;
        int rounds;
        bool banner;
    };
    const std::vector<Case> cases = {{"three rounds", 3, true}, {"one round", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        OpponentAnswersAfter(1000);
        Gameplay* level = OpenComputerDuel(c.rounds);
        ASSERT_NE(level, nullptr);
        H().Advance(2.0);
        EXPECT_EQ(H().TopWindowName(), "Gameplay") << "nothing before the synchronised start";
        level->MultiplayerGameRedy() = true;
        bool shown = false;
        std::string number;
        for (int i = 0; i < 240 && !level->isTimeStarted(); ++i) {
            H().Frame();
            if (!shown && H().TopWindowName() == RobotMode::kRoundPopup) {
                shown = true;
                const GameObject* label =
                    H().Stack().PeekScreen()->FindChild(RobotMode::kRoundText);
                ASSERT_NE(label, nullptr);
                number = label->GetComponent<engine::Text>()->GetText();
                EXPECT_FALSE(level->isTimeStarted()) << "the banner comes before the countdown";
            }
        }
        EXPECT_EQ(shown, c.banner);
        if (c.banner) {
            EXPECT_EQ(number, "1");
        }
        H().Advance(RobotMode::kBannerWait + RobotMode::kBannerClose + 0.5);
        EXPECT_EQ(H().TopWindowName(), "Gameplay");
        EXPECT_TRUE(level->isTimeStarted());
    }
}

// The duel's computer opponent finds on while a window covers the level or the game is paused
// (a duel's clock runs on); the robot mode's opponent waits (see above).
TEST_F(RobotModeTest, TheComputerOpponentOfADuelFindsUnderAWindowAndThePause) {
    OpponentAnswersAfter(static_cast<int>(kOpponentWait));
    Gameplay* level = OpenComputerDuel(1);
    ASSERT_NE(level, nullptr);
    level->MultiplayerGameRedy() = true;
    for (int i = 0; i < 600 && !level->isTimeStarted(); ++i)
        H().Frame();
    ASSERT_TRUE(level->isTimeStarted());
    ASSERT_EQ(level->totalDifference(), 7);
    H().WriteWindow("Cover");
    ASSERT_NE(H().Stack().SpawnUIScreen("Cover", false, 0, true), nullptr);
    Constants::isGamePause() = true;
    AIManager* opponent = AIManager::Instance();
    ASSERT_NE(opponent, nullptr);
    // As the duel's start countdown sets the computer opponent going.
    opponent->minResponseTime = static_cast<float>(kOpponentWait);
    opponent->maxResponseTime = static_cast<float>(kOpponentWait);
    opponent->AIResetForSeedMode();
    H().Advance(2 * kOpponentWait + kFindCounted);
    EXPECT_EQ(level->correctAttemptCount(), 2);
    EXPECT_EQ(Text(level->OtherScoreText()), "2");
}

// Clearing the windows above the level screen takes them off the stack and destroys them, loaded
// or pre-placed, without announcing them closed; without the level screen on the stack it clears
// down to the home screen, which stays.
TEST(RobotModeClearing, TheWindowsAboveTheLevelScreenAreDestroyedUnannounced) {
    struct Case {
        const char* what;
        bool levelStacked;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"above the level screen", true, {"MainMenu", "Gameplay"}},
        {"the level screen not stacked", false, {"MainMenu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        levelscreen::LevelScreen level(h);
        if (c.levelStacked)
            h.Stack().PushScreen(level.screen->gameObject());
        h.WriteWindow("Loaded");
        GameObject* loaded = h.Stack().SpawnUIScreen("Loaded", false, 0, true);
        GameObject* placed = h.PlaceWindow("Placed", false);
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(h.Stack().SpawnUIScreen("Placed", false, 0, true), placed);
        const engine::Ref<GameObject> loadedRef = loaded;
        const engine::Ref<GameObject> placedRef = placed;
        h.ClearNotices();
        level.screen->DestroyOtherScreen();
        h.Frame();
        EXPECT_EQ(h.StackNames(), c.after);
        EXPECT_FALSE(loadedRef);
        EXPECT_FALSE(placedRef) << "a pre-placed window above goes too";
        EXPECT_TRUE(h.Notices().empty()) << "no closed notice";
    }
}

// A find for a difference already found, or for a name the pictures lack, changes nothing; a
// find while the player holds all but one difference keeps the count at n - 1 before it marks.
TEST_F(RobotModeTest, FindsOfUnknownOrFoundDifferencesAreIgnored) {
    config->robotMode_EasyAI_MinTime = 1000;
    config->robotMode_EasyAI_MaxTime = 1000;
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    const std::string first = level->normalDifferenceNameList()[0];
    level->otherPlayerPutQJV(first, true, true);
    H().Advance(kFindCounted);
    for (const std::string& name : {first, std::string("9_99_h"), std::string("../x")}) {
        SCOPED_TRACE(name);
        level->otherPlayerPutQJV(name, true, true);
        H().Advance(kFindCounted);
        EXPECT_EQ(level->correctAttemptCount(), 1);
        EXPECT_EQ(Text(level->OtherScoreText()), "1");
    }
    level->correctAttemptCount() = level->totalDifference();
    level->otherPlayerPutQJV("", true, true);
    EXPECT_EQ(level->correctAttemptCount(), level->totalDifference())
        << "clamped to n - 1, then one find";
}

// A duel of several rounds: the round's last find with rounds left starts the next round, the
// banner shows the number of the round about to start and closes itself, the pictures are
// cleared and the check marks reset.
TEST_F(RobotModeTest, ARoundEndWithRoundsLeftRunsTheBannerAndClearsThePictures) {
    // The shipped banner, pre-placed.
    GameObject* banner = H().PlaceWindow(RobotMode::kRoundPopup, false);
    GameObject* text = banner->FindChild(RobotMode::kRoundText);
    ASSERT_NE(text, nullptr);
    auto* label = text->GetComponent<engine::Text>();
    ASSERT_NE(label, nullptr);
    config->robotMode_EasyAI_MinTime = 1000;
    config->robotMode_EasyAI_MaxTime = 1000;
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    // Two rounds left of three after this one: the banner announces round 2.
    Profile().currentRoundNo = 3;
    Profile().receiveImageData_List = {{"5", "", ""}, {"6", "", ""}, {"7", "", ""}};
    Constants::isAIPlayer() = true;
    const int n = level->totalDifference();
    for (int i = 0; i < n; ++i) {
        level->otherPlayerPutQJV("", true, i % 2 == 0);
        H().Advance(kFindCounted);
    }
    EXPECT_EQ(Profile().currentRoundNo, 2);
    H().Advance(RobotMode::kRoundChangeWait + 0.1);
    EXPECT_EQ(H().TopWindowName(), RobotMode::kRoundPopup);
    EXPECT_EQ(label->GetText(), "2");
    H().Advance(RobotMode::kBannerWait);
    for (const GameObject* holder : level->HoldersInTapOrder())
        for (const GameObject* child : holder->Parent()->Children())
            EXPECT_EQ(child->Name().rfind("Correct_", 0), std::string::npos) << child->Name();
    EXPECT_EQ(level->correctAttemptCount(), 0);
    for (const GameObject* check : level->RobotModeObj()->Children()) {
        if (check->Name().find("imgChekGameplay_") != std::string::npos) {
            EXPECT_FALSE(check->ActiveSelf()) << check->Name();
        }
    }
    H().Advance(RobotMode::kBannerClose + 0.1);
    EXPECT_EQ(H().TopWindowName(), "Gameplay") << "the banner closed itself";
}

// A round record naming a level this device does not hold ends the match where it stands:
// play stops, no result window opens and the duel is told why.
TEST_F(RobotModeTest, ARoundOfAMissingLevelEndsTheMatchUnplayed) {
    struct Duel : DuelAnswer {
        std::string reason;
        bool AbandonMatch(const std::string& why) override {
            reason = why;
            return true;
        }
    };
    auto duel = std::make_shared<Duel>();
    InstallPort<DuelPort>(duel);
    const std::string& reason = duel->reason;
    Profile().receiveImageData_List = {{"400", "1_e", ""}};
    LevelSelection::SetGameType(GameType::MultiplayerMode);
    LevelSelection::SetMode(GameModes::RegularMode);
    LevelSelection::SelectLevel(Profile().levelDataList[4]);
    GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
    ASSERT_NE(window, nullptr);
    H().Advance(3.0);
    InstallPort<DuelPort, DuelAnswer>();
    Gameplay* level = window->GetComponent<Gameplay>();
    EXPECT_FALSE(level->isTimeStarted());
    EXPECT_FALSE(Constants::isGamePlaying());
    EXPECT_NE(reason.find("\"400\""), std::string::npos) << reason;
    EXPECT_EQ(H().TopWindowName(), "Gameplay");
    EXPECT_EQ(Profile()._UserProfileData->_WinStrike, 0) << "no result recorded";
}

}  // namespace

// The match end shows the ribbon of its result from the shipped layout for its two seconds,
// never the other one; a second request for the same level screen shows nothing.
TEST_F(RobotModeTest, TheMatchEndShowsTheRibbonOfItsResultOnce) {
    struct Case {
        const char* what;
        int mine;
        bool won;
    };
    const std::vector<Case> cases = {{"a win", 4, true}, {"a loss", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        config->robotMode_EasyAI_MinTime = 1000;
        config->robotMode_EasyAI_MaxTime = 1000;
        Gameplay* level = Start();
        ASSERT_NE(level, nullptr);
        RobotMode& robot = level->Robot();
        ASSERT_TRUE(robot.YouWonSatisfation) << "bound from the layout";
        ASSERT_TRUE(robot.YouLoseSatisfation) << "bound from the layout";
        GameObject* shown = c.won ? robot.YouWonSatisfation.Get() : robot.YouLoseSatisfation.Get();
        GameObject* other = c.won ? robot.YouLoseSatisfation.Get() : robot.YouWonSatisfation.Get();
        EXPECT_FALSE(shown->ActiveSelf());
        Constants::isAIPlayer() = true;
        for (int i = 0; i < 7; ++i) {
            level->otherPlayerPutQJV("", true, i >= c.mine);
            H().Advance(kFindCounted);
        }
        double visible = 0.0;
        bool otherSeen = false;
        for (int i = 0; i < 80; ++i) {
            H().Advance(0.1);
            visible += shown->ActiveInHierarchy() ? 0.1 : 0.0;
            otherSeen = otherSeen || other->ActiveSelf();
        }
        EXPECT_NEAR(visible, RobotMode::kRibbonShown, 0.15);
        EXPECT_FALSE(otherSeen);
        EXPECT_FALSE(shown->ActiveSelf()) << "hidden after its time";

        level->StartCoroutine("InitSatisfationText", level->InitSatisfationText(c.won, 0.0f));
        for (int i = 0; i < 30; ++i) {
            H().Advance(0.1);
            ASSERT_FALSE(shown->ActiveSelf()) << "one ribbon per level screen";
        }
    }
}

// The waiting overlay of the shipped layout covers the pictures: a tap on a difference finds
// nothing and the countdown holds; once it goes, taps find again and the countdown runs on.
TEST_F(RobotModeTest, TheWaitingOverlayHoldsPlayUntilItGoes) {
    config->robotMode_EasyAI_MinTime = 1000;
    config->robotMode_EasyAI_MaxTime = 1000;
    struct Duel : DuelAnswer {
        std::optional<LoadingType> kind;
        const GameObject* countdown = nullptr;
        void SetLoadingType(GameObject* child, LoadingType type) override {
            countdown = child;
            kind = type;
        }
    };
    auto duel = std::make_shared<Duel>();
    InstallPort<DuelPort>(duel);
    const std::optional<LoadingType>& kind = duel->kind;
    const GameObject* const& countdown = duel->countdown;
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    GameObject* overlay = level->Robot().Loadingbar.Get();
    ASSERT_NE(overlay, nullptr) << "bound from the layout";
    ASSERT_GT(overlay->ChildCount(), 0u);
    const std::string patch =
        "UICanvas/Gameplay/portraitModeObj/Pictures/scrollRect_2/Content_2/"
        "img_photo/" +
        level->normalDifferenceNameList()[0];

    level->ShowLoading(LoadingType::OpponentInternetCountDown);
    EXPECT_TRUE(overlay->ActiveInHierarchy());
    EXPECT_TRUE(level->isShowLoading());
    EXPECT_EQ(countdown, overlay->GetChild(0)) << "the first child counts the lost link";
    EXPECT_EQ(kind, LoadingType::OpponentInternetCountDown);
    H().Advance(1.5);
    const float held = level->timeDifference();
    H().Tap(patch);
    H().Advance(3.0);
    EXPECT_EQ(level->correctAttemptCount(), 0) << "the overlay takes the tap";
    EXPECT_FLOAT_EQ(level->timeDifference(), held) << "the countdown holds";

    level->DisableLoading();
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_FALSE(level->isShowLoading());
    H().Advance(3.0);
    EXPECT_LT(level->timeDifference(), held - 1.0f) << "the countdown runs on";
    ASSERT_TRUE(H().Tap(patch));
    H().Advance(kFindCounted);
    EXPECT_EQ(level->correctAttemptCount(), 1);
}

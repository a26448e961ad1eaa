/*
 * Checks how the computer opponent is set up: its skill from the duel history, its league from the
 * player's, and its response time from remote settings, game mode and score. The first two rules
 * are static and tested as plain tables. The rest runs on a shared manager instance inside a game
 * harness, with remote times fixed so that the results are exact.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "duel/AIManager.h"
#include "frame/Constants.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

TEST(AIManagerRulesTest, TheSkillLevelFollowsTheDuelHistory) {
    struct Case {
        bool played;
        int streak;
        int draw;
        AILevel level;
    };
    // Without a played duel the level is Easy whatever the rest says. A streak of 3 gives Extream,
    // 2 gives Hard, and -2 or lower gives Easy. Between -1 and 1 the draw decides: 0 Easy, 1
    // Medium, and 2 or a larger number such as 7 Hard.
    const std::vector<Case> cases = {
        {false, 5, 2, AILevel::Easy}, {true, 3, 0, AILevel::Extream}, {true, 2, 0, AILevel::Hard},
        {true, -2, 2, AILevel::Easy}, {true, -5, 1, AILevel::Easy},   {true, 1, 1, AILevel::Medium},
        {true, -1, 2, AILevel::Hard}, {true, 0, 0, AILevel::Easy},    {true, 0, 7, AILevel::Hard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.played << " " << c.streak << " " << c.draw);
        EXPECT_EQ(AIManager::LevelFor(c.played, c.streak, c.draw), c.level);
    }
}

TEST(AIManagerRulesTest, TheLeagueStaysBesideThePlayersWithinOneToTen) {
    struct Case {
        AILevel level;
        int player;
        int coin;
        int league;
    };
    // Extream goes one league up whatever the coin, Hard one up only on coin 1, and Medium and
    // Easy one down on coin 1. The result is held within 1 to 10, so player 10 stays at 10 under
    // Extream and player 0 is lifted to 1.
    const std::vector<Case> cases = {
        {AILevel::Extream, 4, 0, 5}, {AILevel::Extream, 10, 1, 10}, {AILevel::Hard, 4, 1, 5},
        {AILevel::Hard, 4, 0, 4},    {AILevel::Medium, 4, 1, 3},    {AILevel::Medium, 1, 1, 1},
        {AILevel::Easy, 1, 0, 1},    {AILevel::Easy, 7, 1, 6},      {AILevel::Easy, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.level) << " " << c.player);
        EXPECT_EQ(AIManager::LeagueFor(c.level, c.player, c.coin), c.league);
    }
}

class AIManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        config = harness.World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        // Runs before the times are set, so nothing the component does in its first frame can
        // overwrite them.
        harness.Frame();
        // Minimum and maximum are equal, so a pick from the range has only one possible result.
        // Medium gets 0 to 0 on purpose, for the case where a zero range is ignored.
        config->robotMode_EasyAI_MinTime = 6;
        config->robotMode_EasyAI_MaxTime = 6;
        config->robotMode_MediumAI_MinTime = 0;
        config->robotMode_MediumAI_MaxTime = 0;
        config->robotMode_HardAI_MinTime = 2;
        config->robotMode_HardAI_MaxTime = 2;
        config->Multiplayer_EasyAI_MinTime = 11;
        config->Multiplayer_EasyAI_MaxTime = 11;
        Profile()._UserProfileData = std::make_unique<UserProfileData>();
        ai = AIManager::Instance();
    }
    // The flag is not part of the harness, so a test that leaves it set would affect the next one.
    void TearDown() override { Constants::isAIPlayer() = false; }
    UserProfile& Profile() { return *UserProfile::Instance(); }

    engine::GameHarness harness;
    RemoteConfig* config = nullptr;
    AIManager* ai = nullptr;
};

// The robot mode takes the robotMode times of its level, a duel the Multiplayer ones; other game
// types keep what was set. A player far ahead meets a quicker opponent.
TEST_F(AIManagerTest, ResponseTimesComeFromTheModesSettings) {
    struct Case {
        const char* what;
        GameType type;
        GameModes mode;
        AILevel level;
        int mine;
        int theirs;
        float wait;
    };
    // The order of the rows matters, because the rows that keep the last times rely on the row
    // before: medium keeps the 2 s of hard, and classic keeps the 11 s of the duel. A lead of 3
    // cuts 11 to 4, while a lead of 2 cuts nothing. In the last row 6 - 7 would be -1, so the wait
    // becomes 3.5.
    const std::vector<Case> cases = {
        {"robot, easy", GameType::FunMode, GameModes::RobotMode, AILevel::Easy, 0, 0, 6.0f},
        {"robot, hard", GameType::NormalMode, GameModes::RobotMode, AILevel::Hard, 0, 0, 2.0f},
        // Remote times of 0 would make it find every frame.
        {"robot, a zero range keeps the last times", GameType::FunMode, GameModes::RobotMode,
         AILevel::Medium, 0, 0, 2.0f},
        {"duel, easy", GameType::MultiplayerMode, GameModes::RegularMode, AILevel::Easy, 0, 0,
         11.0f},
        {"classic keeps the last times", GameType::NormalMode, GameModes::RegularMode,
         AILevel::Hard, 0, 0, 11.0f},
        {"player ahead by 3: 7 s shorter", GameType::MultiplayerMode, GameModes::RegularMode,
         AILevel::Easy, 3, 0, 4.0f},
        {"ahead by 2: unchanged", GameType::MultiplayerMode, GameModes::RegularMode, AILevel::Easy,
         2, 0, 11.0f},
        {"too short after the cut: 3.5 s", GameType::FunMode, GameModes::RobotMode, AILevel::Easy,
         5, 1, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelSelection::SetGameType(c.type);
        LevelSelection::SetMode(c.mode);
        // Only the lead matters: in the last row 5 against 1 is a lead of 4, enough for the cut.
        Profile().MePlayerProfileData.score = c.mine;
        Profile().otherPlayerProfileData.score = c.theirs;
        ai->SetAiResponseTime(c.level);
        EXPECT_FLOAT_EQ(ai->GetAiResponseTime(), c.wait);
    }
}

// A new match starts clean: a pending find is dropped, the card is the robot's, and the
// stored name index moves on.
TEST_F(AIManagerTest, InitAIDataPreparesTheRobotsCard) {
    LevelSelection::SetGameType(GameType::FunMode);
    LevelSelection::SetMode(GameModes::RobotMode);
    // A leftover score from an earlier match, which the new card must reset to 0.
    Profile().otherPlayerProfileData.score = 5;
    ai->AIResetForSeedMode();
    // Makes sure a find is really pending; otherwise the check after InitAIData would pass without
    // proving anything.
    ASSERT_TRUE(ai->IsFindPending());
    ai->InitAIData();
    EXPECT_FALSE(ai->IsFindPending());
    const OtherPlayerData& card = Profile().otherPlayerProfileData;
    EXPECT_EQ(card.nikName, "txt_computer");
    EXPECT_EQ(card.ShapeAndColor, "0_9");
    EXPECT_EQ(card.score, 0);
    EXPECT_EQ(card.aiLevel, static_cast<int>(AILevel::Easy)) << "no computer duel begun yet";
    // Only the bounds are checked, the same 1 to 10 that LeagueFor keeps to.
    EXPECT_GE(card.UserLeauge, 1);
    EXPECT_LE(card.UserLeauge, 10);
    // The robot mode's Easy time from SetUp, so preparing the match also sets the response time.
    EXPECT_FLOAT_EQ(ai->maxResponseTime, 6.0f);
}

TEST_F(AIManagerTest, TheMatchEndDropsTheFindAndTheComputerDuelFlag) {
    // Both the flag and a pending find are set up first, so the checks below show that the match
    // end clears them.
    Constants::isAIPlayer() = true;
    ai->AIResetForSeedMode();
    ai->OnMatchEnded();
    EXPECT_FALSE(ai->IsFindPending());
    EXPECT_FALSE(Constants::isAIPlayer());
}

}  // namespace

/*
 * Checks how a level's game type, mode, chapter and remote settings turn into a number of
 * differences, a clock and a circle panel, and how the circles are then placed. The table tests
 * build a level with LevelOf, take the timers from the fixture's config and call static ModeSetup
 * functions without opening a window. StartTime runs first and its result is handed to ModeTime,
 * which gives the final clock. One test spawns the Gameplay window and runs Apply on its parts; it
 * changes the shared level selection and puts it back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/ModeSetup.h"
#include "play/TopPanelLayout.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

using engine::GameHarness;
using engine::GameObject;
using Case = ModeSetup::Case;

// Gives each test its own harness and a RemoteConfig whose timers all differ, so a timer read from
// the wrong field shows up as a wrong number. The experiment settings start at 0, which keeps the
// early-chapter and reflect-all rules off until a test turns one on.
class ModeSetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        config = h.World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        // The new component gets its first frame before the values are written, so nothing it does
        // in that frame can overwrite them.
        h.Frame();
        RemoteConfig& c = *config;
        c.NormalMode_gameplay_timer = 120;
        c.boost_video_extra_timer = 30;
        c.SpeeMode_gameplay_timer = 20;
        c.MultiPlayer_SpeeMode_gameplay_timer = 90;
        c.robotMode_gameplay_timer = 100;
        c.MultiPlayer_gameplay_timer = 180;
        c.MultiPlayer_RoundMode_gameplay_timer = 60;
        c.NightMode_gameplay_timer = 110;
        c.nightmode_pattern_timer = 8;
        c.additional_timer_normal_lvl = 11;
        c.additional_timer_rapid_lvl = 12;
        c.additional_timer_robot_lvl = 13;
        c.additional_timer_night_lvl = 14;
        // Six differs from the other counts expected in these tests (5, 7 and 10), so seeing it
        // shows that the remote count was applied.
        c.abtest_differences_count = 6;
        c.abtest_level_difficulty = 0;
        c.reflect_all_user_diff = 0;
    }

    GameHarness h;
    // Belongs to the object in the harness's world; tests write through this pointer but do not
    // own it.
    RemoteConfig* config = nullptr;
};

// Builds the third level of a chapter at ten levels per chapter: chapter 5 gives level 43, chapter
// 2 gives level 13. The defaults avoid the special rules, since chapter 5 is past the early
// chapters and the night counts as played before. A test that wants such a rule has to ask for it.
ModeSetup::Level LevelOf(GameType type, GameModes mode, int chapter = 5, int rounds = 1) {
    ModeSetup::Level level;
    level.gameType = type;
    level.mode = mode;
    level.levelNo = (chapter - 1) * 10 + 3;
    level.chapterNo = chapter;
    level.currentRoundNo = rounds;
    level.nightModePlayedBefore = true;
    return level;
}

// Every case of the set-up: its row, the number of differences asked for, the time and the
// panel that carries the circles.
TEST_F(ModeSetupTest, EachGameTypeAndModeGetsItsCountTimeAndPanel) {
    struct Row {
        const char* what;
        ModeSetup::Level level;
        Case levelCase;
        int differences;
        float time;
        // A pointer to a member, so a row can name the panel field it expects without any screen
        // existing; the comparison is between fields, not between objects.
        engine::Ref<GameObject> LevelScreenObjects::*panel;
    };
    // The level's own count passed in below is 7, so a 7 means it was kept, while night and speed
    // replace it with 5 and bonus with 10. A duel keeps 7 even in speed mode. More than one round
    // moves a duel from the 180 s timer to the 60 s round timer.
    const std::vector<Row> rows = {
        {"classic regular", LevelOf(GameType::NormalMode, GameModes::RegularMode), Case::Regular, 7,
         120, &LevelScreenObjects::regularAndNightModeObj},
        {"fun-mode night", LevelOf(GameType::FunMode, GameModes::NightMode), Case::Night, 5, 110,
         &LevelScreenObjects::regularAndNightModeObj},
        {"fun-mode bonus", LevelOf(GameType::FunMode, GameModes::BonusMode), Case::Bonus, 10, 120,
         &LevelScreenObjects::regularAndNightModeObj},
        {"fun-mode speed", LevelOf(GameType::FunMode, GameModes::SpeedMode), Case::Speed, 5, 20,
         &LevelScreenObjects::speedModeObj},
        {"fun-mode robot", LevelOf(GameType::FunMode, GameModes::RobotMode), Case::RobotOrDuel, 7,
         100, &LevelScreenObjects::RobotModeObj},
        {"speed duel", LevelOf(GameType::MultiplayerMode, GameModes::SpeedMode), Case::SpeedDuel, 7,
         90, &LevelScreenObjects::MultiSpeedModeObj},
        {"one-round duel", LevelOf(GameType::MultiplayerMode, GameModes::RegularMode),
         Case::RobotOrDuel, 7, 180, &LevelScreenObjects::RobotModeObj},
        {"duel of three rounds", LevelOf(GameType::MultiplayerMode, GameModes::RegularMode, 5, 3),
         Case::RobotOrDuel, 7, 60, &LevelScreenObjects::RobotModeObj},
        {"special event", LevelOf(GameType::SpecialEvent, GameModes::RegularMode), Case::Regular, 7,
         120, &LevelScreenObjects::regularAndNightModeObj},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ModeSetup::CaseOf(row.level.gameType, row.level.mode), row.levelCase);
        EXPECT_EQ(ModeSetup::DifferencesAskedFor(row.level, *config, 7), row.differences);
        // ModeTime receives the start time as an argument, so the two calls must stay in this
        // order and use the same level and config.
        const float start = ModeSetup::StartTime(row.level, *config);
        EXPECT_FLOAT_EQ(ModeSetup::ModeTime(row.level, *config, start), row.time);
        EXPECT_EQ(ModeSetup::RowOf(row.levelCase).panel, row.panel);
    }
}

TEST_F(ModeSetupTest, TheNewPlayersDifferenceCountGoesToClassicLevelsOfEveryModeButBonus) {
    struct Row {
        GameModes mode;
        int differences;
    };
    // With the new player's difficulty at 1, the regular row takes the configured 6. Night and
    // speed stay at 5, robot at 7 and bonus at 10.
    for (const Row row : {Row{GameModes::RegularMode, 6}, Row{GameModes::NightMode, 5},
                          Row{GameModes::RobotMode, 7}, Row{GameModes::BonusMode, 10},
                          Row{GameModes::SpeedMode, 5}}) {
        ModeSetup::Level level = LevelOf(GameType::NormalMode, row.mode);
        level.newUserNewLevelDifficulty = 1;
        EXPECT_EQ(ModeSetup::DifferencesAskedFor(level, *config, 7), row.differences)
            << static_cast<int>(row.mode);
        // Only the game type changes here, the difficulty is still 1, so a 6 could come only from
        // applying the classic rule to fun mode.
        level.gameType = GameType::FunMode;
        EXPECT_NE(ModeSetup::DifferencesAskedFor(level, *config, 7), 6) << "classic only";
    }
    // The early chapters of difficulty 2 or 3 play five; reflect-all applies the remote count.
    ModeSetup::Level early = LevelOf(GameType::NormalMode, GameModes::RegularMode, 2);
    config->abtest_level_difficulty = 3;
    EXPECT_EQ(ModeSetup::DifferencesAskedFor(early, *config, 7), 5);
    // The difficulty is still 3, so both rules match chapter 2 now, and the result of 6 shows that
    // the remote count wins over the five.
    config->reflect_all_user_diff = 1;
    EXPECT_EQ(ModeSetup::DifferencesAskedFor(early, *config, 7), 6);
}

TEST_F(ModeSetupTest, ARemoteDifferenceCountThePanelsCannotShowIsNotApplied) {
    ModeSetup::Level level = LevelOf(GameType::NormalMode, GameModes::RegularMode);
    level.newUserNewLevelDifficulty = 1;
    // The values lie on both sides of the usable range, and 11 is just one more than the ten of a
    // bonus level. The fallback is the level's own 7, not the nearest allowed count: clamping
    // would turn 11 into 10 and fail.
    for (const int remote : {0, -3, 11, 40}) {
        config->abtest_differences_count = remote;
        EXPECT_EQ(ModeSetup::DifferencesAskedFor(level, *config, 7), 7) << remote;
    }
}

TEST_F(ModeSetupTest, TheEarlyChaptersOfDifficultyFourGetTheirExtraTime) {
    config->abtest_level_difficulty = 4;
    struct Row {
        GameModes mode;
        float time;
    };
    // Each sum is the mode's timer plus its own extra: 120 + 11, 20 + 12, 100 + 13 and 110 + 14.
    // The extras differ by one second, so a swapped pair fails.
    for (const Row row : {Row{GameModes::RegularMode, 131}, Row{GameModes::SpeedMode, 32},
                          Row{GameModes::RobotMode, 113}, Row{GameModes::NightMode, 124}}) {
        ModeSetup::Level level = LevelOf(GameType::NormalMode, row.mode, 2);
        EXPECT_FLOAT_EQ(ModeSetup::ModeTime(level, *config, ModeSetup::StartTime(level, *config)),
                        row.time)
            << static_cast<int>(row.mode);
        // The same level moved one chapter on loses the extra, for example 120 instead of 131,
        // which fixes the rule's upper edge at chapter 2.
        level.chapterNo = 3;
        EXPECT_LT(ModeSetup::ModeTime(level, *config, ModeSetup::StartTime(level, *config)),
                  row.time)
            << "chapter 3 is past the rule";
    }
    ModeSetup::Level boosted = LevelOf(GameType::NormalMode, GameModes::RegularMode, 2);
    // The boost and the early-chapter extra add up within StartTime: 120 + 30 + 11 = 161.
    boosted.isBoostTimeAdd = true;
    EXPECT_FLOAT_EQ(ModeSetup::StartTime(boosted, *config), 161);
    ModeSetup::Level firstNight = LevelOf(GameType::FunMode, GameModes::NightMode);
    firstNight.nightModePlayedBefore = false;
    // A start time of 0 is passed on purpose: the first night's 75 s must not depend on it.
    // Difficulty 4 is still set, but fun mode does not get the extra.
    EXPECT_FLOAT_EQ(ModeSetup::ModeTime(firstNight, *config, 0), 75);
    EXPECT_FLOAT_EQ(ModeSetup::TorchRoundTime(firstNight, *config), 75);
}

// The night's clock and its torch round move together: the early-chapter rule raises both, the
// first night's 75 s too, and nothing outside the rule's classic chapters 1 and 2.
TEST_F(ModeSetupTest, TheEarlyChapterRuleRaisesTheNightsClockAndTorchRoundAlike) {
    config->abtest_level_difficulty = 4;
    struct Row {
        const char* what;
        GameType type;
        int chapter;
        bool playedBefore;
        float clock;
        float round;
    };
    // The night extra is 14, so chapter 2 gives 110 + 14 = 124 for the clock and 8 + 14 = 22 for
    // the round. On a first night both start from 75 and reach 89. Without the extra the values
    // are 110 and 8, or 75 for both.
    const std::vector<Row> rows = {
        {"classic chapter 2", GameType::NormalMode, 2, true, 124, 22},
        {"classic chapter 1, the first night", GameType::NormalMode, 1, false, 89, 89},
        {"classic chapter 3", GameType::NormalMode, 3, true, 110, 8},
        {"fun mode, chapter 1, the first night", GameType::FunMode, 1, false, 75, 75},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ModeSetup::Level level = LevelOf(row.type, GameModes::NightMode, row.chapter);
        level.nightModePlayedBefore = row.playedBefore;
        EXPECT_FLOAT_EQ(ModeSetup::ModeTime(level, *config, ModeSetup::StartTime(level, *config)),
                        row.clock);
        EXPECT_FLOAT_EQ(ModeSetup::TorchRoundTime(level, *config), row.round);
    }
    // Chapter 1 would qualify by its number, so the plain 8 s shows that the difficulty value
    // decides as well.
    config->abtest_level_difficulty = 3;
    ModeSetup::Level otherTest = LevelOf(GameType::NormalMode, GameModes::NightMode, 1);
    EXPECT_FLOAT_EQ(ModeSetup::TorchRoundTime(otherTest, *config), 8) << "only difficulty 4";
}

TEST(ModeSetupDuel, ALateJoinShortensTheRoundButNeverBelowTheFloor) {
    struct Row {
        const char* what;
        double start;
        double now;
        float time;
    };
    const std::vector<Row> rows = {
        {"joined 3 s after the start", 1000.0, 1003.0, 172},
        {"start times are rounded up", 999.2, 1002.4, 172},
        {"not yet started", 1010.0, 1003.0, 180},
        {"no start time", 0.0, 1003.0, 180},
        {"joined long after the start", 1000.0, 1400.0, ModeSetup::kMinimumDuelSeconds},
    };
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(ModeSetup::ShortenedDuelTime(180, row.start, row.now), row.time)
            << row.what;
}

// Only a start whose round time is entirely gone fails the join; a late join with time left
// plays on the clamped clock.
TEST(ModeSetupDuel, AJoinFailsOnlyWhenTheRoundTimeIsGone) {
    struct Row {
        const char* what;
        double start;
        double now;
        bool failed;
    };
    // The arithmetic matches ShortenedDuelTime before its floor: at 1174 there is 180 - 174 - 5 =
    // 1 second left, at 1175 nothing. The pair 999.2 and 1174.4 rounds up to 1000 and 1175, so it
    // fails too. A start of 0 never fails, however late it is.
    const std::vector<Row> rows = {
        {"one second left", 1000.0, 1174.0, false},
        {"exactly used up", 1000.0, 1175.0, true},
        {"long gone", 1000.0, 5000.0, true},
        {"rounded up into the last second", 999.2, 1174.4, true},
        {"not yet started", 1010.0, 1003.0, false},
        {"no start time", 0.0, 5000.0, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ModeSetup::IsFailedLateJoin(180, row.start, row.now), row.failed) << row.what;
}

// Apply on the shipped layout: the panel of the mode shows exactly the level's circles in the
// mode's sprite, over the mode's background.
TEST_F(ModeSetupTest, ApplyShowsTheModesPanelWithTheLevelsCircles) {
    auto entry = std::make_shared<LevelImageData>();
    entry->levelNo = 30;
    entry->levelName = "30";
    LevelSelection::SelectLevel(entry);
    GameObject* window = h.Stack().SpawnUIScreen("Gameplay", false, 0, true);
    ASSERT_NE(window, nullptr);
    auto* screen = window->GetComponent<Gameplay>();
    // Apply is called by hand below, so any coroutine the window started on opening is stopped and
    // cannot change the panels in between.
    screen->StopAllCoroutines();
    screen->totalDifference() = 10;
    // The selected mode is shared state outside the window. It is set just for this Apply and
    // reset before the first assertion that could end the test early.
    LevelSelection::SetMode(GameModes::BonusMode);
    ModeSetup::Apply(screen->Parts(), LevelOf(GameType::FunMode, GameModes::BonusMode), 10);
    LevelSelection::SetMode(GameModes::RegularMode);
    // The circles below are looked up under this parent, so the test stops here if the bonus level
    // did not get the panel it shares with regular and night levels.
    ASSERT_EQ(screen->checkMarkParent().Get(), screen->regularAndNightModeObj().Get());
    EXPECT_TRUE(screen->bonusModeObj()->ActiveSelf());
    EXPECT_TRUE(screen->bonusModePaggingObj_P()->ActiveSelf());
    EXPECT_TRUE(screen->bonusModePaggingObj_P()->FindChild("bonusPaggingBg/enable")->ActiveSelf());
    EXPECT_FALSE(
        screen->bonusModePaggingObj_P()->FindChild("bonusPaggingBg/disable")->ActiveSelf());
    // The first page of five shows; the second lies hidden on the same spots until the page
    // turns.
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        // Difference and coin circles of one index must be shown or hidden together, otherwise a
        // coin would appear on a page without its circle.
        const bool firstPage = i < TopPanelLayout::kBonusPage;
        GameObject* circle = screen->checkMarkParent()->FindChild("imgDifferenceCircle_" + n);
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(circle->ActiveSelf(), firstPage) << i;
        EXPECT_EQ(circle->GetComponent<engine::Image>()->GetSprite(),
                  screen->checkMarkHolderBonusModeSprite());
        EXPECT_EQ(screen->checkMarkParent()->FindChild("imgCoinCircle_" + n)->ActiveSelf(),
                  firstPage)
            << i;
        // The index restarts on the second page: circles 0 and 5 both sit at -98, circles 4 and 9
        // both at 98.
        EXPECT_FLOAT_EQ(circle->rect().AnchoredPosition().x, -98.0f + 49.0f * (i % 5)) << i;
    }
    EXPECT_EQ(screen->backGroundImage()->GetSprite(), screen->bonusModeSprite());

    // The same window is set up again as a duel, with its panel reference emptied first.
    // Afterwards it must hold the robot panel, which duels share with robot levels.
    screen->checkMarkParent().Reset();
    ModeSetup::Apply(screen->Parts(), LevelOf(GameType::MultiplayerMode, GameModes::RegularMode),
                     7);
    EXPECT_EQ(screen->checkMarkParent().Get(), screen->RobotModeObj().Get());
    EXPECT_FALSE(screen->OfflineModeObj()->ActiveSelf());
    EXPECT_TRUE(screen->MultiPlayerModeObj()->ActiveSelf());
    EXPECT_EQ(screen->MeScoreText()->GetText(), "0");
    EXPECT_FALSE(screen->pauseBtn_Top()->ActiveSelf());
    EXPECT_TRUE(screen->pauseBtn_Bottum()->ActiveSelf());
    EXPECT_FALSE(screen->Hintbtn_Bottum()->ActiveSelf()) << "no hints in a duel";
    // Clears the static selection, so later tests do not begin with this level chosen.
    LevelSelection::SelectLevel(nullptr);
}

// Expects literal positions because the rows follow no single formula. Four circles stand 44 apart
// and five stand 49 apart, seven run from -132 to 162 around 15 instead of 0, and ten repeat the
// row of five for the second page.
TEST(TopPanelLayoutTest, ThePlayedCountsTakeTheirFixedRows) {
    const struct {
        int count;
        std::vector<float> xs;
    } rows[] = {
        {3, {-44, 0, 44}},
        {4, {-66, -22, 22, 66}},
        {5, {-98, -49, 0, 49, 98}},
        {6, {-110, -66, -22, 22, 66, 110}},
        {7, {-132, -83, -34, 15, 64, 113, 162}},
        {10, {-98, -49, 0, 49, 98, -98, -49, 0, 49, 98}},
    };
    for (const auto& row : rows) {
        for (int i = 0; i < row.count; ++i)
            EXPECT_FLOAT_EQ(TopPanelLayout::X(i, row.count), row.xs[static_cast<size_t>(i)])
                << row.count << " circles, circle " << i;
    }
}

// Counts outside the fixed rows must lie symmetrically around 0 and stay within the panel's width.
// With one circle the first is also the last, so only position 0 passes.
TEST(TopPanelLayoutTest, ACountWithoutARowFitsThePanelCentred) {
    for (int count : {1, 2, 8, 9, 11, 15, 20}) {
        const float first = TopPanelLayout::X(0, count);
        const float last = TopPanelLayout::X(count - 1, count);
        EXPECT_FLOAT_EQ(first, -last) << count;
        EXPECT_LE(last - first, TopPanelLayout::kWidth + 1e-3f) << count;
    }
    // Eight circles still keep the normal spacing; the width check above is what limits the gap
    // for larger counts.
    EXPECT_FLOAT_EQ(TopPanelLayout::X(1, 8) - TopPanelLayout::X(0, 8), TopPanelLayout::kSpacing);
}

// Four circles do not fill a bonus page, so Arrange with paging on must leave them all visible.
// Hiding any would leave it unreachable, as there is no second page to turn to.
TEST_F(ModeSetupTest, ABonusPanelShortOfContentKeepsItsOnlyPage) {
    GameObject* panel = GameObject::Create("panel");
    for (int i = 0; i < 4; ++i) {
        // Arrange finds the circles by name and index, so both kinds are created with the prefixes
        // used in the shipped layout.
        for (const char* prefix : {"imgDifferenceCircle_", "imgCoinCircle_"})
            GameObject::Create(prefix + std::to_string(i), panel);
    }
    TopPanelLayout::Arrange(panel, 4, true);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(panel->FindChild("imgDifferenceCircle_" + std::to_string(i))->ActiveSelf())
            << i;
        EXPECT_TRUE(panel->FindChild("imgCoinCircle_" + std::to_string(i))->ActiveSelf()) << i;
    }
    // The panel was created without a parent, so no window removes it and the test has to.
    engine::Object::Destroy(panel);
}

}  // namespace

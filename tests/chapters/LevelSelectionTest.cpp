#include "profile/LevelSelection.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChapterScreenFixture.h"
#include "chapters/EpisodeHelpCards.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "home/MainMenu.h"

using namespace spotdiff;

using engine::GameObject;

namespace {

// A tap on a level button of the shipped chapter screen chooses the level, its mode from the
// name's tags and its replay flag, then hands over to the level screen. Both mode flags start
// set, so a flag the chosen level does not ask for must be cleared.
TEST(LevelSelectionTest, ALevelButtonTapsIntoTheLevelScreenWithTheModeLevelAndReplayOfItsName) {
    struct Case {
        const char* name;
        int level;
        int lastChapter;
        int newestClassic;
        bool openLevels;
        bool completed;
        GameModes mode;
        bool night;
        bool speed;
        bool replay;
    };
    const Case cases[] = {
        {"12", 12, 1, 20, false, false, GameModes::RegularMode, false, false, true},
        {"37_nm_H", 37, 2, 37, false, false, GameModes::NightMode, true, false, false},
        {"8_sm", 8, 1, 8, false, false, GameModes::SpeedMode, false, true, false},
        {"9_BM", 9, 1, 20, false, false, GameModes::BonusMode, false, false, true},
        {"14_rm", 14, 1, 15, false, false, GameModes::RobotMode, false, false, true},
        {"12_NM_H", 12, 1, 20, false, false, GameModes::RegularMode, false, false, true},
        {"6_nm_sm", 6, 1, 20, false, false, GameModes::NightMode, true, false, true},
        // The open-levels variant: every button opens, the completed mark alone decides.
        {"30", 30, 2, 5, true, false, GameModes::RegularMode, false, false, false},
        {"27_sm", 27, 2, 40, true, true, GameModes::SpeedMode, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChapterScreenRig rig;
        rig.Index(75, {{c.level, c.name}});
        rig.profile->levelDataList[static_cast<std::size_t>(c.level - 1)]->isLevelCompleted =
            c.completed;
        rig.Progress(c.lastChapter, c.newestClassic);
        rig.config->abtest_episodemanage = c.openLevels ? 1 : 0;
        LevelSelection::SetNightMode(true);
        LevelSelection::SetSpeedMode(true);
        LevelSelection::SetReplay(!c.replay);
        rig.Open();
        rig.UntilInputOpens();
        ASSERT_TRUE(ChapterScreenRig::ScrollToButton(c.level));
        ASSERT_TRUE(rig.harness.Tap(ChapterScreenRig::ButtonPath(c.level)));
        rig.harness.Advance(0.5);

        EXPECT_EQ(rig.harness.TopWindowName(), "Gameplay");
        ASSERT_TRUE(MainMenu::SelectLevelData());
        EXPECT_EQ(MainMenu::SelectLevelData()->levelNo, c.level);
        EXPECT_EQ(rig.profile->_GameMode(), c.mode);
        EXPECT_EQ(rig.profile->_GameType(), GameType::NormalMode);
        EXPECT_EQ(rig.profile->isNightMode(), c.night);
        EXPECT_EQ(rig.profile->isSpeedMode(), c.speed);
        EXPECT_EQ(rig.profile->isLevelReplay(), c.replay);
        LevelSelection::SelectLevel(nullptr);
    }
}

TEST(LevelSelectionTest, ALevelAboveTheNewestCannotBeTappedOutsideTheOpenLevelsVariant) {
    ChapterScreenRig rig;
    rig.Index(50);
    rig.Progress(1, 4);
    rig.Open();
    rig.UntilInputOpens();
    rig.harness.Tap(ChapterScreenRig::ButtonPath(9));
    rig.harness.Advance(0.5);
    EXPECT_EQ(rig.harness.TopWindowName(), "Episodes");
    EXPECT_FALSE(MainMenu::SelectLevelData());
}

TEST(LevelSelectionTest, AFunModeButtonPlaysItsModeAndKeepsTheFunModeGameType) {
    ChapterScreenRig rig;
    rig.Index(50);
    rig.Progress(1, 10, 3);
    LevelSelection::SetNightMode(true);
    // The fun-mode helps of a first fun-mode visit were seen: the buttons take taps.
    rig.harness.GetEngine().Settings().SetInt(EpisodeHelpCards::kFunModeDoneKey, 1);
    rig.harness.GetEngine().Settings().SetInt(EpisodeHelpCards::kSpecialDoneKey, 1);
    rig.Open(GameType::FunMode);
    rig.UntilInputOpens();
    ASSERT_TRUE(
        rig.harness.Tap(ChapterScreenRig::ButtonPath(7) + "/ImgLvlMainBg_sliced/speedMode_enable"));
    rig.harness.Advance(0.5);
    EXPECT_EQ(rig.harness.TopWindowName(), "Gameplay");
    ASSERT_TRUE(MainMenu::SelectLevelData());
    EXPECT_EQ(MainMenu::SelectLevelData()->levelNo, 7);
    EXPECT_EQ(rig.profile->_GameType(), GameType::FunMode);
    EXPECT_EQ(rig.profile->_GameMode(), GameModes::SpeedMode);
    EXPECT_FALSE(rig.profile->isNightMode());
    EXPECT_TRUE(rig.profile->isSpeedMode());

    // The faded chapter screen left the stack as the level screen opened, and goes a moment
    // later.
    GameObject* screen = rig.harness.Canvas()->FindChild("Episodes");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(rig.harness.StackNames(), (std::vector<std::string>{"MainMenu", "Gameplay"}));
    rig.harness.Advance(1.0);
    EXPECT_FALSE(screen->ActiveSelf());
    EXPECT_FLOAT_EQ(screen->GetComponent<engine::CanvasGroup>()->Alpha(), 0.0f);
    LevelSelection::SelectLevel(nullptr);
}

}  // namespace

/*
 * Checks how a level button's look follows from its index entry, first through the name functions
 * alone and then on buttons of an opened chapter screen. NormalisedName comes first, because
 * IsHard and ModeTag are given its result. The screen tests put the index, the progress and any
 * variant in place before Open, then look at which children of a button are active.
 */
#include "chapters/LevelButtonLook.h"

#include <string>

#include <gtest/gtest.h>

#include "ChapterScreenFixture.h"
#include "engine/Button.h"
#include "profile/LevelImageData.h"

using namespace spotdiff;

using engine::GameObject;

namespace {

TEST(LevelButtonLookTest, TheNameIsNormalisedBeforeItsHardnessAndTagAreRead) {
    struct Case {
        const char* name;
        int number;
        const char* normalised;
        bool hard;
        const char* tag;
    };
    // Apart from the empty name, each row's number agrees with the digits of its name, so only
    // that row shows the fallback to the number.
    const Case cases[] = {
        {"12_nm_h", 12, "12_nm_H", true, "nm"},  // its "h" becomes "H"
        {"12_NM", 12, "12_nm", false, "nm"},     // lower-cased
        {"12_NM_H", 12, "12_NM_H", true, ""},    // case kept, so no tag
        {"7_sm_nm", 7, "7_sm_nm", false, "nm"},  // night is tested first
        {"", 41, "41", false, ""},               // an empty name is its number
        {"3_Bm", 3, "3_bm", false, "bm"},
        {"90_rm_H", 90, "90_rm_H", true, "rm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelImageData entry;
        entry.levelName = c.name;
        entry.levelNo = c.number;
        const std::string normalised = LevelButtonLook::NormalisedName(entry);
        EXPECT_EQ(normalised, c.normalised);
        EXPECT_EQ(LevelButtonLook::IsHard(normalised), c.hard);
        // Tags match by case, so the raw "12_NM" would yield none; lower-casing it first is what
        // makes "nm" readable.
        EXPECT_EQ(LevelButtonLook::ModeTag(normalised), c.tag);
    }
}

using LevelButtonsOnScreenTest = ChapterScreenFixture;

TEST_F(LevelButtonsOnScreenTest, ClassicButtonsAreEarlierNewestOrLockedAroundTheNewestLevel) {
    Index(75, {{28, "28_nm"}, {29, "29_h"}, {30, "30_H"}, {33, "33_H"}, {34, "34_sm"}});
    // Level 30 is the newest: 27 to 29 are earlier ones and 33 and 34 are still locked.
    Progress(2, 30);
    Open();
    struct Case {
        int level;
        std::vector<const char*> shown;
    };
    const Case cases[] = {
        {27, {"imgLvlBg_sliced", "lvl_text"}},
        {28, {"imgLvlBg_sliced", "imgTorchEnable_sliced"}},
        {29, {"imgHardLvlBg_sliced", "Hardlvl_text"}},
        {30, {"imgHardCurrentLvlBg_sliced", "HardTag", "currentLvl_text", "skip_Video_Coin"}},
        {33, {"imgDisableLvlBg_sliced", "disableLvl_text"}},  // hard, but locked looks plain
        {34, {"imgDisableLvlBg_sliced", "imgWatchDisable_sliced"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        GameObject* button = LevelButton(c.level);
        ASSERT_NE(button, nullptr);
        std::vector<std::string> shown;
        for (GameObject* child : button->Children()) {
            if (child->ActiveSelf())
                shown.push_back(child->Name());
        }
        // The whole list is compared, in child order, so an extra active child fails as surely as
        // a missing one.
        EXPECT_EQ(shown, std::vector<std::string>(c.shown.begin(), c.shown.end()));
        EXPECT_EQ(button->GetComponent<engine::Button>()->Enabled(), c.level <= 30);
    }
}

// An earlier hard level with a mode tag shows the hard background and the hard icon of its
// mode, and no number.
TEST_F(LevelButtonsOnScreenTest, EarlierHardTaggedLevelsShowTheHardIconOfTheirMode) {
    Index(75, {{41, "41_nm_H"}, {42, "42_sm_H"}, {43, "43_bm_h"}, {44, "44_rm_H"}});
    // With 50 as the newest, levels 41 to 44 all count as earlier.
    Progress(2, 50);
    Open();
    struct Case {
        int level;
        const char* icon;
    };
    const Case cases[] = {
        {41, "imgHardTorchEnable_sliced"},
        {42, "imgHardWatchEnable_sliced"},
        {43, "imgHardBonusEnable_sliced"},
        {44, "imgHardRobotEnable_sliced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        GameObject* button = LevelButton(c.level);
        ASSERT_NE(button, nullptr);
        std::vector<std::string> shown;
        for (GameObject* child : button->Children()) {
            if (child->ActiveSelf())
                shown.push_back(child->Name());
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"imgHardLvlBg_sliced", c.icon}));
    }
}

TEST_F(LevelButtonsOnScreenTest, TheLastLevelOfAChapterShowsNoSkipOffer) {
    Index(75);
    // Chapters hold 25 levels, so 50 is both the newest level and the last of chapter 2.
    Progress(2, 50);
    Open();
    ASSERT_NE(LevelButton(50), nullptr);
    // Proves the button is drawn as the newest, so the offer is not missing merely because the
    // level is an earlier or locked one.
    EXPECT_TRUE(Shown(LevelButton(50), "imgCurrentLvlBg_sliced"));
    EXPECT_FALSE(Shown(LevelButton(50), "skip_Video_Coin"));
}

TEST(LevelButtonsFunModeTest, TheOpenLevelsFollowTheVariantAsOneSwitch) {
    struct Case {
        const char* label;
        int variant;
        int level;
        bool completed;
        bool open;
    };
    // Classic progress is at 20 and fun mode at 10, so variant 0 opens up to the larger, 20. The
    // other variants look at the completed mark alone: 22 opens although it is past 20, and 5
    // stays shut although it is below both.
    const Case cases[] = {
        {"up to the furthest newest level", 0, 20, false, true},
        {"past it", 0, 21, false, false},
        {"variant 1: a completed level", 1, 22, true, true},
        {"variant 1: an uncompleted one, below the newest", 1, 5, false, false},
        {"variant 2 acts as variant 1", 2, 22, true, true},
        {"variant 2, uncompleted", 2, 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new rig for each row keeps one row's index, progress and variant out of the next.
        ChapterScreenRig rig;
        rig.Index(50);
        rig.profile->levelDataList[static_cast<std::size_t>(c.level - 1)]->isLevelCompleted =
            c.completed;
        rig.Progress(1, 20, 10);
        rig.config->abtest_episodemanage = c.variant;
        rig.Open(GameType::FunMode);
        GameObject* button = ChapterScreenRig::LevelButton(c.level);
        ASSERT_NE(button, nullptr);
        for (const auto* mode :
             {&LevelButtonLook::kNight, &LevelButtonLook::kSpeed, &LevelButtonLook::kRobot}) {
            // Exactly one of the two children shows for each mode, so a button with both or
            // neither fails.
            EXPECT_EQ(ChapterScreenRig::Shown(button, mode->locked), !c.open);
            EXPECT_EQ(ChapterScreenRig::Shown(button, mode->playable), c.open);
        }
    }
}

TEST_F(LevelButtonsOnScreenTest, AFunModeLevelShowsEveryModePlayedOnIt) {
    Index(50);
    // Position 3 is level 4. Speed mode is left unplayed, which shows that each mode's mark is
    // read separately.
    auto& entry = *profile->levelDataList[3];
    entry.isNightModePlayed = true;
    entry.isRobotModePlayed = true;
    Progress(1, 10, 10);
    Open(GameType::FunMode);
    GameObject* button = LevelButton(4);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(Shown(button, LevelButtonLook::kNight.played));
    // The played mark replaces the playable one instead of being shown beside it.
    EXPECT_FALSE(Shown(button, LevelButtonLook::kNight.playable));
    EXPECT_TRUE(Shown(button, LevelButtonLook::kSpeed.playable));
    EXPECT_TRUE(Shown(button, LevelButtonLook::kRobot.played));
}

}  // namespace

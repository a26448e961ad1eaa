#include <string>

#include <gtest/gtest.h>

#include "ChapterScreenFixture.h"
#include "chapters/EpisodeObjects.h"
#include "chapters/EpisodeRowTaps.h"
#include "chapters/EpisodeScroll.h"
#include "profile/LevelSelection.h"

using namespace spotdiff;

namespace {

// A row's toggle finds its grid by the number in the row's name; any other name finds none.
TEST(EpisodeRulesTest, ARowsNameGivesItsChapterAndNoOtherNameDoes) {
    struct Case {
        std::string name;
        int chapter;
    };
    const Case cases[] = {
        {EpisodeObjects::RowName(1), 1},
        {EpisodeObjects::RowName(12), 12},
        {EpisodeObjects::GridName(140), 140},
        {"chapter7", 7},
        {"chapterX_title", -1},
        {"SummerEventChapeter", -1},
        {"comingSoonObj", -1},
        {"chap", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EpisodeObjects::ChapterOfRowName(c.name), c.chapter);
    }
}

using EpisodeRulesRigTest = ChapterScreenFixture;

// The locked row's tap asks for the next chapter only once the newest chapter is finished:
// the newest level of the game type is the first past it, or in the open-levels variant
// every level of it is completed.
TEST_F(EpisodeRulesRigTest, TheNewestChapterIsFinishedByItsNewestLevelOrInTheVariantByItsWins) {
    struct Case {
        const char* label;
        GameType type;
        int classicLevel;
        int funLevel;
        int variant;
        int completedOfChapterTwo;
        bool finished;
    };
    const Case cases[] = {
        {"the first level past it", GameType::NormalMode, 51, 1, 0, 0, true},
        {"its last level still to play", GameType::NormalMode, 50, 1, 0, 25, false},
        {"the variant: every level won", GameType::NormalMode, 30, 1, 1, 25, true},
        {"the variant: one level left", GameType::NormalMode, 30, 1, 1, 24, false},
        {"the fun mode reads its own level", GameType::FunMode, 30, 51, 0, 0, true},
        {"the classic game ignores the fun level", GameType::NormalMode, 30, 51, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Index(75);
        for (int n = 26; n < 26 + c.completedOfChapterTwo; ++n)
            profile->levelDataList[static_cast<std::size_t>(n - 1)]->isLevelCompleted = true;
        Progress(2, c.classicLevel, c.funLevel);
        LevelSelection::SetGameType(c.type);
        config->abtest_episode = c.variant;
        EXPECT_EQ(EpisodeRowTaps::IsNewestChapterFinished(), c.finished);
    }
}

// The list opens at the fun mode's newest level in the fun mode; the exact open-levels variant
// 1 opens at the 13th level of the newest chapter; anything else at the newest classic level.
TEST_F(EpisodeRulesRigTest, TheListOpensAtTheNewestLevelOfTheGameTypeAndVariant) {
    struct Case {
        const char* label;
        GameType type;
        int variant;
        int newest;
    };
    const Case cases[] = {
        {"classic", GameType::NormalMode, 0, 60},
        {"fun mode", GameType::FunMode, 0, 9},
        {"variant 1", GameType::NormalMode, 1, 25 * 2 + 13},
        {"another variant", GameType::NormalMode, 2, 60},
        {"fun mode in variant 1", GameType::FunMode, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Progress(3, 60, 9);
        LevelSelection::SetGameType(c.type);
        config->abtest_episode = c.variant;
        EXPECT_EQ(EpisodeScroll::NewestLevel(), c.newest);
    }
}

}  // namespace

// A generated level played to its end through the real taps and hit test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "chapters/AssetBundleManager.h"
#include "engine/FileSystem.h"
#include "home/MainMenu.h"
#include "play/LevelScreenFixture.h"
#include "profile/LevelImageData.h"
#include "profile/UserProfile.h"

using namespace spotdiff;

using levelscreen::LevelScreen;

namespace {

TEST(LevelPlayTest, TappingEveryDifferenceOnAlternatePicturesEndsTheLevel) {
#ifndef SPOT_LEVEL_DIR
    GTEST_SKIP() << "no generated levels";
#else
    if (!engine::FileSystem::FolderExists(std::filesystem::path(SPOT_LEVEL_DIR) / "2"))
        GTEST_SKIP() << "no generated levels in " << SPOT_LEVEL_DIR;
    engine::GameHarness harness;
    AssetBundleManager* loader = AssetBundleManager::Instance();
    ASSERT_NE(loader, nullptr);
    loader->builtInLevelFolder = SPOT_LEVEL_DIR;
    harness.Frame();
    LevelScreen level(harness);
    Gameplay& screen = *level.screen;
    auto record = std::make_shared<LevelImageData>();
    record->levelNo = 2;
    record->levelName = "2";
    record->levelRetryCount = 1;
    MainMenu::SelectLevelData() = record;
    UserProfile::Instance()->gameType = GameType::NormalMode;
    UserProfile::Instance()->gameMode = GameModes::RegularMode;
    screen.totalDifference = 5;
    const engine::RoutineHandle loading =
        screen.StartCoroutine("FillImageData", screen.FillImageData());
    for (int frame = 0; frame < 20 && loading.IsRunning(); ++frame)
        harness.Frame();
    ASSERT_FALSE(loading.IsRunning());
    const std::vector<std::string> names = screen.normalDifferenceNameList;
    ASSERT_GE(names.size(), 3u);
    ASSERT_EQ(screen.totalDifference, static_cast<int>(names.size()));

    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_FALSE(screen.isLevelCompleted);
        const bool firstPicture = i % 2 == 0;
        ASSERT_TRUE(harness.Tap(LevelScreen::Path(firstPicture, names[i])));
        harness.Advance(3.2);  // the find, and the last find's 3 s input block
        EXPECT_EQ(screen.correctAttemptCount, static_cast<int>(i) + 1);
        for (std::size_t j = 0; j < names.size(); ++j)
            EXPECT_EQ(level.MarkCount(names[j]), j <= i ? 4 : 0) << names[j];
    }
    EXPECT_TRUE(screen.isLevelCompleted);
    EXPECT_FALSE(screen.isLevelFailed);
    EXPECT_EQ(screen.wrongAttemptCount, 0);
    EXPECT_EQ(harness.RecordedLog().CountText("level complete after"), 1u);
    MainMenu::SelectLevelData().reset();
#endif
}

}  // namespace

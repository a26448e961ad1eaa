// A generated level played to its end through the real taps and hit test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "chapters/AssetBundleManager.h"
#include "engine/FileSystem.h"
#include "engine/Image.h"
#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"
#include "play/Gameplay.h"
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

namespace {

// The object's path from its root, as GameObject::Find reads it.
std::string PathOf(const engine::GameObject* object) {
    std::string path = object->Name();
    for (const engine::GameObject* at = object->Parent(); at != nullptr; at = at->Parent())
        path = at->Name() + "/" + path;
    return path;
}

// The marks of `name` over the screen's four holders.
int MarkCount(const Gameplay& screen, const std::string& name) {
    int count = 0;
    for (engine::GameObject* holder : screen.HoldersInTapOrder())
        for (const engine::GameObject* child : holder->Parent()->Children())
            count += child->Name() == "Correct_" + name ? 1 : 0;
    return count;
}

// The shipped level screen, opened by name through the window stack over a level index whose
// first level is done, plays generated level 2 to its end.
TEST(LevelPlayTest, TheShippedScreenPlaysAGeneratedLevelToItsEnd) {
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
    UserProfile& profile = *UserProfile::Instance();
    profile.levelDataList.clear();
    for (int n = 1; n <= 2; ++n) {
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = n;
        entry->chapterNo = 1;
        entry->levelName = std::to_string(n);
        entry->isLevelCompleted = n == 1;
        profile.levelDataList.push_back(entry);
    }
    profile._GameType(GameType::NormalMode);
    profile._GameMode(GameModes::RegularMode);
    Gameplay::SelectLevel(profile.levelDataList[1]);
    engine::GameObject* window = harness.Stack().SpawnUIScreen("Gameplay", false, 0, true);
    ASSERT_NE(window, nullptr);
    Gameplay& screen = *window->GetComponent<Gameplay>();
    harness.Advance(3.0);  // content, the start routine and the opening input block
    const std::vector<std::string> names = screen.normalDifferenceNameList;
    ASSERT_GE(names.size(), 3u);
    ASSERT_EQ(screen.totalDifference, static_cast<int>(names.size()));

    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_FALSE(screen.isLevelCompleted);
        engine::GameObject* holder = i % 2 == 0 ? screen.parent_1.Get() : screen.parent_2.Get();
        ASSERT_NE(holder, nullptr);
        engine::GameObject* patch = holder->FindChild(names[i]);
        ASSERT_NE(patch, nullptr);
        ASSERT_TRUE(harness.Tap(PathOf(patch)));
        harness.Advance(3.2);  // the find, and the last find's 3 s input block
        EXPECT_EQ(screen.correctAttemptCount, static_cast<int>(i) + 1);
        for (std::size_t j = 0; j < names.size(); ++j)
            EXPECT_EQ(MarkCount(screen, names[j]), j <= i ? 4 : 0) << names[j];
    }
    EXPECT_TRUE(screen.isLevelCompleted);
    EXPECT_FALSE(screen.isLevelFailed);
    EXPECT_EQ(screen.wrongAttemptCount, 0);
    EXPECT_EQ(harness.RecordedLog().CountText("level complete after"), 1u);
    // The marks are drawn: every ring image of a mark on the second picture has its picture.
    engine::GameObject* mark = screen.parent_2->Parent()->FindChild("Correct_" + names[0]);
    ASSERT_NE(mark, nullptr);
    for (const char* part :
         {"CorrectAttemptShadow", "CorrectAttemptOuter", "CorrectAttemptInner"}) {
        const engine::GameObject* ring = mark->FindChild(std::string("CorrectAttempt/") + part);
        ASSERT_NE(ring, nullptr) << part;
        EXPECT_NE(ring->GetComponent<engine::Image>()->GetSprite(), nullptr) << part;
    }
    Gameplay::SelectLevel(nullptr);
#endif
}

}  // namespace

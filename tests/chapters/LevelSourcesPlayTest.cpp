// One generated level played to its end from each source the content manager knows: a content
// folder that keeps its mode tag while the index removed it, and the packaged resources of a
// build without content bundles. (The built-in source is played in tests/play/LevelPlayTest.)
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chapters/AssetBundleManager.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/PlayState.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"
#include "profile/XMLParser.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::FileSystem;

namespace {

// Copies a generated level folder into `target`: the document beside, the pictures in a
// sub-folder (reversed when `reverse`) or beside it.
void CopyLevel(const fs::path& from, const fs::path& target, bool reverse, bool picturesBeside) {
    ASSERT_TRUE(FileSystem::CreateFolder(target / "pictures"));
    for (const fs::path& file : FileSystem::ListFiles(from).value)
        ASSERT_TRUE(
            FileSystem::WriteBytes(target / file.filename(), FileSystem::ReadBytes(file).value));
    for (const fs::path& file : FileSystem::ListFiles(from / "pictures").value) {
        std::vector<std::uint8_t> bytes = FileSystem::ReadBytes(file).value;
        if (reverse)
            bytes = AssetBundleManager::ReverseBytes(bytes);
        const fs::path to =
            picturesBeside ? target / file.filename() : target / "pictures" / file.filename();
        ASSERT_TRUE(FileSystem::WriteBytes(to, bytes));
    }
}

// The object's path from its root, as the harness's taps name it.
std::string PathOf(const engine::GameObject* object) {
    std::string path = object->Name();
    for (const engine::GameObject* at = object->Parent(); at != nullptr; at = at->Parent())
        path = at->Name() + "/" + path;
    return path;
}

// Opens the level screen on the selected level and taps every placed difference.
void PlayToTheEnd(engine::GameHarness& harness) {
    engine::GameObject* window = harness.Stack().SpawnUIScreen("Gameplay", false, 0, true);
    ASSERT_NE(window, nullptr);
    Gameplay& screen = *window->GetComponent<Gameplay>();
    harness.Advance(3.0);
    const std::vector<std::string> names = screen.normalDifferenceNameList();
    ASSERT_GE(names.size(), 3u);
    ASSERT_EQ(screen.totalDifference(), static_cast<int>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        engine::GameObject* holder = i % 2 == 0 ? screen.parent_1().Get() : screen.parent_2().Get();
        engine::GameObject* patch = holder->FindChild(names[i]);
        ASSERT_NE(patch, nullptr);
        ASSERT_TRUE(harness.Tap(PathOf(patch)));
        harness.Advance(3.2);
        EXPECT_EQ(screen.correctAttemptCount(), static_cast<int>(i) + 1);
    }
    EXPECT_TRUE(screen.isLevelCompleted());
    EXPECT_EQ(screen.wrongAttemptCount(), 0);
}

class LevelSourcesPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef SPOT_LEVEL_DIR
        GTEST_SKIP() << "no generated levels";
#else
        generated = fs::path(SPOT_LEVEL_DIR) / "2";
        if (!FileSystem::FolderExists(generated))
            GTEST_SKIP() << "no generated levels in " << SPOT_LEVEL_DIR;
#endif
        // The taps play the level itself, not its start's boost offer.
        harness.WithholdWindow("BoostPopup");
        data = harness.GetPaths().Data();
        loader = AssetBundleManager::Instance();
        loader->dataFolder = data;
        harness.Frame();
        UserProfile& profile = *UserProfile::Instance();
        LevelSelection::SetGameType(GameType::NormalMode);
        LevelSelection::SetMode(GameModes::RegularMode);
        profile.levelDataList.clear();
        for (int n = 1; n <= 75; ++n) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = n;
            entry->levelName = std::to_string(n);
            entry->isLevelCompleted = n < 75;
            profile.levelDataList.push_back(entry);
        }
    }
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        XMLParser::SetFolders({}, {});
    }

    engine::GameHarness harness;
    fs::path generated;
    fs::path data;
    AssetBundleManager* loader = nullptr;
};

TEST_F(LevelSourcesPlayTest, AContentFolderThatKeepsItsTagPlaysUnderTheStrippedName) {
    CopyLevel(generated, data / "LevelData" / "75_nm_H", true, false);
    harness.GetEngine().Settings().SetInt("NewUserNewLevelDifficulty", 1);
    loader->LoadDataFromBundleAndStorage(false);
    const auto level = UserProfile::Instance()->levelDataList[74];
    ASSERT_EQ(level->levelName, "75_H");
    ASSERT_TRUE(level->isDataAvailable);
    LevelSelection::SelectLevel(level);
    PlayToTheEnd(harness);
}

TEST_F(LevelSourcesPlayTest, PackagedResourcesPlayInABuildWithoutContentBundles) {
    const fs::path resources = data / "resources";
    CopyLevel(generated, resources / "ImageData" / "RegularMode" / "2", false, true);
    XMLParser::SetFolders(data, resources);
    Constants::isAssetBundleEnable() = false;
    PlayState::Current().SelectImageName = "2";
    LevelSelection::SelectLevel(UserProfile::Instance()->levelDataList[1]);
    PlayToTheEnd(harness);
}

}  // namespace

// The content manager's first frame over a temporary data folder: the old layout is moved, the
// played chapters are deleted, then the index is built from the progress rows, the built-in
// levels and the content folders, in that order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chapters/AssetBundleManager.h"
#include "chapters/ContentFolders.h"
#include "chapters/LevelIndexBuilder.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "support/GameHarness.h"
#include "support/RecordingLog.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::FileSystem;

namespace {

// Steps the game's start-up inside a test harness and checks what it leaves in the user profile,
// the settings and the data folder. The fixture creates the progress manager and the remote config
// and spends one frame on them; a test then lays out level folders, switches and settings, and
// StartContentManager steps the frame under test. That preparation has to be complete before this
// second frame. The last test goes without the engine and hands a shuffled list straight to the
// index builder.
const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

class StartUpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        data = harness.GetPaths().Data() / "startup";
        ASSERT_TRUE(FileSystem::CreateFolder(data));
        XMLParser::SetFolders(data, kAssets);
        manager = engine::GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
        // Both callbacks are set before the first frame, so they are in place when the manager
        // starts. Level 230 lies in chapter (230 - 1) / 25 + 1 = 10, which matches the unlocked
        // chapter below and gives an index of 10 * 25 = 250 levels.
        manager->neighbours().lastUnlockClassicLevel = [] { return 230; };
        manager->neighbours().lastUnlockFunLevel = [] { return 1; };
        config = engine::GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
        harness.Frame();
        UserProfile& profile = *UserProfile::Instance();
        if (!profile._UserProfileData)
            profile._UserProfileData = std::make_unique<UserProfileData>();
        profile._UserProfileData->_LastUnlockChapter = 10;
        UserProfile::Instance()->levelDataList.clear();
    }
    void TearDown() override { XMLParser::SetFolders({}, {}); }

    void MakeLevel(const fs::path& folder) {
        ASSERT_TRUE(FileSystem::CreateFolder(folder / "pics"));
        ASSERT_TRUE(FileSystem::WriteText(folder / "level.json", "{}"));
    }
    // The content manager's first frame.
    void StartContentManager() {
        AssetBundleManager* loader = AssetBundleManager::Instance();
        ASSERT_NE(loader, nullptr);
        // The folder is set before the frame is stepped, because that frame already moves, deletes
        // and indexes what it finds there.
        loader->dataFolder = data;
        harness.Frame();
    }

    engine::GameHarness harness;
    engine::RecordingLog logged;
    fs::path data;
    UserDataManager* manager = nullptr;
    RemoteConfig* config = nullptr;
};

TEST_F(StartUpTest, TheFirstFrameMovesDeletesAndThenBuildsTheIndex) {
    config->auto_delete_flow_enable = 1;
    // With chapter 10 unlocked and a cap of 5, chapters 5, 4 and 3 are expected to go; chapters 1
    // and 2 hold the built-in levels up to 50. Level 60 is in chapter (60 - 1) / 25 + 1 = 3 and is
    // deleted, while level 126 is in chapter 6 and stays.
    config->auto_delete_chapter_cap = 5;
    // The old layout counts levels within a chapter, the new one across the game: chapter 3, level
    // 6 becomes (3 - 1) * 25 + 6 = 56, and chapter 7, level 3 becomes (7 - 1) * 25 + 3 = 153.
    MakeLevel(data / "EpisodeData" / "Chapter 3" / "6");  // 56_rm: moved, then deleted
    MakeLevel(data / "EpisodeData" / "Chapter 7" / "3");  // 153: moved and indexed
    for (const char* folder : {"60", "126", "130_nm_H", "130_sm", "8", "240_rm", "400"})
        MakeLevel(data / "LevelData" / folder);
    harness.GetEngine().Settings().SetInt("NewUserNewLevelDifficulty", 0);

    StartContentManager();

    EXPECT_FALSE(FileSystem::FolderExists(data / "EpisodeData"));
    EXPECT_FALSE(FileSystem::FolderExists(data / "LevelData" / "56_rm"))
        << "the move runs before the deletion";
    EXPECT_FALSE(FileSystem::FolderExists(data / "LevelData" / "60"));
    // Chapters 5 and 4 are listed although the test made no folders for them, so the list names
    // the chapters chosen, not the folders found.
    EXPECT_EQ(harness.GetEngine().Settings().GetString("ReDownloadedChapterList", ""), "5,4,3");

    const auto& index = UserProfile::Instance()->levelDataList;
    ASSERT_EQ(index.size(), 250u) << "level 230 unlocked: the index ends with its chapter";
    // Expected names for the levels whose folders lie within the index and survive the deletion.
    // Level 130 has two folders, and 130_sm wins because s sorts after n.
    const std::map<int, std::string> named = {
        {8, "8_H"},                     // its folder does not rename the built-in level
        {126, "126"}, {130, "130_sm"},  // of two folders of one level, the later by name
        {153, "153"}, {240, "240_rm"},
    };
    for (std::size_t i = 0; i < index.size(); ++i) {
        const LevelImageData& entry = *index[i];
        const int levelNo = static_cast<int>(i) + 1;
        SCOPED_TRACE(levelNo);
        ASSERT_EQ(entry.levelNo, levelNo) << "one entry per level, in level order";
        EXPECT_EQ(entry.chapterNo, (levelNo - 1) / 25 + 1);
        const bool available = levelNo <= 50 || named.contains(levelNo);
        EXPECT_EQ(entry.isDataAvailable, available) << "56 and 60 were deleted before the build";
        if (levelNo <= 50) {
            EXPECT_EQ(entry.levelName, AssetBundleManager::BuiltInLevelName(levelNo));
        } else if (named.contains(levelNo)) {
            EXPECT_EQ(entry.levelName, named.at(levelNo));
        }
        EXPECT_EQ(entry.isLevelCompleted, levelNo < 230) << "from the progress rows";
    }
    EXPECT_TRUE(FileSystem::FolderExists(data / "LevelData" / "400")) << "beyond the index: kept";
}

TEST_F(StartUpTest, WithoutTheSwitchNothingIsDeletedAndANewPlayerLosesEarlyTags) {
    config->auto_delete_flow_enable = 0;
    config->auto_delete_chapter_cap = 0;
    for (const char* folder : {"60_nm", "75_nm_H", "240_rm"})
        MakeLevel(data / "LevelData" / folder);
    // At 1 this setting drops the nm and rm tags from the indexed names but leaves _H alone, so
    // 75_nm_H becomes 75_H. In the test above it is 0, and 240_rm keeps its tag.
    harness.GetEngine().Settings().SetInt("NewUserNewLevelDifficulty", 1);

    StartContentManager();

    const auto& index = UserProfile::Instance()->levelDataList;
    ASSERT_EQ(index.size(), 250u);
    EXPECT_EQ(index[59]->levelName, "60");
    EXPECT_EQ(index[74]->levelName, "75_H");
    EXPECT_EQ(index[239]->levelName, "240");
    for (int levelNo : {60, 75, 240})
        EXPECT_TRUE(index[static_cast<std::size_t>(levelNo - 1)]->isDataAvailable);
    // The fallback comes back when the key is absent, so this also rules out that an empty list
    // was written.
    EXPECT_EQ(harness.GetEngine().Settings().GetString("ReDownloadedChapterList", "none"), "none");

    // The stripped name still opens the folder that keeps its tag.
    const LevelDifferenceData level =
        AssetBundleManager::Instance()->OnLoadDataFromPersistancePath(index[74]->levelName);
    EXPECT_EQ(level.jsonFileData, "{}");
}

TEST_F(StartUpTest, TheEventIndexIsBuiltWhileTheEventIsOn) {
    // The stored name differs from the current event's, which is what makes the event count as
    // new. Session count 7 and unlock level 9 are values the reset visibly has to copy or replace.
    Constants::isSpecialEvent() = true;
    engine::SettingsStore& settings = harness.GetEngine().Settings();
    settings.SetString("EventName", "Spring");
    settings.SetInt("currentSessionCount", 7);
    settings.SetInt("LastUnlockEventLevel", 9);
    UserProfile::Instance()->LastUnlockEventLevel = 9;

    StartContentManager();

    const auto& events = UserProfile::Instance()->eventLevelDataList;
    ASSERT_EQ(events.size(), 25u);
    const std::map<int, std::string> names = {
        {1, "1"},     {4, "4_H"},    {6, "6_rm"},  {10, "10_H"},  {12, "12_sm"},
        {15, "15_H"}, {18, "18_nm"}, {21, "21_H"}, {24, "24_bm"}, {25, "25"}};
    for (const auto& [levelNo, name] : names) {
        EXPECT_EQ(events[static_cast<std::size_t>(levelNo - 1)]->levelName, name);
        EXPECT_TRUE(events[static_cast<std::size_t>(levelNo - 1)]->isDataAvailable);
    }
    EXPECT_EQ(UserProfile::Instance()->LastUnlockEventLevel, 1) << "a new event starts afresh";
    EXPECT_EQ(settings.GetString("EventName", ""), Constants::_EventName());
    EXPECT_EQ(settings.GetInt("EventStartSessionCount", -1), 7);
    EXPECT_EQ(settings.GetInt("LastUnlockEventLevel", -1), 1);

    // The same event at the next build keeps the stored unlock level.
    settings.SetInt("LastUnlockEventLevel", 5);
    // The first build stored the current event name, so this one finds a match and takes 5 from
    // the settings in place of the 1 left in the profile. The list must again hold 25 entries, not
    // 50.
    AssetBundleManager::Instance()->LoadDataFromBundleAndStorageForEvent();
    EXPECT_EQ(UserProfile::Instance()->LastUnlockEventLevel, 5);
    EXPECT_EQ(UserProfile::Instance()->eventLevelDataList.size(), 25u);
}

// An index that lost its order, or has holes, is named by level number all the same.
TEST(LevelIndexBuilderTest, EntriesAreFoundByLevelNumberWhateverTheirPosition) {
    const fs::path data = fs::temp_directory_path() / ("index-order-" + std::to_string(::getpid()));
    fs::remove_all(data);
    ASSERT_TRUE(FileSystem::CreateFolder(data / "LevelData" / "75_nm"));
    ASSERT_TRUE(FileSystem::CreateFolder(data / "LevelData" / "77"));
    LevelIndexBuilder::LevelList index;
    // Levels 75 and 77 have folders, 8 and 1 are built in, and 76 has neither, so it keeps its old
    // name and stays without content. Level 77 at position 0 would get a wrong name if the
    // position were taken for the level number.
    for (int levelNo : {77, 8, 75, 1, 76}) {
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = levelNo;
        entry->levelName = "old";
        index.push_back(entry);
    }
    LevelIndexBuilder::Build(index, ContentFolders(data), {});
    const std::vector<std::pair<int, std::string>> expected = {
        {77, "77"}, {8, "8_H"}, {75, "75_nm"}, {1, "1"}, {76, "old"}};
    ASSERT_EQ(index.size(), expected.size()) << "nothing added or dropped";
    for (std::size_t i = 0; i < index.size(); ++i) {
        EXPECT_EQ(index[i]->levelNo, expected[i].first) << "nothing moved";
        EXPECT_EQ(index[i]->levelName, expected[i].second) << expected[i].first;
        EXPECT_EQ(index[i]->isDataAvailable, expected[i].second != "old");
    }
    fs::remove_all(data);
}

}  // namespace

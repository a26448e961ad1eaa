#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cloud/AWSManager.h"
#include "cloud/DataBaseManager.h"
#include "cloud/LevelArchiveChains.h"
#include "cloud/LevelArchiveFetch.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "frame/Ports.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "support/GameHarness.h"
#include "support/LevelArchives.h"
#include "support/RecordingChapterScreen.h"
#include "support/RecordingObjectStore.h"
#include "support/RecordingReachability.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

// The archive chains over an object store in memory: newest chapter 52, levels 1 to 50 in the
// index, and a stand-in chapter screen that records what it is told.
class LevelArchiveChainsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        XMLParser::SetFolders(data, kAssets);
        profile = UserProfile::Instance();
        profile->_UserProfileData =
            std::make_unique<UserProfileData>(0, data, profile->customiseData);
        profile->_UserProfileData->_LastUnlockChapter = 52;
        profile->levelDataList.clear();
        for (int level = 1; level <= 50; ++level) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = level;
            entry->chapterNo = (level - 1) / 25 + 1;
            entry->isDataAvailable = true;
            profile->levelDataList.push_back(entry);
        }
        GameObject::Create("AWSManager")->AddComponent<AWSManager>();
        db = GameObject::Create("DataBaseManager")->AddComponent<DataBaseManager>();
        InstallPort<ChapterScreenPort>(std::make_shared<RecordingChapterScreen>(ended));
        for (int level = 1301; level <= 1325; ++level)
            store.objects[db->TestContentBucket + "/qjv_level_data/" + std::to_string(level) +
                          ".zip"] = Text(LevelArchive(std::to_string(level)));
        game.Frame();
    }
    void TearDown() override {
        XMLParser::SetFolders({}, {});
        fs::remove_all(data);
    }

    static std::string Text(const std::vector<std::uint8_t>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    }
    void Run() {
        for (int frame = 0; frame < 200 && db->isDownloadInProgress; ++frame)
            game.Frame();
    }
    std::size_t Fetches() const {
        std::size_t count = 0;
        for (const std::string& request : store.requests)
            count += request.find("qjv_level_data/") != std::string::npos;
        return count;
    }
    int EntriesOfChapter53() const {
        int count = 0;
        for (const auto& entry : profile->levelDataList)
            count += entry->chapterNo == 53 && entry->isDataAvailable;
        return count;
    }

    fs::path data = UniqueTempFolder("chains");
    engine::GameHarness game;
    platform::RecordingReachability reachability{true};
    platform::RecordingObjectStore store;
    UserProfile* profile = nullptr;
    DataBaseManager* db = nullptr;
    std::vector<int> ended;
};

// Folders already on the device are indexed without a fetch; a folder of another level whose
// number starts alike (11301, 130_sm) does not count; the chain fetches only what is missing.
TEST_F(LevelArchiveChainsTest, FoldersOnTheDeviceAreIndexedWithoutAFetch) {
    for (const char* folder : {"11301", "130_sm"})
        fs::create_directories(data / "LevelData" / folder);
    for (int level = 1302; level <= 1325; ++level)
        fs::create_directories(data / "LevelData" / (std::to_string(level) + "_nm"));
    db->DownloadNextLevel(1301);
    Run();
    EXPECT_EQ(Fetches(), 1u) << "only 1301 is missing";
    EXPECT_EQ(EntriesOfChapter53(), 25);
    EXPECT_TRUE(db->ChapterDownloadCompleteFlag);
    EXPECT_FALSE(db->isDownloadInProgress);
    EXPECT_EQ(ended, std::vector<int>{53});
}

// A level's folder on the device counts whatever tags its name carries, hard levels
// included: offline, a chapter whose 25 folders are all there is indexed whole, each entry
// under its folder's name, and the chain then stops with the chapter screen told.
TEST_F(LevelArchiveChainsTest, TaggedAndHardFoldersOnTheDeviceAreIndexedOffline) {
    const std::map<int, std::string> named = {
        {1301, "1301_nm"},   {1305, "1305_H"},  {1310, "1310_nm_H"},
        {1318, "1318_rm_H"}, {1324, "1324_bm"}, {1325, "1325_sm_H"},
    };
    for (int level = 1301; level <= 1325; ++level) {
        const auto found = named.find(level);
        fs::create_directories(data / "LevelData" /
                               (found != named.end() ? found->second : std::to_string(level)));
    }
    reachability.SetOnline(false);
    db->DownloadNextLevel(1301);
    EXPECT_EQ(Fetches(), 0u);
    EXPECT_EQ(EntriesOfChapter53(), 25);
    for (const auto& [level, name] : named) {
        const auto entry =
            std::find_if(profile->levelDataList.begin(), profile->levelDataList.end(),
                         [level = level](const auto& e) { return e && e->levelNo == level; });
        ASSERT_NE(entry, profile->levelDataList.end()) << level;
        EXPECT_EQ((*entry)->levelName, name);
    }
    EXPECT_EQ(ended, std::vector<int>{53}) << "offline at 1326";
}

// Where the chain stops at once without a fetch: offline (the busy mark cleared and the chapter
// screen told) and with every chapter unlocked.
TEST_F(LevelArchiveChainsTest, TheChainEndsAtOnceOfflineOrWithEveryChapterUnlocked) {
    reachability.SetOnline(false);
    db->isDownloadInProgress = true;
    db->DownloadNextLevel(1301);
    EXPECT_FALSE(db->isDownloadInProgress);
    EXPECT_EQ(ended, std::vector<int>{53});
    EXPECT_EQ(db->currentChapterDownloadInProgress, 0);
    EXPECT_EQ(Fetches(), 0u);

    reachability.SetOnline(true);
    profile->_UserProfileData->_LastUnlockChapter = 200;
    db->DownloadNextLevel(1301);
    EXPECT_FALSE(db->isDownloadInProgress);
    EXPECT_EQ(Fetches(), 0u);
}

// The chapter chain fetches the missing levels of its chapter, then marks it complete.
TEST_F(LevelArchiveChainsTest, TheChapterChainFetchesOnlyTheMissingLevels) {
    for (int level = 1301; level <= 1325; ++level) {
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = level;
        entry->chapterNo = 53;
        entry->isDataAvailable = level % 5 != 0;
        profile->levelDataList.push_back(entry);
    }
    db->DownloadChapterLevels(53, 1301);
    Run();
    EXPECT_EQ(Fetches(), 5u);
    EXPECT_EQ(EntriesOfChapter53(), 25);
    EXPECT_TRUE(db->ChapterDownloadCompleteFlag);
    EXPECT_FALSE(db->isDownloadInProgress);
    EXPECT_EQ(FilesUnder(data / "LevelData").size(), 10u) << "five levels of two files";
}

// The chapter chain places only levels the index holds: the archive of a level it lacks is
// not unpacked, not even a damaged one, and the chain goes on to the chapter's end.
TEST_F(LevelArchiveChainsTest, TheChapterChainLeavesTheArchivesOfLevelsTheIndexLacks) {
    for (int level = 1301; level <= 1305; ++level) {
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = level;
        entry->chapterNo = 53;
        profile->levelDataList.push_back(entry);
    }
    store.objects[db->TestContentBucket + "/qjv_level_data/1310.zip"] = "not a zip";
    db->DownloadChapterLevels(53, 1301);
    Run();
    EXPECT_EQ(Fetches(), 25u);
    EXPECT_EQ(EntriesOfChapter53(), 5);
    EXPECT_TRUE(db->ChapterDownloadCompleteFlag) << "the damaged archive did not end the chain";
    EXPECT_FALSE(db->isDownloadInProgress);
    EXPECT_EQ(FilesUnder(data / "LevelData").size(), 10u) << "five levels of two files";
    EXPECT_FALSE(fs::exists(data / "ZipData" / "1325")) << "the last archive was left unopened";
}

// What arrives for placing: bytes under a level's archive name, with a level index and a data
// folder; what does not arrive costs nothing on the device. A refused archive leaves no working
// folder behind, a good one lands in it with "LevelData" made beside it.
TEST_F(LevelArchiveChainsTest, OnlyBytesUnderALevelNameArriveAndOnlyAGoodArchiveUnpacks) {
    const LevelArchiveFetch fetch(*db, db->LiveContentBucket, db->TestContentBucket, data, nullptr);
    const std::vector<std::uint8_t> bytes = LevelArchive("1301_nm");
    const std::vector<std::uint8_t> none;
    struct Case {
        int status;
        const std::vector<std::uint8_t>* data;
        const char* fileName;
        int level;
    };
    const Case cases[] = {
        {AWSManager::kDownloadReceived, &bytes, "1301.zip", 1301},
        {AWSManager::kDownloadReceived, &bytes, "1301", 1301},
        {AWSManager::kDownloadFailed, &bytes, "1301.zip", 0},
        {AWSManager::kDownloadOffline, nullptr, "1301.zip", 0},
        {AWSManager::kDownloadReceived, nullptr, "1301.zip", 0},
        {AWSManager::kDownloadReceived, &none, "1301.zip", 0},
        {AWSManager::kDownloadReceived, &bytes, "level.zip", 0},
        {AWSManager::kDownloadReceived, &bytes, "0.zip", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fetch.Arrived(c.status, c.data, c.fileName), c.level)
            << c.status << " " << c.fileName;
    EXPECT_FALSE(fs::exists(data / "LevelData")) << "checking an arrival touches nothing";

    EXPECT_EQ(fetch.Unpack({'n', 'o', 't', ' ', 'z', 'i', 'p'}, "1301.zip", "ZipData"),
              std::nullopt);
    EXPECT_FALSE(fs::exists(data / "ZipData"));
    EXPECT_EQ(fetch.Unpack(LevelArchive("1302_nm"), "1301.zip", "ZipData"), std::nullopt)
        << "another level's folder";
    EXPECT_FALSE(fs::exists(data / "ZipData"));
    EXPECT_EQ(fetch.Unpack(bytes, "1301.zip", "ZipData"), std::vector<std::string>{"1301_nm"});
    EXPECT_TRUE(fs::is_directory(data / "ZipData" / "1301_nm"));
    EXPECT_TRUE(fs::is_directory(data / "LevelData"));
}

// Where the next-chapter chain stops and which chapter its levels count for: never more than
// one chapter past the newest unlocked one, never past the last chapter.
TEST(LevelArchiveChainRulesTest, TheChainReachesTheDownloadSlotPastTheNewestChapter) {
    struct Case {
        int newest, slot, chapters, end;
    };
    const Case ends[] = {
        {52, 25, 200, 1325},  {52, 10, 200, 1310},  {1, 25, 200, 50},
        {199, 25, 200, 5000}, {199, 50, 200, 5000}, {60, 25, 60, 1500},
    };
    for (const Case& c : ends)
        EXPECT_EQ(LevelArchiveChains::ChainEnd(c.newest, c.slot, c.chapters), c.end)
            << c.newest << " " << c.slot << " " << c.chapters;

    struct Level {
        int level, newest, chapter;
    };
    const Level levels[] = {
        {1301, 52, 53}, {1325, 52, 53}, {1326, 52, 53}, {1, 52, 1},
        {25, 1, 1},     {26, 1, 2},     {51, 1, 2},
    };
    for (const Level& c : levels)
        EXPECT_EQ(LevelArchiveChains::ChapterOfChainLevel(c.level, c.newest), c.chapter)
            << c.level << " with newest " << c.newest;
}

}  // namespace

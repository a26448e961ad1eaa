#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cloud/AWSManager.h"
#include "cloud/DataBaseManager.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "frame/Ports.h"
#include "platform/S3ObjectStore.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "support/GameHarness.h"
#include "support/MotoServer.h"
#include "support/RecordingChapterScreen.h"
#include "support/RecordingReachability.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::LogLevel;

const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

// The booted game online against the S3 test server's archive bucket, its data folder inside a
// sandbox folder, newest chapter 52 and a level index of levels 1 to 120 with content, except
// level 7. A stand-in chapter screen records what it is told.
class LevelArchiveChainsMotoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(moto.Running() && !moto.archiveBucket.empty())
            << "no S3 test server: run these through ctest (the moto fixture starts it)";
        XMLParser::SetFolders(data, kAssets);
        profile = UserProfile::Instance();
        profile->_UserProfileData =
            std::make_unique<UserProfileData>(0, data, profile->customiseData);
        profile->_UserProfileData->_LastUnlockChapter = 52;
        profile->levelDataList.clear();
        for (int level = 1; level <= 120; ++level) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = level;
            entry->levelName = std::to_string(level);
            entry->chapterNo = (level - 1) / 25 + 1;
            entry->isDataAvailable = level != 7;
            profile->levelDataList.push_back(entry);
        }
        progress = GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
        progress->SetLevelIndex(profile->levelDataList, profile->eventLevelDataList);
        progress->ParseXML_LevelData();
        GameObject::Create("AWSManager")->AddComponent<AWSManager>();
        db = GameObject::Create("DataBaseManager")->AddComponent<DataBaseManager>();
        db->TestContentBucket = moto.archiveBucket;
        InstallPort<ChapterScreenPort>(std::make_shared<RecordingChapterScreen>(endedChapters));
        UseStore(moto.secretAccessKey);
        game.Frame();
    }
    void TearDown() override {
        XMLParser::SetFolders({}, {});
        fs::remove_all(sandbox);
    }

    void UseStore(const std::string& secret) {
        const platform::SigV4Credentials credentials{moto.accessKeyId, secret, ""};
        platform::S3Settings settings;
        settings.endpoint = moto.endpoint;
        settings.region = moto.region;
        store.reset();
        store = std::make_unique<platform::S3ObjectStore>(settings,
                                                          [credentials] { return credentials; });
    }

    // Steps frames while the requests travel; the bound only keeps a broken chain from
    // hanging the suite.
    void FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::string Read(const fs::path& file) {
        auto bytes = engine::FileSystem::ReadBytes(file);
        return std::string(bytes.value.begin(), bytes.value.end());
    }
    // The files in the sandbox besides the player's record files, which the running game
    // saves when it likes.
    std::vector<std::string> FilesBesidesTheRecord() {
        std::vector<std::string> files = FilesUnder(sandbox);
        std::erase_if(files, [](const std::string& file) {
            return file.starts_with("data/") && file.ends_with(".xml") &&
                   file.find('/', 5) == std::string::npos;
        });
        return files;
    }
    static std::string Reversed(std::string text) { return {text.rbegin(), text.rend()}; }

    const LevelImageData* Entry(int levelNo) {
        for (const auto& entry : profile->levelDataList)
            if (entry->levelNo == levelNo)
                return entry.get();
        return nullptr;
    }

    MotoServer moto = MotoServer::FromEnvironment();
    fs::path sandbox = UniqueTempFolder("archive-chains");
    fs::path data = sandbox / "data";
    engine::GameHarness game;
    platform::RecordingReachability reachability{true};
    std::unique_ptr<platform::S3ObjectStore> store;
    UserProfile* profile = nullptr;
    UserDataManager* progress = nullptr;
    DataBaseManager* db = nullptr;
    std::vector<int> endedChapters;
};

// Chapter 53 comes archive by archive: each level unpacked into the content folder with its
// pictures reversed, indexed and given a progress row; at the end the chapter screen is told
// and the chapter is complete.
TEST_F(LevelArchiveChainsMotoTest, TheNextChapterIsFetchedUnpackedReversedAndIndexed) {
    db->DownloadNextLevel(1301);
    EXPECT_TRUE(db->isDownloadInProgress);
    EXPECT_EQ(db->currentChapterDownloadInProgress, 53);
    FramesUntil([&] { return !db->isDownloadInProgress; });

    EXPECT_TRUE(db->ChapterDownloadCompleteFlag);
    EXPECT_EQ(endedChapters, std::vector<int>{53});
    for (int level = 1301; level <= 1325; ++level) {
        SCOPED_TRACE(level);
        const std::string folder =
            level % 2 ? std::to_string(level) + "_nm" : std::to_string(level);
        const LevelImageData* entry = Entry(level);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->levelName, folder);
        EXPECT_EQ(entry->chapterNo, 53);
        EXPECT_TRUE(entry->isDataAvailable);
        EXPECT_EQ(Read(data / "LevelData" / folder / "images/a.png"),
                  Reversed("PNG " + folder + " v1"));
        EXPECT_EQ(Read(data / "LevelData" / folder / (folder + ".json")),
                  "{\"level\": \"" + folder + "\", \"version\": \"v1\"}");
        ASSERT_NE(progress->GetLevelData(level), nullptr);
        EXPECT_FALSE(progress->GetLevelData(level)->isLevelCompleted);
    }
    EXPECT_EQ(Entry(1326), nullptr) << "the chain stops at the end of the next chapter";
    EXPECT_EQ(FilesUnder(data / "ZipData"), std::vector<std::string>{});
}

// Every broken or hostile archive, a missing one and a refused signature end the chain: the
// busy mark is cleared and the chapter screen told, nothing reaches the content folder or
// lands anywhere else, the index and the progress rows are as they were.
TEST_F(LevelArchiveChainsMotoTest, AFailedOrHostileArchiveEndsTheChainAndTouchesNothing) {
    profile->_UserProfileData->_LastUnlockChapter = 53;
    struct Case {
        const char* what;
        int level;
        bool wrongSecret;
    };
    const Case cases[] = {
        {"zip-slip paths", 1327, false},        {"a folder of another level", 1328, false},
        {"a 1 GB declared entry", 1329, false}, {"a truncated archive", 1330, false},
        {"a missing object", 1331, false},      {"an absolute path", 1332, false},
        {"a refused signature", 1326, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseStore(c.wrongSecret ? "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY" : moto.secretAccessKey);
        endedChapters.clear();
        const std::size_t indexSize = profile->levelDataList.size();
        const std::vector<std::string> files = FilesBesidesTheRecord();
        db->DownloadNextLevel(c.level);
        EXPECT_TRUE(db->isDownloadInProgress);
        FramesUntil([&] { return !db->isDownloadInProgress; });
        EXPECT_FALSE(db->isDownloadInProgress);
        EXPECT_EQ(endedChapters, std::vector<int>{54});
        EXPECT_EQ(db->currentChapterDownloadInProgress, 0);
        EXPECT_EQ(profile->levelDataList.size(), indexSize);
        EXPECT_EQ(progress->GetLevelData(c.level), nullptr);
        EXPECT_EQ(FilesBesidesTheRecord(), files);
        EXPECT_FALSE(fs::exists("/tmp/spot-absolute.txt"));
    }
    EXPECT_GE(
        game.RecordedLog().Count(LogLevel::Warning, "DataBaseManager", "SignatureDoesNotMatch"),
        1u);
}

// After a refused archive a new chain takes the levels it already has without a fetch and asks
// for the refused one again, instead of ending at once.
TEST_F(LevelArchiveChainsMotoTest, ALaterChainResumesAtTheFirstLevelWithoutContent) {
    profile->_UserProfileData->_LastUnlockChapter = 53;
    const auto refusals = [&] {
        return game.RecordedLog().Count(LogLevel::Warning, "DataBaseManager", "entry \"1327/");
    };
    db->DownloadNextLevel(1326);
    FramesUntil([&] { return !db->isDownloadInProgress; });
    ASSERT_NE(Entry(1326), nullptr);
    EXPECT_EQ(refusals(), 1u);
    db->DownloadNextLevel(1326);
    FramesUntil([&] { return !db->isDownloadInProgress; });
    EXPECT_EQ(refusals(), 2u);
    EXPECT_EQ(FilesUnder(data / "LevelData"),
              (std::vector<std::string>{"1326/1326.json", "1326/images/a.png"}));
}

// The update pass replaces exactly the listed levels with content on the device, in listing
// order (112 before 12), finds a folder that kept its tags, skips level 7 (no content) and
// then stores the announced date; the chapter fetches' busy mark is not the pass's to touch.
TEST_F(LevelArchiveChainsMotoTest, TheUpdatePassReplacesExactlyTheAnnouncedLevels) {
    const fs::path root = data / "LevelData";
    for (const char* folder : {"12_nm", "112_sm", "13"}) {
        fs::create_directories(root / folder / "images");
        engine::FileSystem::WriteText(root / folder / "images/a.png", "old");
    }
    profile->levelDataList[11]->levelName = "12";  // the tags dropped for the newer difficulty
    profile->levelDataList[111]->levelName = "112_sm";
    game.GetEngine().Settings().SetString(AWSManager::kServerUpdatedDateKey, "D3");
    db->isDownloadInProgress = true;

    db->UpdateAndReplaceLevel();
    FramesUntil([&] {
        return game.GetEngine().Settings().GetString(AWSManager::kLocalUpdatedDateKey, "") == "D3";
    });
    EXPECT_EQ(game.GetEngine().Settings().GetString(AWSManager::kLocalUpdatedDateKey, ""), "D3");
    EXPECT_EQ(db->levelToBeDownloaded, (std::vector<std::string>{"112", "12", "7"}));
    EXPECT_EQ(FilesUnder(root),
              (std::vector<std::string>{"112/112.json", "112/images/a.png", "12_nm/12_nm.json",
                                        "12_nm/images/a.png", "13/images/a.png"}));
    EXPECT_EQ(Read(root / "12_nm/images/a.png"), Reversed("PNG 12_nm v2"));
    EXPECT_EQ(Read(root / "13/images/a.png"), "old");
    EXPECT_EQ(profile->levelDataList[111]->levelName, "112");
    EXPECT_EQ(profile->levelDataList[11]->levelName, "12_nm");
    EXPECT_FALSE(profile->levelDataList[6]->isDataAvailable);
    EXPECT_TRUE(db->isDownloadInProgress);
}

}  // namespace

/*
 * Plays two deliveries from start to end and checks what reaches the device: chapter 3 as a store
 * pack and chapter 53 as level archives. The set-up fills the profile with the built-in levels and
 * then creates the components that download and index content. A test puts a local store in place,
 * starts the download and runs frames until the database component signals the end. The shared
 * check then goes through the index and the files on disk.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "chapters/PlayAssetDownload.h"
#include "cloud/AWSManager.h"
#include "cloud/DataBaseManager.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/ImageCodec.h"
#include "platform/LocalObjectStore.h"
#include "platform/LocalPackStore.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "support/GameHarness.h"
#include "support/RecordingReachability.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

// Climbs from this source file over its folder and "tests" to the folder that holds "assets", so
// the working directory plays no part when the compiler records a full path.
const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
const fs::path kDelivery = SPOT_DELIVERY_DIR;

// The level generator's packs and archives played through the game's own delivery paths, over
// the desktop program's local stores: the online game with built-in levels 1 to 50.
class DeliveredContentTest : public ::testing::Test {
  protected:
    // The index must be complete before the progress component receives it and reads the level
    // data. The last frame lets the new components run once before a test uses them.
    void SetUp() override {
        XMLParser::SetFolders(data, kAssets);
        profile = UserProfile::Instance();
        profile->_UserProfileData =
            std::make_unique<UserProfileData>(0, data, profile->customiseData);
        profile->levelDataList.clear();
        for (int level = 1; level <= 50; ++level) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = level;
            entry->levelName = std::to_string(level);
            entry->chapterNo = (level - 1) / 25 + 1;
            entry->isDataAvailable = true;
            profile->levelDataList.push_back(entry);
        }
        auto* progress = GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
        progress->SetLevelIndex(profile->levelDataList, profile->eventLevelDataList);
        progress->ParseXML_LevelData();
        GameObject::Create("AWSManager")->AddComponent<AWSManager>();
        db = GameObject::Create("DataBaseManager")->AddComponent<DataBaseManager>();
        game.Frame();
    }
    // The XML folders are static and would otherwise still point into the deleted data folder when
    // the next test starts.
    void TearDown() override {
        XMLParser::SetFolders({}, {});
        fs::remove_all(data);
    }

    // Gives up silently after 5000 frames, so the caller must check the condition itself. A pause
    // of 2 ms after every 50 frames gives work on other threads time to finish, and adds about 200
    // ms at most.
    void FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            game.Frame();
            if (i % 50 == 49)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Every level of `first` to `first + 24` indexed in order with its content on the device,
    // its pictures stored as reversed PNG files.
    void ExpectChapter(int first) {
        for (int level = first; level < first + 25; ++level) {
            SCOPED_TRACE(level);
            // Checked before the entry is read, since a short index would otherwise be read past
            // its end. A failure leaves only this helper, and the calling test goes on.
            ASSERT_GE(profile->levelDataList.size(), static_cast<std::size_t>(level));
            const LevelImageData& entry = *profile->levelDataList[level - 1];
            EXPECT_EQ(entry.levelNo, level);
            EXPECT_TRUE(entry.isDataAvailable);
            const fs::path folder = data / "LevelData" / entry.levelName;
            EXPECT_TRUE(engine::FileSystem::FileExists(folder / (entry.levelName + ".json")));
            // The picture is named after the bare level number, while the folder and the document
            // carry the index name, which may include tags.
            auto bytes = engine::FileSystem::ReadBytes(folder / "pictures" /
                                                       (std::to_string(level) + "_bg.png"));
            ASSERT_TRUE(bytes) << bytes.message;
            // Turned back before decoding, so a picture stored the right way round would fail
            // here.
            std::reverse(bytes.value.begin(), bytes.value.end());
            EXPECT_TRUE(engine::ImageCodec::Decode(bytes.value, "bg.png"));
        }
    }

    fs::path data = UniqueTempFolder("delivered");
    engine::GameHarness game;
    platform::RecordingReachability reachability{true};
    UserProfile* profile = nullptr;
    DataBaseManager* db = nullptr;
};

TEST_F(DeliveredContentTest, ChapterThreeArrivesAsAStorePack) {
    platform::LocalPackStore store(kDelivery / "packs");
    // Takes the store's simulated waiting time away, so the frames are spent on the delivery
    // itself.
    store.downloadTime = std::chrono::milliseconds(0);
    auto* pad = GameObject::Create("PlayAssetDownload")->AddComponent<PlayAssetDownload>();
    pad->ChaperDownloadFromPAD(3);
    FramesUntil([&] { return db->ChapterDownloadCompleteFlag; });
    // Stops here when the chapter never arrived, as the checks of its 25 levels would only repeat
    // that one failure.
    ASSERT_TRUE(db->ChapterDownloadCompleteFlag);
    ExpectChapter(51);
    EXPECT_TRUE(pad->IsChapterAvailable("chapter3"));
}

TEST_F(DeliveredContentTest, ChapterFiftyThreeArrivesAsLevelArchives) {
    platform::LocalObjectStore store(kDelivery / "objects");
    // Keeps the 50 built-in entries and adds null pointers for 51 to 1300, which the loop below
    // replaces. These levels are marked available without any files, so the index ends right
    // before the chapter to fetch.
    profile->levelDataList.resize(1300);
    for (int level = 51; level <= 1300; ++level) {
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = level;
        entry->chapterNo = (level - 1) / 25 + 1;
        entry->isDataAvailable = true;
        profile->levelDataList[level - 1] = entry;
    }
    profile->_UserProfileData->_LastUnlockChapter = 52;
    // Level 1301 is 52 * 25 + 1, the first level of chapter 53, which follows the last unlocked
    // chapter set above.
    db->DownloadNextLevel(1301);
    // This wait ends as soon as no download is running, whatever the outcome. The flag checked
    // next is what shows that the chapter was completed.
    FramesUntil([&] { return !db->isDownloadInProgress; });
    EXPECT_TRUE(db->ChapterDownloadCompleteFlag);
    ExpectChapter(1301);
}

}  // namespace

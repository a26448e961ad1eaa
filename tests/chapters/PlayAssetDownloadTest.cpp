#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chapters/ChapterFetch.h"
#include "chapters/PlayAssetDownload.h"
#include "cloud/DataBaseManager.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/ImageCodec.h"
#include "engine/SettingsStore.h"
#include "frame/Ports.h"
#include "platform/ZipWriter.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "support/GameHarness.h"
#include "support/RecordingChapterScreen.h"
#include "support/RecordingReachability.h"
#include "support/ScriptedPackStore.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using platform::PackStatus;

const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

std::vector<std::uint8_t> PictureBytes() {
    engine::Picture picture(2, 2);
    return engine::ImageCodec::EncodePng(picture).value;
}

// A pack bundle holding `paths`: layer documents get a short text, pictures a real picture.
std::shared_ptr<const platform::PackBundle> Pack(const std::vector<std::string>& paths) {
    platform::ZipWriter writer;
    for (const std::string& path : paths) {
        if (path.find(".json") != std::string::npos)
            writer.AddFile(path, std::string_view("{\"doc\": 1}"));
        else
            writer.AddFile(path, PictureBytes());
    }
    auto archive = platform::ZipArchive::Open(writer.Finish().value);
    EXPECT_TRUE(archive.Ok()) << archive.message;
    return std::make_shared<platform::PackBundle>(std::move(archive.value));
}

// The booted game online with the scripted store, built-in levels 1 to 50 in the index, a
// progress file in the test's data folder and a stand-in chapter screen that records what it
// is told.
class PlayAssetDownloadTest : public ::testing::Test {
  protected:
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
        progress = GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
        progress->SetLevelIndex(profile->levelDataList, profile->eventLevelDataList);
        progress->ParseXML_LevelData();
        db = GameObject::Create("DataBaseManager")->AddComponent<DataBaseManager>();
        pad = GameObject::Create("PlayAssetDownload")->AddComponent<PlayAssetDownload>();
        InstallPort<ChapterScreenPort>(std::make_shared<RecordingChapterScreen>(endedChapters));
        game.Frame();
    }
    void TearDown() override {
        XMLParser::SetFolders({}, {});
        fs::remove_all(data);
    }

    std::vector<std::string> Content() { return FilesUnder(data / "LevelData"); }
    // Everything written so far: the content folders and the working folder.
    std::size_t Written() {
        return FilesUnder(data / "LevelData").size() +
               FilesUnder(data / std::string(PlayAssetDownload::kWorkFolder)).size();
    }
    std::vector<int> IndexLevels() {
        std::vector<int> levels;
        for (const auto& entry : profile->levelDataList)
            levels.push_back(entry->levelNo);
        return levels;
    }
    void MakeFolders(int first, int last, const std::string& suffix = "") {
        for (int level = first; level <= last; ++level)
            fs::create_directories(data / "LevelData" / (std::to_string(level) + suffix));
    }

    fs::path data = UniqueTempFolder("packs");
    engine::GameHarness game;
    platform::RecordingReachability reachability{true};
    platform::ScriptedPackStore store;
    UserProfile* profile = nullptr;
    UserDataManager* progress = nullptr;
    DataBaseManager* db = nullptr;
    PlayAssetDownload* pad = nullptr;
    std::vector<int> endedChapters;
};

// The download state through a fetch, and the extraction: one asset a frame, the levels
// entered in level order whatever order the pack lists them in, a progress row for each new
// level, pictures written as reversed PNG under their pack names.
TEST_F(PlayAssetDownloadTest, APackIsDownloadedThenExtractedOneAssetPerFrameAndIndexed) {
    pad->ChaperDownloadFromPAD(3);
    ASSERT_EQ(store.requested, std::vector<std::string>{"chapter3"});
    EXPECT_EQ(db->currentChapterDownloadInProgress, 3);
    EXPECT_TRUE(db->isDownloadInProgress);
    EXPECT_FALSE(db->ChapterDownloadCompleteFlag);
    auto& request = *store.requests[0];
    request.status = PackStatus::Retrieving;
    request.progress = 0.5f;
    game.Frame();
    EXPECT_TRUE(db->isDownloadInProgress);

    request.Deliver(Pack({"Assets/chapter3/53_nm/53_nm.json", "Assets/chapter3/53_nm/images/a.png",
                          "Assets/chapter3/51/51.json", "Assets/chapter3/51/images/b.jpg",
                          "Assets/chapter3/52_H/52_H.json"}));
    std::size_t before = Written();
    for (int frame = 0; frame < 10; ++frame) {
        game.Frame();
        const std::size_t now = Written();
        EXPECT_LE(now, before + 1) << "more than one asset in frame " << frame;
        before = now;
    }
    EXPECT_FALSE(db->isDownloadInProgress);
    EXPECT_TRUE(db->ChapterDownloadCompleteFlag);
    EXPECT_EQ(db->currentChapterDownloadInProgress, 0);
    EXPECT_EQ(Content(),
              (std::vector<std::string>{"51/51.json", "51/images/b.jpg", "52_H/52_H.json",
                                        "53_nm/53_nm.json", "53_nm/images/a.png"}));
    auto stored = engine::FileSystem::ReadBytes(data / "LevelData/53_nm/images/a.png").value;
    std::reverse(stored.begin(), stored.end());
    EXPECT_TRUE(engine::ImageCodec::Decode(stored, "a.png")) << "a reversed PNG";
    const std::vector<int> expected = [] {
        std::vector<int> levels;
        for (int level = 1; level <= 53; ++level)
            levels.push_back(level);
        return levels;
    }();
    EXPECT_EQ(IndexLevels(), expected);
    EXPECT_EQ(profile->levelDataList[52]->levelName, "53_nm");
    ASSERT_EQ(UserDataManager::Existing(), progress);
    for (int level : {51, 52, 53})
        EXPECT_NE(progress->GetLevelData(level), nullptr) << level;
    EXPECT_GE(game.RecordedLog().Count(engine::LogLevel::Info, "PlayAssetDownload",
                                       "Successfully extracted"),
              1u);
}

// A new level becomes content only with its last asset: until then it is in the working
// folder, absent from the content folders and the index. A run stopped half way leaves no
// level that counts as on the device, and the next extraction starts its working folder anew.
TEST_F(PlayAssetDownloadTest, ALevelHalfExtractedWhenTheRunStopsIsNotContent) {
    pad->ChaperDownloadFromPAD(3);
    // Level 51's last asset comes after the whole of level 52.
    store.requests[0]->Deliver(
        Pack({"Assets/chapter3/51/51.json", "Assets/chapter3/51/images/a.png",
              "Assets/chapter3/52/52.json", "Assets/chapter3/52/images/c.png",
              "Assets/chapter3/51/images/b.png"}));
    for (int frame = 0; frame < 10 && !fs::exists(data / "LevelData/52"); ++frame)
        game.Frame();
    ASSERT_TRUE(fs::exists(data / "LevelData/52")) << "52 is whole and moved in";
    EXPECT_FALSE(fs::exists(data / "LevelData/51")) << "51 is not whole yet";
    EXPECT_EQ(IndexLevels().back(), 52);
    EXPECT_EQ(profile->levelDataList.size(), 51u) << "only 52 joined the index";
    EXPECT_EQ(progress->GetLevelData(51), nullptr) << "no progress row for a level not there";

    engine::Object::Destroy(pad->gameObject());  // the run stops here
    game.Frame();
    EXPECT_FALSE(fs::exists(data / "LevelData/51"));
    EXPECT_EQ(profile->levelDataList.size(), 51u);

    pad = GameObject::Create("PlayAssetDownload2")->AddComponent<PlayAssetDownload>();
    pad->ChaperDownloadFromPAD(3);
    store.requests.back()->Deliver(
        Pack({"Assets/chapter3/53/53.json", "Assets/chapter3/53/images/d.png"}));
    for (int frame = 0; frame < 6; ++frame)
        game.Frame();
    EXPECT_EQ(Content(), (std::vector<std::string>{"52/52.json", "52/images/c.png", "53/53.json",
                                                   "53/images/d.png"}))
        << "the stale half of 51 was dropped with the old working folder";
    EXPECT_FALSE(fs::exists(data / std::string(PlayAssetDownload::kWorkFolder)));
    EXPECT_EQ(IndexLevels().back(), 53);
}

// Only the layer documents and pictures of the pack's own chapter's folders are written.
TEST_F(PlayAssetDownloadTest, AssetPathsOutsideTheLayoutOrTheChapterAreSkipped) {
    pad->ChaperDownloadFromPAD(3);
    store.requests[0]->Deliver(Pack({
        "x/chapter3/51/51.json",             // taken
        "chapter3/54/54.json",               // the pack's name first
        "x/chapter3/55/images/a.Png",        // an extension of another spelling
        "x/chapter3/../56.json",             // a parent folder as level folder
        "x/chapter3/57/../../../evil.json",  // leading out
        "x/chapter3/101_nm/101_nm.json",     // a level of chapter 5
        "x/chapter3/59/notes.png",           // a picture outside a sub-folder
        "x/chapter3/60/a/b/c.png",           // deeper than a sub-folder
        "x/chapter3/61\\..\\x.json",         // backslashes
        "x/chapter3/abc/abc.json",           // no level number
    }));
    for (int frame = 0; frame < 15; ++frame)
        game.Frame();
    EXPECT_TRUE(db->ChapterDownloadCompleteFlag);
    EXPECT_EQ(Content(), std::vector<std::string>{"51/51.json"});
    EXPECT_EQ(FilesUnder(data.parent_path() / "evil.json"), std::vector<std::string>{});
    EXPECT_EQ(profile->levelDataList.size(), 51u);
}

// The store holds the pack for Wi-Fi; the player's leave for mobile data releases it.
// Without the leave the fetch ends at once instead of hanging on the store.
TEST_F(PlayAssetDownloadTest, AHoldForWifiIsReleasedByThePlayersLeaveOrEndsTheFetch) {
    for (auto answer : {platform::CellularAnswer::Accepted, platform::CellularAnswer::Denied}) {
        const bool accepted = answer == platform::CellularAnswer::Accepted;
        SCOPED_TRACE(accepted ? "accepted" : "denied");
        store.cellularAnswer = answer;
        store.confirmationsShown = 0;
        endedChapters.clear();
        pad->ChaperDownloadFromPAD(accepted ? 3 : 4);
        auto& request = *store.requests.back();
        request.status = PackStatus::WaitingForWifi;
        for (int frame = 0; frame < 3; ++frame)
            game.Frame();
        EXPECT_EQ(store.confirmationsShown, 1);
        EXPECT_EQ(db->isDownloadInProgress, accepted);
        if (!accepted) {
            EXPECT_EQ(endedChapters, std::vector<int>{4});
            EXPECT_EQ(db->currentChapterDownloadInProgress, 0);
            continue;
        }
        EXPECT_EQ(request.status, PackStatus::Retrieving);
        request.Deliver(Pack({"a/chapter3/51/51.json"}));
        for (int frame = 0; frame < 3; ++frame)
            game.Frame();
        EXPECT_TRUE(db->ChapterDownloadCompleteFlag);
        EXPECT_EQ(Content(), std::vector<std::string>{"51/51.json"});
    }
}

// A failed pack ends the fetch: nothing written or indexed, the chapter screen told, and the
// long-request call is cancelled (it no longer clears a later fetch's busy mark). Offline at
// the request nothing is asked of the store.
TEST_F(PlayAssetDownloadTest, AFailedOrOfflineFetchEndsCleanly) {
    pad->ChaperDownloadFromPAD(3);
    store.requests[0]->Fail(platform::PackError::NetworkError);
    game.Frame();
    game.Frame();
    EXPECT_FALSE(db->isDownloadInProgress);
    EXPECT_FALSE(db->ChapterDownloadCompleteFlag);
    EXPECT_EQ(endedChapters, std::vector<int>{3});
    EXPECT_EQ(db->currentChapterDownloadInProgress, 0);
    EXPECT_EQ(Content(), std::vector<std::string>{});
    EXPECT_EQ(profile->levelDataList.size(), 50u);
    db->isDownloadInProgress = true;
    game.Advance(PlayAssetDownload::kLongRequestSeconds + 1);
    EXPECT_TRUE(db->isDownloadInProgress);

    db->isDownloadInProgress = false;
    endedChapters.clear();
    reachability.SetOnline(false);
    pad->ChaperDownloadFromPAD(4);
    EXPECT_EQ(store.requested.size(), 1u);
    EXPECT_FALSE(db->isDownloadInProgress);
    EXPECT_EQ(endedChapters, std::vector<int>{4});
}

// The pack stays busy until its last asset is written: a caller that asks for the chapter's
// fetch while it is extracted finds a fetch running and downloads nothing a second time.
TEST_F(PlayAssetDownloadTest, APackBeingExtractedIsStillAFetchRunning) {
    pad->ChaperDownloadFromPAD(3);
    store.requests[0]->Deliver(
        Pack({"a/chapter3/51/51.json", "a/chapter3/52/52.json", "a/chapter3/53/53.json"}));
    for (int frame = 0; frame < 10 && Content().empty(); ++frame)
        game.Frame();
    ASSERT_FALSE(Content().empty());
    ASSERT_LT(Content().size(), 3u) << "still extracting";
    EXPECT_TRUE(ChapterFetch::IsRunning());
    for (int frame = 0; frame < 10; ++frame) {
        if (!ChapterFetch::IsRunning())
            break;
        game.Frame();
    }
    EXPECT_EQ(Content().size(), 3u);
    EXPECT_FALSE(ChapterFetch::IsRunning());
    EXPECT_EQ(store.requested, std::vector<std::string>{"chapter3"});
}

// A store that answers after 170 s: the busy mark was cleared at 150 s and the pack is still
// extracted when it arrives.
TEST_F(PlayAssetDownloadTest, ALateAnswerIsStillExtracted) {
    pad->ChaperDownloadFromPAD(3);
    game.Advance(149);
    EXPECT_TRUE(db->isDownloadInProgress);
    game.Advance(2);
    EXPECT_FALSE(db->isDownloadInProgress);
    game.Advance(19);
    store.requests[0]->Deliver(Pack({"a/chapter3/51/51.json"}));
    for (int frame = 0; frame < 3; ++frame)
        game.Frame();
    EXPECT_TRUE(db->ChapterDownloadCompleteFlag);
    EXPECT_EQ(Content(), std::vector<std::string>{"51/51.json"});
}

// A chapter is on the device only when every level of it is: by its folder under one of the
// searched names, or by an available index entry (a "_rm_H" folder is not searched).
TEST_F(PlayAssetDownloadTest, AChapterIsAvailableOnlyWithAllItsLevels) {
    EXPECT_FALSE(pad->IsChapterAvailable("chapter2"));
    EXPECT_FALSE(pad->IsChapterAvailable("chapter"));
    MakeFolders(75, 75, "_sm_H");
    EXPECT_FALSE(pad->IsChapterAvailable("chapter3")) << "the last level alone";
    MakeFolders(51, 73, "_nm");
    MakeFolders(74, 74, "_rm_H");
    EXPECT_FALSE(pad->IsChapterAvailable("chapter3"));
    auto entry = std::make_shared<LevelImageData>();
    entry->levelNo = 74;
    entry->isDataAvailable = true;
    profile->levelDataList.push_back(entry);
    EXPECT_TRUE(pad->IsChapterAvailable("chapter3"));
    EXPECT_EQ(pad->LevelNameAvailableInPersistance(75), "75_sm_H");
    EXPECT_EQ(pad->LevelNameAvailableInPersistance(74), "");
}

// A chapter on the device is indexed without a download: the levels the index lacks that have
// a progress row and a folder, in level order; an entry already there stays as it is.
TEST_F(PlayAssetDownloadTest, AChapterOnTheDeviceIsIndexedWithoutADownload) {
    for (int level = 51; level <= 75; ++level) {  // rows of chapter 3, as a played device has
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = level;
        profile->levelDataList.push_back(entry);
        progress->UpdateLevelProgress(level, false, false);
    }
    ASSERT_NE(progress->GetLevelData(75), nullptr);
    const std::shared_ptr<LevelImageData> kept = profile->levelDataList[59];
    profile->levelDataList.resize(50);
    profile->levelDataList.push_back(kept);
    MakeFolders(51, 75, "_nm");
    pad->ChaperDownloadFromPAD(3);
    EXPECT_TRUE(store.requested.empty());
    ASSERT_EQ(profile->levelDataList.size(), 75u);
    for (int level = 51; level <= 75; ++level) {
        const LevelImageData& entry = *profile->levelDataList[level - 1];
        EXPECT_EQ(entry.levelNo, level);
        if (level != 60) {
            EXPECT_EQ(entry.levelName, std::to_string(level) + "_nm");
        }
    }
    EXPECT_EQ(profile->levelDataList[59], kept);
}

// A player on the newer level difficulty plays chapters 1 to 40 without their mode tags: an
// extracted level of chapter 40 loses them, one of chapter 41 keeps them, and the hard tag
// stays.
TEST_F(PlayAssetDownloadTest, ExtractedLevelsLoseTheirModeTagsUpToChapterForty) {
    game.GetEngine().Settings().SetInt("NewUserNewLevelDifficulty", 1);
    struct Case {
        int chapter;
        const char* folder;
        int level;
        const char* name;
    };
    const Case cases[] = {
        {40, "976_nm", 976, "976"},
        {40, "1000_bm_H", 1000, "1000_H"},
        {41, "1001_sm", 1001, "1001_sm"},
        {41, "1025_rm_H", 1025, "1025_rm_H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string pack = "chapter" + std::to_string(c.chapter);
        pad->ChaperDownloadFromPAD(c.chapter);
        ASSERT_FALSE(store.requests.empty());
        store.requests.back()->Deliver(
            Pack({"Assets/" + pack + "/" + c.folder + "/" + c.folder + ".json"}));
        for (int frame = 0; frame < 5; ++frame)
            game.Frame();
        const auto entry =
            std::find_if(profile->levelDataList.begin(), profile->levelDataList.end(),
                         [&c](const auto& e) { return e && e->levelNo == c.level; });
        ASSERT_NE(entry, profile->levelDataList.end());
        EXPECT_EQ((*entry)->levelName, c.name);
        EXPECT_TRUE(engine::FileSystem::FolderExists(data / "LevelData" / c.folder))
            << "the folder keeps the name it came with";
    }
}

}  // namespace

/*
 * Presses the deletion popup's buttons in a booted game and checks what remains on disk, in the
 * level index, in the progress rows and in the list of downloaded chapters. The fixture builds a
 * 150-level index in a temporary data folder, and the folder contents are rewritten before each
 * deletion case because a deletion uses them up. Sizes are measured before the press, since the
 * folders that give the expected figure are gone afterwards. A second test fetches a deleted
 * chapter again through a scripted store, and the last one runs the folder removal alone, without
 * a game.
 */
#include "chapters/EpisodeDeletePopup.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chapters/ChapterContentRemoval.h"
#include "chapters/PlayAssetDownload.h"
#include "cloud/DataBaseManager.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/windows/StackManager.h"
#include "platform/ZipWriter.h"
#include "profile/LevelImageData.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/XMLParser.h"
#include "support/GameHarness.h"
#include "support/RecordingReachability.h"
#include "support/ScriptedPackStore.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
constexpr const char* kPopup = "UICanvas/EpisodeDeletePopup";

// ASSERT_TRUE needs a void function and leaves only this helper, so after a failed write the
// caller carries on with the file missing.
void WriteFile(const fs::path& path, std::size_t bytes) {
    fs::create_directories(path.parent_path());
    const std::string text(bytes, 'x');
    ASSERT_TRUE(engine::FileSystem::WriteText(path, text).Ok()) << path;
}

// Bytes of every regular file under `folder`, counted independently of the code under test.
std::int64_t BytesUnder(const fs::path& folder) {
    std::int64_t total = 0;
    // The directory iterator throws on a missing path, and deleted level folders are measured
    // through here too, so a missing folder has to count as 0 bytes.
    if (!fs::exists(folder))
        return 0;
    // is_regular_file follows links, so the symlink test is what keeps a linked file's size out of
    // the total. The iterator does not enter linked directories by default.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink())
            total += static_cast<std::int64_t>(entry.file_size());
    return total;
}

// An unset reference reads as an empty string, so a missing label fails a comparison instead of
// crashing the test.
std::string Label(const engine::Ref<engine::Text>& text) {
    return text ? std::string(text->GetText()) : std::string();
}

// The booted game with chapters 1 to 6 in the index (with progress rows), the content of
// chapters 3 to 6 on disk (each level a layer document of its own size and two pictures in a
// sub-folder) and the deletion popup open.
class EpisodeDeletePopupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // These folders are static state that outlives the fixture, which is why TearDown resets
        // them before it removes the temporary folder.
        XMLParser::SetFolders(data, kAssets);
        profile = UserProfile::Instance();
        profile->_UserProfileData =
            std::make_unique<UserProfileData>(0, data, profile->customiseData);
        // The profile comes from Instance() and may already hold entries. The list must start
        // empty so that level n sits at index n - 1, which Folder and the tests rely on.
        profile->levelDataList.clear();
        for (int level = 1; level <= 150; ++level) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = level;
            // Every fourth level gets a suffix, such as "52_nm" beside plain "51", so each chapter
            // has both forms of folder name.
            entry->levelName = std::to_string(level) + (level % 4 == 0 ? "_nm" : "");
            // Integer division gives 25 levels a chapter: level 25 is 24 / 25 + 1 = 1, level 26 is
            // 25 / 25 + 1 = 2 and level 150 is 6.
            entry->chapterNo = (level - 1) / 25 + 1;
            // Play stops inside chapter 5 (levels 101 to 125): 120 is the last completed level and
            // 121 the newest unlocked one.
            entry->isLevelCompleted = level <= 120;
            profile->levelDataList.push_back(entry);
        }
        profile->_UserProfileData->_LastUnlockClassicLevel = 121;
        progress = GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
        progress->SetLevelIndex(profile->levelDataList, profile->eventLevelDataList);
        progress->ParseXML_LevelData();
        for (int level = 1; level <= 120; ++level)
            progress->UpdateLevelProgress(level, true, level == 120);
        db = DataBaseManager::Instance();
        LocaleManager::SetResources(game.GetPaths().Resources(), nullptr);
        LocaleManager::Instance();
        Fill();
        game.Frame();
    }
    void TearDown() override {
        LocaleManager::SetResources({}, nullptr);
        XMLParser::SetFolders({}, {});
        fs::remove_all(data);
    }

    // Every level available, and chapters 3 to 6 on disk.
    void Fill() {
        // Clears what an earlier case left, so that the sizes measured next come only from the
        // files written below.
        fs::remove_all(data / "LevelData");
        for (const auto& entry : profile->levelDataList) {
            entry->isDataAvailable = true;
            const int level = entry->levelNo;
            // Chapters 1 and 2 are marked available but get no folder here, so they add no bytes
            // to any total.
            if (level <= 50)
                continue;
            const fs::path folder = data / "LevelData" / entry->levelName;
            // Sizes depend on the level, so removing the wrong one changes the total. Level 51
            // takes 1051 + 3051 + 77 = 4179 bytes.
            WriteFile(folder / (entry->levelName + ".json"), 1000 + level);
            WriteFile(folder / "images" / "a.png", 3000 + level);
            WriteFile(folder / "images" / "b.png", 77);
        }
    }

    // Returns null when the window or its component is missing, so callers must check. SetUI picks
    // the prompt before any time passes, and the second that follows lets the popup settle before
    // a tap.
    EpisodeDeletePopup* Open(int kind, int chapter) {
        GameObject* window = game.Stack().SpawnUIScreen("EpisodeDeletePopup", false, 0.0f, true);
        EpisodeDeletePopup* popup =
            window != nullptr ? window->GetComponent<EpisodeDeletePopup>() : nullptr;
        if (popup != nullptr)
            popup->SetUI(kind, chapter, 0);
        game.Advance(1.0);
        return popup;
    }
    fs::path Folder(int level) const {
        return data / "LevelData" / profile->levelDataList[level - 1]->levelName;
    }
    // Chapter 4 covers levels 76 to 100. Only chapters 1 to 6 are valid, because Folder indexes
    // the level list without a range check.
    std::int64_t ChapterBytes(int chapter) const {
        std::int64_t total = 0;
        for (int level = 25 * (chapter - 1) + 1; level <= 25 * chapter; ++level)
            total += BytesUnder(Folder(level));
        return total;
    }

    // Declared before the harness, so the path is ready when the game is built and outlives it.
    // The raw pointers below own nothing and are filled in by SetUp.
    fs::path data = UniqueTempFolder("deletion");
    engine::GameHarness game;
    UserProfile* profile = nullptr;
    UserDataManager* progress = nullptr;
    DataBaseManager* db = nullptr;
};

// Both deletions through their buttons: exactly the chosen chapters' folders go, the figure
// shown is the bytes of every removed file (pictures included) / 1024, availability goes only
// for them, progress rows, completion marks and the newest chapter stay, and the chapters on
// the device are recounted. A deletion that finds nothing to remove leaves the prompt as it
// was; a chapter being fetched keeps its content.
TEST_F(EpisodeDeletePopupTest, DeletingFreesExactlyTheChosenChaptersAndShowsTheirSize) {
    // Kind 2 deletes the one named chapter, while kinds 0 and 3 delete from chapter 3 up to the
    // one before lastUnlockChapter. An empty deleted list means the prompt must stay, and body is
    // then never read, so it may be null.
    struct Case {
        const char* what;
        int kind;
        int chapter;
        int lastUnlockChapter;
        int fetching;  // chapter of a running fetch; 0 = none
        std::vector<int> deleted;
        const char* header;  // after the press
        const char* body;
    };
    const std::vector<Case> cases = {
        {"played chapters below the newest",
         0,
         3,
         5,
         0,
         {3, 4},
         "Great!",
         "The played chapters are deleted and ### KB of storage space is free again."},
        {"from the settings window",
         3,
         3,
         6,
         0,
         {3, 4, 5},
         "Great!",
         "The played chapters are deleted and ### KB of storage space is free again."},
        {"a running fetch keeps its chapter",
         0,
         3,
         5,
         4,
         {3},
         "Great!",
         "The played chapters are deleted and ### KB of storage space is free again."},
        {"nothing beyond the built-in chapters", 0, 3, 3, 0, {}, "Low Storage Space", nullptr},
        {"one chapter",
         2,
         4,
         6,
         0,
         {4},
         "Chapter 4 Deleted",
         "### KB of storage space is free again."},
        {"one chapter being fetched", 2, 4, 6, 4, {}, "NOTE", nullptr},
        {"one chapter without content", 2, 7, 6, 0, {}, "NOTE", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill();
        profile->_UserProfileData->_LastUnlockChapter = c.lastUnlockChapter;
        db->isDownloadInProgress = c.fetching != 0;
        db->currentChapterDownloadInProgress = c.fetching;
        // All six chapters are listed beforehand, so a deleted one disappears only if the deletion
        // updates the list.
        db->DownloadedChapter = {1, 2, 3, 4, 5, 6};
        std::int64_t expectedBytes = 0;
        for (int chapter : c.deleted)
            expectedBytes += ChapterBytes(chapter);
        std::vector<std::int64_t> before;
        for (int chapter = 3; chapter <= 6; ++chapter)
            before.push_back(ChapterBytes(chapter));

        EpisodeDeletePopup* popup = Open(c.kind, c.chapter);
        ASSERT_NE(popup, nullptr);
        // The single-chapter prompt has its own delete button; the other two kinds share one.
        const std::string button = c.kind == 2 ? "BtnDelete" : "BtnDeleteNow";
        ASSERT_TRUE(game.Tap(std::string(kPopup) + "/MainContent/Buttons/" + button));
        game.Advance(1.0);

        EXPECT_EQ(popup->totalSize, c.deleted.empty() ? 0 : expectedBytes);
        EXPECT_EQ(Label(popup->headerText), c.header);
        if (c.deleted.empty()) {
            EXPECT_EQ(popup->currentPopupNo, c.kind) << "the prompt stays as it was";
        } else {
            // Number 1 is the result view. No case starts with that kind, so it proves that the
            // popup switched.
            EXPECT_EQ(popup->currentPopupNo, 1);
            std::string body = c.body;
            // The figure is in whole kilobytes, rounded down: chapters 3 and 4 hold 105075 +
            // 106325 = 211400 bytes, which shows as 206.
            body.replace(body.find("###"), 3, std::to_string(expectedBytes / 1024));
            EXPECT_EQ(Label(popup->contentText), body);
            EXPECT_TRUE(popup->okButtonObj->ActiveSelf());
        }
        for (int chapter = 3; chapter <= 6; ++chapter) {
            const bool gone =
                std::find(c.deleted.begin(), c.deleted.end(), chapter) != c.deleted.end();
            // A surviving chapter must keep its exact byte count, so a folder that was only partly
            // emptied fails too.
            EXPECT_EQ(ChapterBytes(chapter), gone ? 0 : before[chapter - 3]) << chapter;
            for (int level = 25 * (chapter - 1) + 1; level <= 25 * chapter; ++level) {
                EXPECT_EQ(fs::exists(Folder(level)), !gone) << level;
                EXPECT_EQ(profile->levelDataList[level - 1]->isDataAvailable, !gone) << level;
            }
        }
        // Samples a level without a folder, the first level of chapters 3, 4 and 5, and both sides
        // of the completion boundary at 120 and 121.
        for (int level : {1, 51, 76, 101, 120, 121}) {
            const auto row = progress->GetLevelData(level);
            ASSERT_NE(row, nullptr) << level << " of " << progress->NoOfLevelEntryAvailable();
            EXPECT_EQ(row->isLevelCompleted, level <= 120) << level;
            EXPECT_EQ(profile->levelDataList[level - 1]->isLevelCompleted, level <= 120);
        }
        EXPECT_EQ(profile->levelDataList.size(), 150u);
        EXPECT_EQ(profile->_UserProfileData->_LastUnlockChapter, c.lastUnlockChapter);
        if (!c.deleted.empty()) {
            for (int chapter : c.deleted)
                EXPECT_EQ(
                    std::count(db->DownloadedChapter.begin(), db->DownloadedChapter.end(), chapter),
                    0)
                    << "chapter " << chapter << " is no longer on the device";
            EXPECT_EQ(std::count(db->DownloadedChapter.begin(), db->DownloadedChapter.end(), 1), 1);
        }
        game.Stack().OnBackButtonPressed(true);
        game.Advance(1.0);
    }
}

// Builds the archive in memory with the same small document at each path. The check is an EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::shared_ptr<const platform::PackBundle> Pack(const std::vector<std::string>& paths) {
    platform::ZipWriter writer;
    for (const std::string& path : paths)
        writer.AddFile(path, std::string_view("{\"doc\": 1}"));
    auto archive = platform::ZipArchive::Open(writer.Finish().value);
    EXPECT_TRUE(archive.Ok()) << archive.message;
    return std::make_shared<platform::PackBundle>(std::move(archive.value));
}

// A deleted chapter is fetched again from the store like any chapter not on the device: its
// folders come back and its levels are available again.
TEST_F(EpisodeDeletePopupTest, ADeletedChapterCanBeFetchedAgain) {
    platform::RecordingReachability reachability{true};
    platform::ScriptedPackStore store;
    auto* pad = GameObject::Create("PlayAssetDownload")->AddComponent<PlayAssetDownload>();
    game.Frame();
    EpisodeDeletePopup* popup = Open(2, 3);
    ASSERT_NE(popup, nullptr);
    // Calls the handler directly and checks the result without running a frame, so the deletion
    // has to be finished when the call returns.
    popup->OnDeleteButton();
    ASSERT_EQ(popup->currentPopupNo, 1);
    EXPECT_FALSE(fs::exists(Folder(51)));
    EXPECT_FALSE(profile->levelDataList[50]->isDataAvailable);

    pad->ChaperDownloadFromPAD(3);
    ASSERT_EQ(store.requests.size(), 1u);
    std::vector<std::string> paths;
    for (int level = 51; level <= 75; ++level) {
        const std::string name = profile->levelDataList[level - 1]->levelName;
        // Uses the index's own level name, suffix included, so the delivered folders match the
        // ones Folder looks for.
        paths.push_back("Assets/chapter3/" + name + "/" + name + ".json");
    }
    store.requests[0]->Deliver(Pack(paths));
    // The checks below need the delivered pack fully imported, so the game gets 40 frames to do
    // it.
    for (int frame = 0; frame < 40; ++frame)
        game.Frame();
    EXPECT_FALSE(db->isDownloadInProgress);
    for (int level = 51; level <= 75; ++level) {
        EXPECT_TRUE(fs::exists(Folder(level))) << level;
        EXPECT_TRUE(profile->levelDataList[level - 1]->isDataAvailable) << level;
    }
    // The fetch must reuse the existing entries: appending new ones would break the rule that
    // level n is at index n - 1.
    EXPECT_EQ(profile->levelDataList.size(), 150u);
}

// Folders of a level are found by the number before their first "_": "51_nm" is level 51 and
// "151_nm" never is; every folder of the level goes. A link inside a level folder is removed as
// a link: what it points to stays and is not counted.
TEST(ChapterContentRemovalTest, RemovesEveryFolderOfTheLevelAndNeverFollowsLinks) {
    const fs::path data = UniqueTempFolder("removal");
    const fs::path root = data / "LevelData";
    WriteFile(root / "51_nm" / "51_nm.json", 100);
    WriteFile(root / "51" / "51.json", 10);
    WriteFile(root / "151_nm" / "151_nm.json", 1000);
    WriteFile(root / "52_H" / "images" / "p.png", 20);
    WriteFile(data / "outside" / "keep.bin", 5000);
    fs::create_directory_symlink(data / "outside", root / "52_H" / "link");
    WriteFile(root / "abc" / "x.json", 1);

    // The callback answers false for every level, so it holds back nothing in the range 51 to 75.
    const auto outcome =
        ChapterContentRemoval(data).RemoveLevels(51, 75, [](int) { return false; });
    // Level 51 has two folders but is reported once.
    EXPECT_EQ(outcome.removedLevels, (std::vector<int>{51, 52}));
    // 100 + 10 for the two folders of level 51 and 20 for the picture of level 52. The 5000 bytes
    // behind the link are left out.
    EXPECT_EQ(outcome.freedBytes, 130);
    EXPECT_FALSE(fs::exists(root / "51_nm"));
    EXPECT_FALSE(fs::exists(root / "51"));
    EXPECT_FALSE(fs::exists(root / "52_H"));
    EXPECT_TRUE(fs::exists(root / "151_nm" / "151_nm.json"));
    EXPECT_TRUE(fs::exists(root / "abc" / "x.json"));
    EXPECT_TRUE(fs::exists(data / "outside" / "keep.bin"));

    // A data folder that does not exist gives an empty result instead of an error.
    const auto none =
        ChapterContentRemoval(data / "missing").RemoveLevels(1, 200, [](int) { return false; });
    EXPECT_TRUE(none.removedLevels.empty());
    fs::remove_all(data);
}

}  // namespace

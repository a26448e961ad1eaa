// The tidying of the content folders at start-up: the move of the old content layout and the
// deletion of played chapters, over a temporary data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "chapters/AssetBundleManager.h"
#include "chapters/ContentUpkeep.h"
#include "engine/FileSystem.h"
#include "support/RecordingLog.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::FileSystem;

namespace {

// The bytes are no real picture, as the move only turns them round. They read differently
// backwards, so one reversal can be told from none.
const std::vector<std::uint8_t> kPicture{1, 2, 3, 4, 5, 6};

// The new number is (chapter - 1) * 25 + level, so level 6 of chapter 3 becomes 50 + 6 = 56.
// Positions 6, 12, 18 and 24 get "_rm" unless the name already has a mode tag, and "_H" stays
// last.
TEST(ContentUpkeepTest, OldLevelFoldersGetTheirAbsoluteNumberAndTags) {
    struct Case {
        const char* chapterFolder;
        const char* levelFolder;
        const char* newName;  // empty: left in place
    };
    const std::vector<Case> cases = {
        {"Chapter 3", "6", "56_rm"},
        {"chapter4", "12_H", "87_rm_H"},
        {"Chapter 3", "18_nm", "68_nm"},
        {"Chapter 3", "18", "68_rm"},  // every robot position, tags or none
        {"chapter4", "18_H", "93_rm_H"},
        {"Chapter 3", "12", "62_rm"},
        {"Chapter 3", "24", "74_rm"},
        {"Chapter 3", "17", "67"},
        {"Chapter 5", "7_H", "107_H"},
        {"Chapter 3", "24_sm", "74_sm"},
        {"Chapter 3", "6_rm", "56_rm"},  // already tagged: one tag, not two
        {"Chapter 3", "1", "51"},
        {"Chapter7", "2", "52"},  // without the blank the number is not read: chapter 3
        {"stuff", "25_bm_H", "75_bm_H"},
        {"chapter10", "25", "250"},
        {"Chapter 3", "0", ""},  // not a level of the chapter
        {"Chapter 3", "26", ""},
        {"Chapter 3", "abc", ""},
        {"Chapter 3", "_H", ""},
        {"Chapter 0", "5", ""},  // no level below 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chapterFolder) + "/" + c.levelFolder);
        // A folder name with no readable number gives chapter 3. Chapter 0 is read as it stands,
        // and level 5 would then be -25 + 5 = -20, so the level has no new name.
        const int chapter = ContentUpkeep::OldChapterNumber(c.chapterFolder);
        EXPECT_EQ(ContentUpkeep::MigratedName(c.levelFolder, chapter, 25), c.newName);
    }
}

// Gives each test its own data folder with nothing in it. Neither the old layout nor LevelData
// exists until a test or the code under test makes it.
class ContentUpkeepOnDisk : public ::testing::Test {
  protected:
    void SetUp() override { data = UniqueTempFolder("content-upkeep"); }
    void TearDown() override { fs::remove_all(data); }

    // A level folder with a layer document and one picture.
    void MakeLevel(const fs::path& folder, const std::vector<std::uint8_t>& picture = kPicture) {
        ASSERT_TRUE(FileSystem::CreateFolder(folder / "pics"));
        ASSERT_TRUE(FileSystem::WriteText(folder / "level.json", "{}"));
        ASSERT_TRUE(FileSystem::WriteBytes(folder / "pics" / "bg.png", picture));
    }
    std::vector<std::uint8_t> PictureOf(const fs::path& folder) {
        return FileSystem::ReadBytes(folder / "pics" / "bg.png").value;
    }
    // Sorted as text and not by number, so "107_H" comes before "56_rm" in the expected lists.
    std::vector<std::string> LevelFolders() {
        std::vector<std::string> names;
        for (const fs::path& f :
             FileSystem::ListFolders(data / "LevelData", engine::ListOrder::ByName).value)
            names.push_back(f.filename().string());
        return names;
    }

    fs::path data;
    engine::RecordingLog logged;  // the refused moves are logged
};

// Pictures under "Chapter 3" and "Chapter 5" are turned round on the way, while those under
// "chapter4" are already reversed and must be moved as they are. Reversing them again would make
// them unreadable to the loader.
TEST_F(ContentUpkeepOnDisk, TheOldLayoutMovesAndOnlyPlainPicturesAreReversed) {
    const fs::path old = data / "EpisodeData";
    MakeLevel(old / "Chapter 3" / "6");
    MakeLevel(old / "Chapter 3" / "18_nm");
    MakeLevel(old / "chapter4" / "12_H");
    MakeLevel(old / "Chapter 5" / "7_H");
    // This file and the one below belong to no level. They must neither count as moved nor keep
    // the old folders alive.
    ASSERT_TRUE(FileSystem::WriteText(old / "Chapter 5" / "notes.txt", "x"));
    ASSERT_TRUE(FileSystem::WriteText(old / "list.txt", "x"));
    const std::vector<std::uint8_t> reversed = AssetBundleManager::ReverseBytes(kPicture);

    EXPECT_EQ(ContentUpkeep(data).MoveOldLayout(25), 4);

    EXPECT_EQ(LevelFolders(), (std::vector<std::string>{"107_H", "56_rm", "68_nm", "87_rm_H"}));
    EXPECT_EQ(PictureOf(data / "LevelData" / "56_rm"), reversed);
    EXPECT_EQ(PictureOf(data / "LevelData" / "68_nm"), reversed);
    EXPECT_EQ(PictureOf(data / "LevelData" / "107_H"), reversed);
    EXPECT_EQ(PictureOf(data / "LevelData" / "87_rm_H"), kPicture) << "already stored reversed";
    EXPECT_EQ(FileSystem::ReadText(data / "LevelData" / "56_rm" / "level.json").value, "{}")
        << "only the pictures are reversed";
    EXPECT_FALSE(FileSystem::FolderExists(old)) << "the old layout is gone, loose files included";
}

TEST_F(ContentUpkeepOnDisk, ABlockedMoveLeavesTheLevelUntouchedUntilItCanMove) {
    const fs::path old = data / "EpisodeData";
    MakeLevel(old / "Chapter 3" / "6");
    // Level 7 becomes 57, which is free, so it moves at the first start. That is the single move
    // counted there, and the later starts find only the blocked level 6.
    MakeLevel(old / "Chapter 3" / "7");
    MakeLevel(data / "LevelData" / "56_rm", {9, 9});

    // Three starts while the target is taken: the old pictures are never flipped.
    for (int start = 0; start < 3; ++start)
        EXPECT_EQ(ContentUpkeep(data).MoveOldLayout(25), start == 0 ? 1 : 0);
    // Three starts are an odd number on purpose: if each one reversed the picture before failing
    // to move it, the bytes would now be back to front. After two starts the flips would cancel
    // out and hide it.
    EXPECT_EQ(PictureOf(old / "Chapter 3" / "6"), kPicture);
    EXPECT_EQ(PictureOf(data / "LevelData" / "56_rm"), (std::vector<std::uint8_t>{9, 9}))
        << "the existing level is not overwritten";
    EXPECT_TRUE(FileSystem::FolderExists(old / "Chapter 3")) << "kept while a level is left";

    ASSERT_TRUE(FileSystem::DeleteFolder(data / "LevelData" / "56_rm"));
    EXPECT_EQ(ContentUpkeep(data).MoveOldLayout(25), 1);
    EXPECT_EQ(PictureOf(data / "LevelData" / "56_rm"), AssetBundleManager::ReverseBytes(kPicture))
        << "reversed exactly once";
    EXPECT_FALSE(FileSystem::FolderExists(old));
}

// Deletes from chapter lastUnlockChapter - cap down to chapter 3 and skips chapters already
// handled. With 10 and 5 that is 5, 4 and 3, while with 7 and 5 the limit is 2 and nothing goes.
// New numbers are added behind the old list, newest first.
TEST_F(ContentUpkeepOnDisk, PlayedChaptersAreDeletedOnceNewestFirst) {
    struct Case {
        const char* what;
        int lastUnlockChapter;
        int cap;
        const char* handledBefore;
        const char* handledAfter;
        std::vector<int> deletedChapters;
    };
    const std::vector<Case> cases = {
        {"first run", 10, 5, "", "5,4,3", {3, 4, 5}},
        {"a later run", 11, 5, "5,4,3", "5,4,3,6", {6}},
        {"a handled chapter stays", 10, 5, "4", "4,5,3", {3, 5}},
        {"too few chapters", 7, 5, "9,x,-2", "9,0", {}},
        {"odd pieces read as 0", 6, 3, "x", "0,3", {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case deletes folders, so the next one needs the full set again.
        fs::remove_all(data / "LevelData");
        // Chapters 3 to 12, one folder per level, tagged on every fifth.
        for (int level = 51; level <= 300; ++level)
            fs::create_directories(data / "LevelData" /
                                   (std::to_string(level) + (level % 5 ? "" : "_nm")) / "pics");
        MakeLevel(data / "LevelData" / "abc");

        const std::optional<std::string> handled =
            ContentUpkeep(data).DeletePlayedChapters(c.lastUnlockChapter, c.cap, c.handledBefore);
        ASSERT_TRUE(handled);
        EXPECT_EQ(*handled, c.handledAfter);
        // Goes through all 250 levels, so a folder deleted by mistake fails the test just like one
        // that was left behind. The tagged folders show that the level number decides, not the
        // full name.
        for (int level = 51; level <= 300; ++level) {
            const int chapter = (level - 1) / 25 + 1;
            const bool deleted = std::find(c.deletedChapters.begin(), c.deletedChapters.end(),
                                           chapter) != c.deletedChapters.end();
            const fs::path folder =
                data / "LevelData" / (std::to_string(level) + (level % 5 ? "" : "_nm"));
            EXPECT_EQ(FileSystem::FolderExists(folder), !deleted) << level;
        }
        EXPECT_TRUE(FileSystem::FolderExists(data / "LevelData" / "abc"));
    }
}

// With 8 and 5 only chapter 3 goes, levels 51 to 75. "151" and "510" contain the digits 51 but are
// other levels, and "51x" is not read as a number. "60_rm_H" goes in spite of its tags.
TEST_F(ContentUpkeepOnDisk, ALevelsDeletionTakesOnlyFoldersOfThatNumber) {
    for (const char* name : {"51", "151", "510", "51x", "60_rm_H"})
        MakeLevel(data / "LevelData" / name);
    EXPECT_EQ(ContentUpkeep(data).DeletePlayedChapters(8, 5, ""), "3");
    EXPECT_EQ(LevelFolders(), (std::vector<std::string>{"151", "510", "51x"}));

    fs::remove_all(data / "LevelData");
    // Chapters 5, 4 and 3 would be due here, so the empty result comes from the missing folder and
    // not from a lack of work. It differs from a returned list, which the first test expects even
    // when nothing was deleted.
    EXPECT_EQ(ContentUpkeep(data).DeletePlayedChapters(10, 5, "7"), std::nullopt)
        << "no content folder: nothing to store";
}

}  // namespace

// Names of content folders, and the only ways a name becomes a folder that is opened or removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chapters/ContentFolders.h"
#include "engine/FileSystem.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::FileSystem;

namespace {

// Runs each name through the three name readers. The number is the whole piece before the first
// underscore, so "7x_H" gives 0 and not 7, and a name that is not plain gives 0 as well. Mode tags
// such as "_nm" are dropped, while "_H" stays.
TEST(ContentFoldersTest, NamesReadAsTheIndexAndTheLoaderReadThem) {
    struct Case {
        std::string name;
        int levelNo;
        bool plain;
        std::string withoutTags;
    };
    // The last name is built with an explicit length of 4. Without it the string would end at the
    // zero byte and become "75", which is a plain name.
    const std::vector<Case> cases = {
        {"75_nm_H", 75, true, "75_H"},
        {"1001_sm", 1001, true, "1001"},
        {"90_rm_H", 90, true, "90_H"},
        {"24_bm", 24, true, "24"},
        {"8_H", 8, true, "8_H"},
        {"abc", 0, true, "abc"},
        {"_nm", 0, true, ""},
        {"0", 0, true, "0"},
        {"-3_H", -3, true, "-3_H"},
        {"7x_H", 0, true, "7x_H"},
        {"", 0, false, ""},
        {".", 0, false, "."},
        {"..", 0, false, ".."},
        {"../75", 0, false, "../75"},
        {"/75", 0, false, "/75"},
        {"75\\..", 0, false, "75\\.."},
        {std::string("75\0x", 4), 0, false, std::string("75\0x", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ContentFolders::LevelNumberOf(c.name), c.levelNo);
        EXPECT_EQ(ContentFolders::IsPlainName(c.name), c.plain);
        EXPECT_EQ(ContentFolders::WithoutModeTags(c.name), c.withoutTags);
    }
}

// The marker counts only at the start, in upper or lower case, with or without an underscore after
// it. "terror.png" holds the same letters further in, and matching it would cost a good picture,
// since loading a content folder deletes the broken ones.
TEST(ContentFoldersTest, OnlyANameThatBeginsWithTheMarkerIsABrokenPicture) {
    for (const char* broken : {"error_3.png", "error.png", "Error_1.PNG", "ERRORbg.jpg"})
        EXPECT_TRUE(ContentFolders::IsBrokenPictureName(broken)) << broken;
    for (const char* kept : {"terror.png", "1_error_e.png", "bg_error.png", "erro.png", ""})
        EXPECT_FALSE(ContentFolders::IsBrokenPictureName(kept)) << kept;
}

// Puts the content folder beside a folder that must stay untouched, both under one temporary
// folder, so a path that climbs out of "data" has something real to hit.
class ContentFoldersOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        temp = UniqueTempFolder("content-folders");
        data = temp / "data";
        outside = temp / "outside";
        ASSERT_TRUE(FileSystem::CreateFolder(data / "LevelData"));
        ASSERT_TRUE(FileSystem::CreateFolder(outside / "pics"));
        ASSERT_TRUE(FileSystem::WriteText(outside / "pics" / "error_1.png", "x"));
    }
    // remove_all deletes a symbolic link itself and does not follow it, so the link one test makes
    // needs no extra step.
    void TearDown() override { fs::remove_all(temp); }

    void MakeLevel(const std::string& name) {
        ASSERT_TRUE(FileSystem::CreateFolder(data / "LevelData" / name / "pics"));
        ASSERT_TRUE(FileSystem::WriteText(data / "LevelData" / name / "pics" / "bg.png", "x"));
    }

    fs::path temp;
    fs::path data;
    fs::path outside;
};

// A folder is found when the names agree after their mode tags are removed: "75_H" meets
// "75_nm_H", while "75" meets nothing. For "80" both tagged folders match, and "80_rm" wins
// although "80_sm" was made first.
TEST_F(ContentFoldersOnDisk, ALevelFindsItsFolderWithOrWithoutItsModeTag) {
    for (const char* name : {"75_nm_H", "76", "80_sm", "80_rm"})
        MakeLevel(name);
    const ContentFolders folders(data);
    struct Case {
        const char* levelName;
        const char* folder;  // null: none
    };
    const std::vector<Case> cases = {
        {"75_nm_H", "75_nm_H"},  // the exact name
        {"75_H", "75_nm_H"},     // the index removed the tag, the folder keeps it
        {"75", nullptr},         // the hard mark is part of the content
        {"76", "76"},           {"76_nm", "76"},
        {"80", "80_rm"},  // two tagged folders of one level: the first by name
        {"81", nullptr},        {"_H", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelName);
        const auto found = folders.FindLevelFolder(c.levelName);
        if (c.folder == nullptr) {
            EXPECT_EQ(found.error, ContentFolderError::NotFound);
            EXPECT_FALSE(found.message.empty());
        } else {
            ASSERT_TRUE(found) << found.message;
            EXPECT_EQ(found.value, data / "LevelData" / c.folder);
        }
    }
}

TEST_F(ContentFoldersOnDisk, NamesLeadingOutsideAreRefusedAndNothingIsRemovedThere) {
    MakeLevel("75");
    // "77" is a plain name, so its text alone gives no reason to refuse it. The refusal has to
    // come from where the link leads.
    fs::create_directory_symlink(outside, data / "LevelData" / "77");
    const ContentFolders folders(data);

    for (const std::string name : {"", "..", "../outside", "/etc", "75/pics", "77"}) {
        SCOPED_TRACE(name);
        const auto found = folders.FindLevelFolder(name);
        EXPECT_EQ(found.error, ContentFolderError::UnsafeName) << found.message;
    }

    // None of these is a real folder directly inside LevelData. The long path with two ".." steps
    // comes back to LevelData itself, so removing it would take the other levels too.
    const std::vector<fs::path> refused = {
        fs::path(),
        data / "LevelData",
        data / "LevelData" / "",
        data / "LevelData" / ".",
        data / "LevelData" / "..",
        data / "LevelData" / ".." / "LevelData" / "75" / "..",
        data / "LevelData" / "75" / "pics",
        data / "LevelData" / "77",  // a link that leads outside
        outside,
        data,
    };
    for (const fs::path& folder : refused) {
        SCOPED_TRACE(folder.string());
        const engine::FileResult removed = folders.RemoveLevelFolder(folder);
        EXPECT_EQ(removed.error, engine::FileError::InvalidPath);
        EXPECT_FALSE(removed.message.empty());
    }
    EXPECT_EQ(FilesUnder(outside), (std::vector<std::string>{"pics/error_1.png"}));
    EXPECT_EQ(FilesUnder(data / "LevelData" / "75"), (std::vector<std::string>{"pics/bg.png"}));

    // The direct path to the same folder works, which shows that the refusals above come from the
    // paths and not from a removal that fails anyway.
    EXPECT_TRUE(folders.RemoveLevelFolder(data / "LevelData" / "75"));
    EXPECT_FALSE(FileSystem::FolderExists(data / "LevelData" / "75"));
    EXPECT_TRUE(FileSystem::FolderExists(data / "LevelData"));
}

}  // namespace

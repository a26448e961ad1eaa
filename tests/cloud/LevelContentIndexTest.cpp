/*
 * Checks how a level number is matched to its name, its index entry and its folder. Name and entry
 * lookups work on values in memory, while the folder lookups run against real folders made under a
 * temporary root and removed at the end. Throughout, the number has to match as a whole, and
 * having no match gives an empty result, not an exception.
 */
#include "cloud/LevelContentIndex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/TempFolder.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;

// On the newer difficulty, levels up to 1000 lose their nm, sm, rm and bm tags wherever they stand
// and however often they repeat; other tags such as _H stay. From 1001 on, or on the older
// difficulty, the name is returned unchanged.
TEST(LevelContentIndexTest, EarlyChaptersDropTheModeTagsOnlyOnTheNewerDifficulty) {
    struct Case {
        const char* folder;
        int level;
        bool newer;
        const char* name;
    };
    const Case cases[] = {
        {"12_nm_sm", 12, true, "12"},
        {"12_nm_sm", 12, false, "12_nm_sm"},
        {"1000_rm_bm_H", 1000, true, "1000_H"},  // chapter 40, the last plain one
        {"1001_rm_bm", 1001, true, "1001_rm_bm"},
        {"7_xm", 7, true, "7_xm"},  // not a mode tag
        {"7_nm_nm", 7, true, "7"},
        {"7", 7, true, "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelContentIndex::IndexName(c.folder, c.level, c.newer), c.name)
            << c.folder << (c.newer ? " newer" : " older");
}

TEST(LevelContentIndexTest, ALevelsEntryIsAtItsPositionElseTheFirstOfItsNumber) {
    LevelContentIndex::LevelList index;
    // Level n belongs at index n - 1. The list becomes 1, hole, 3, 5, 5, 4, so level 5 is in its
    // place at index 4 but also one place early, and level 4 is out of place at index 5.
    for (int level : {1, 0, 3, 5, 5, 4}) {
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = level;
        index.push_back(level == 0 ? nullptr : entry);  // a hole never counts as an entry
    }
    // Comparing raw pointers tells the two entries of level 5 apart, which comparing level numbers
    // could not.
    EXPECT_EQ(LevelContentIndex::EntryOf(index, 1), index[0].get());
    EXPECT_EQ(LevelContentIndex::EntryOf(index, 3), index[2].get());
    EXPECT_EQ(LevelContentIndex::EntryOf(index, 5), index[4].get()) << "its position first";
    EXPECT_EQ(LevelContentIndex::EntryOf(index, 4), index[5].get()) << "else the first of it";
    // Its position holds the hole and no other entry has number 2, so both the direct look and the
    // search come up empty.
    EXPECT_EQ(LevelContentIndex::EntryOf(index, 2), nullptr);
    // Level 7 lies past the end of the six places, and 0 and -1 lie before the first; none of them
    // may be used as an index.
    EXPECT_EQ(LevelContentIndex::EntryOf(index, 7), nullptr);
    EXPECT_EQ(LevelContentIndex::EntryOf(index, 0), nullptr);
    EXPECT_EQ(LevelContentIndex::EntryOf(index, -1), nullptr);
}

TEST(LevelContentIndexTest, TheFolderOfALevelIsItsIndexNameElseOneAlikeWithoutModeTags) {
    const fs::path root = UniqueTempFolder("content-index");
    for (const char* folder : {"12_nm", "130_sm", "1301_nm_sm", "1301_rm"})
        fs::create_directories(root / folder);
    struct Case {
        int level;
        const char* indexName;
        const char* folder;  // "" = none
    };
    // An exact name wins, so "1301_rm" finds its own folder although 1301_nm_sm sorts first.
    // "1301_sm" has no folder, and without mode tags it equals both, so the first by name is
    // taken. H is not a mode tag, so "1301_H" matches neither. A name with a path in it finds
    // nothing, even where that path would lead to a folder.
    const Case cases[] = {
        {12, "12_nm", "12_nm"},
        {12, "12", "12_nm"},
        {130, "130", "130_sm"},
        {13, "13", ""},
        {1301, "1301", "1301_nm_sm"},
        {1301, "1301_sm", "1301_nm_sm"},
        {1301, "1301_rm", "1301_rm"},
        {12, "../12_nm", ""},
        {12, "", ""},
        {1301, "1301_H", ""},
    };
    for (const Case& c : cases) {
        const fs::path found = LevelContentIndex::PresentFolder(root, c.level, c.indexName);
        EXPECT_EQ(found.empty() ? std::string() : found.filename().string(), c.folder)
            << c.level << " " << c.indexName;
    }
    EXPECT_TRUE(LevelContentIndex::PresentFolder(root / "missing", 12, "12").empty());
    // Reached even when a check fails, because EXPECT, unlike ASSERT, does not leave the test.
    fs::remove_all(root);
}

// The folder of a level is any folder whose number is that level's, whatever tags follow;
// the first by name when there are several.
TEST(LevelContentIndexTest, TheFolderOfALevelIsTheFirstWithItsNumber) {
    const fs::path root = UniqueTempFolder("content-index");
    for (const char* folder : {"1305_H", "1310_nm_H", "1310_sm", "1311", "1311_rm", "11312",
                               "131_nm", "x1313", "1314_", "1315.zip"})
        fs::create_directories(root / folder);
    struct Case {
        int level;
        const char* folder;  // "" = none
    };
    // After the number the name must end or go on with an underscore: "1314_" counts, "1315.zip"
    // does not. Level 1312 must not find 11312, nor 131 find 1310_sm. Of the two folders for 1310,
    // 1310_nm_H comes first by name.
    const Case cases[] = {
        {1305, "1305_H"}, {1310, "1310_nm_H"}, {1311, "1311"}, {1312, ""}, {131, "131_nm"},
        {1313, ""},       {1314, "1314_"},     {1315, ""},     {0, ""},
    };
    for (const Case& c : cases) {
        const fs::path found = LevelContentIndex::FolderOfLevel(root, c.level);
        EXPECT_EQ(found.empty() ? std::string() : found.filename().string(), c.folder) << c.level;
    }
    EXPECT_TRUE(LevelContentIndex::FolderOfLevel(root / "missing", 1305).empty());
    fs::remove_all(root);
}

}  // namespace

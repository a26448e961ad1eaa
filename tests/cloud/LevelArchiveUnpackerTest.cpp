/*
 * Builds zip archives in memory, hands them to the unpacker under an archive name, and checks both
 * the error it returns and the exact files left in a temporary folder. The archive name gives the
 * level number that the folders inside must carry. Refusal tests expect an error and an empty
 * sandbox; success tests compare file contents, where a picture directly in the images folder
 * comes out with its bytes reversed. The reversal routine is also run by itself against
 * std::reverse.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cloud/LevelArchiveUnpacker.h"
#include "engine/FileSystem.h"
#include "support/LevelArchives.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;

class LevelArchiveUnpackerTest : public ::testing::Test {
  protected:
    // A test that wrote nothing ends cleanly too, since remove_all on a path that does not exist
    // just returns 0.
    void TearDown() override { fs::remove_all(sandbox); }

    std::string Read(const fs::path& file) {
        auto bytes = engine::FileSystem::ReadBytes(file);
        return std::string(bytes.value.begin(), bytes.value.end());
    }

    fs::path sandbox = UniqueTempFolder("unpacker");
    // Two levels below the sandbox, so a path that climbs out of it still lands where
    // FilesUnder(sandbox) looks: work/1301/../../evil.txt would be sandbox/data/evil.txt.
    fs::path work = sandbox / "data" / "ZipData";
};

// The folder entry is skipped, both files written, and only the picture directly in the
// sub-folder is reversed; a file named like its folder lands in that folder; what the working
// folder held before and the archive file itself are gone.
TEST_F(LevelArchiveUnpackerTest, WritesTheLevelFolderAndReversesOnlyItsPictures) {
    fs::create_directories(work);
    // Planted so that the exact listing below fails if the working folder is not emptied first.
    engine::FileSystem::WriteText(work / "stale.txt", "old");
    const auto archive = BuildArchive({{"1301_nm/", ""},
                                       {"1301_nm/1301_nm.json", "doc"},
                                       {"1301_nm/images/a.png", "abc"},
                                       {"1301_nm/images/images", "xyz"},
                                       {"1301_nm/images/deep/b.png", "keep"}});
    // The archive name carries only the number 1301 while the folder is 1301_nm, so the tags after
    // the number do not have to match.
    const auto unpacked = LevelArchiveUnpacker().Unpack(archive, "1301.zip", work);
    ASSERT_TRUE(unpacked.Ok()) << unpacked.message;
    // Five entries share one top folder, and it is reported once.
    EXPECT_EQ(unpacked.value, std::vector<std::string>{"1301_nm"});
    // Comparing vectors checks order and count as well, so one leftover or extra file fails here.
    EXPECT_EQ(FilesUnder(work),
              (std::vector<std::string>{"1301_nm/1301_nm.json", "1301_nm/images/a.png",
                                        "1301_nm/images/deep/b.png", "1301_nm/images/images"}));
    EXPECT_EQ(Read(work / "1301_nm/1301_nm.json"), "doc");
    EXPECT_EQ(Read(work / "1301_nm/images/a.png"), "cba");
    EXPECT_EQ(Read(work / "1301_nm/images/images"), "zyx");
    // Reversed it would read "peek"; the picture one folder deeper keeps its bytes.
    EXPECT_EQ(Read(work / "1301_nm/images/deep/b.png"), "keep");
}

// One bad entry refuses the whole archive, even after good ones, and nothing is written: not
// inside the working folder and not beside it.
TEST_F(LevelArchiveUnpackerTest, RefusesHostileArchivesBeforeWritingAnything) {
    struct Case {
        const char* what;
        ArchiveEntries entries;
        UnpackError error;
    };
    // In several rows a good entry comes before the bad one, so an unpacker that wrote while it
    // checked would leave 1301/1301.json behind. 11301 ends in 1301, which a comparison of only
    // the last digits would let through.
    const Case cases[] = {
        {"parent segments",
         {{"1301/1301.json", "ok"}, {"1301/../../evil.txt", "x"}},
         UnpackError::UnsafePath},
        {"absolute path",
         {{"1301/1301.json", "ok"}, {"/tmp/evil.txt", "x"}},
         UnpackError::UnsafePath},
        {"backslashes", {{"1301\\..\\..\\evil.txt", "x"}}, UnpackError::UnsafePath},
        {"empty segment", {{"1301//a.json", "x"}}, UnpackError::UnsafePath},
        {"dot segment", {{"1301/./a.json", "x"}}, UnpackError::UnsafePath},
        {"another level's folder",
         {{"1301/1301.json", "ok"}, {"1400_nm/1400_nm.json", "x"}},
         UnpackError::OtherLevel},
        {"a longer number", {{"11301/11301.json", "x"}}, UnpackError::OtherLevel},
        {"a file at the top", {{"evil.json", "x"}}, UnpackError::OtherLevel},
        {"no level number", {{"abc/abc.json", "x"}}, UnpackError::OtherLevel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto unpacked =
            LevelArchiveUnpacker().Unpack(BuildArchive(c.entries), "1301.zip", work);
        EXPECT_EQ(unpacked.error, c.error) << unpacked.message;
        // Looks at the whole sandbox, not just the working folder. The cases share it, so a file
        // written by one case would fail the later ones too.
        EXPECT_EQ(FilesUnder(sandbox), std::vector<std::string>{});
    }
}

// A declared size over a limit gives TooLarge; a declared size within the limits that does not fit
// the data gives Unreadable, as does an archive that cannot be parsed.
TEST_F(LevelArchiveUnpackerTest, RefusesDeclaredSizesBeyondTheLimitsAndBrokenArchives) {
    const auto good = LevelArchive("1301_nm");
    struct Case {
        const char* what;
        std::vector<std::uint8_t> archive;
        LevelArchiveUnpacker::Limits limits;
        UnpackError error;
    };
    // Limits hold the size allowed per entry, then the total: {4, 1000} trips on a single entry,
    // {100, 20} on the sum. An empty {} takes the defaults, which let 1000 bytes pass but not 1u
    // << 30, or 1073741824. The truncated case loses the second half of the file, and a zip keeps
    // its central directory at the end.
    const Case cases[] = {
        {"an entry declaring 1 GB", WithDeclaredSize(good, 1u << 30), {}, UnpackError::TooLarge},
        {"an entry above its limit", good, {4, 1000}, UnpackError::TooLarge},
        {"entries above the total", good, {100, 20}, UnpackError::TooLarge},
        {"a size that lies within the limits",
         WithDeclaredSize(good, 3),
         {},
         UnpackError::Unreadable},
        {"an entry cut short of its declared size",
         WithDeclaredSize(good, 1000),
         {},
         UnpackError::Unreadable},
        {"truncated",
         std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2),
         {},
         UnpackError::Unreadable},
        {"not a zip", std::vector<std::uint8_t>(100, 7), {}, UnpackError::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto unpacked = LevelArchiveUnpacker(c.limits).Unpack(c.archive, "1301.zip", work);
        EXPECT_EQ(unpacked.error, c.error) << unpacked.message;
        EXPECT_EQ(FilesUnder(sandbox), std::vector<std::string>{});
    }
}

// Pictures of every length around the reversal's word steps, the longest first so the shorter
// ones follow it through the same buffer; the caller's archive bytes are read where they lie
// and stay as they were, so a second unpack of them gives the same files.
TEST_F(LevelArchiveUnpackerTest, ReversesPicturesOfAnyLengthAndLeavesTheArchiveBytesAlone) {
    // Lengths sit just below, on and above multiples of 16, and 0 checks that an empty picture
    // still gives a file.
    const std::size_t lengths[] = {4099, 0, 1, 2, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100};
    ArchiveEntries entries = {{"1301_nm/1301_nm.json", "doc"}};
    for (std::size_t length : lengths) {
        std::string content(length, '\0');
        // The step of 7 shares no factor with 26, so 26 neighbouring letters all differ and a
        // misplaced byte shows. Length 2 gives "cj", which must come back as "jc".
        for (std::size_t i = 0; i < length; ++i)
            content[i] = static_cast<char>('a' + (i * 7 + length) % 26);
        // The length is the file name, so each length has to appear only once in the list.
        entries.emplace_back("1301_nm/images/" + std::to_string(length) + ".png", content);
    }
    const std::vector<std::uint8_t> archive = BuildArchive(entries);
    const std::vector<std::uint8_t> before = archive;
    // The second pass starts with the first pass's files still in the working folder.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const auto unpacked = LevelArchiveUnpacker().Unpack(archive, "1301.zip", work);
        ASSERT_TRUE(unpacked.Ok()) << unpacked.message;
        EXPECT_EQ(Read(work / "1301_nm/1301_nm.json"), "doc");
        // Starts at 1 because entry 0 is the json document, which is not reversed and is checked
        // above.
        for (std::size_t i = 1; i < entries.size(); ++i) {
            SCOPED_TRACE(entries[i].first);
            EXPECT_EQ(Read(work / entries[i].first),
                      std::string(entries[i].second.rbegin(), entries[i].second.rend()));
        }
        EXPECT_EQ(archive, before);
    }
}

// Every length around the word steps, from every start within a word: the span's bytes come
// out reversed and the bytes around it are left alone.
TEST(ReverseBytesTest, ReversesAnyLengthFromAnyStart) {
    for (std::size_t length :
         {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 48, 49, 64, 65, 1001}) {
        // Eight starts cover each offset within an 8-byte word.
        for (std::size_t start = 0; start < 8; ++start) {
            SCOPED_TRACE("length " + std::to_string(length) + " from " + std::to_string(start));
            // The 16 spare bytes leave room on both sides: with start 7 there are 7 bytes before
            // the span and 9 after it. They also keep the vector from being empty at length 0, so
            // data() + start stays a valid pointer.
            std::vector<std::uint8_t> bytes(length + 16);
            // 37 is odd, so 256 neighbouring bytes all differ (11, 48, 85 and so on) and a swap
            // with a wrong neighbour shows.
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
            // The reference result, with only the span reversed; comparing whole vectors then also
            // covers the bytes around it.
            std::vector<std::uint8_t> expected = bytes;
            std::reverse(expected.begin() + static_cast<std::ptrdiff_t>(start),
                         expected.begin() + static_cast<std::ptrdiff_t>(start + length));
            ReverseBytes(std::span(bytes.data() + start, length));
            EXPECT_EQ(bytes, expected);
        }
    }
}

TEST_F(LevelArchiveUnpackerTest, ArchiveNamesMustBeLevelNumbers) {
    // The archive is a good one each time, so the refusal can only come from the name.
    for (const char* name : {"x.zip", "-3.zip", "../1301.zip", "", "1301.zip/.."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LevelArchiveUnpacker().Unpack(LevelArchive("1301"), name, work).error,
                  UnpackError::InvalidArgument);
    }
    // The number is read from the leading digits and the tags after it are ignored; without
    // leading digits the answer is -1.
    EXPECT_EQ(LevelArchiveUnpacker::LevelOfFolderName("1301_sm_H"), 1301);
    EXPECT_EQ(LevelArchiveUnpacker::LevelOfFolderName("_nm"), -1);
    EXPECT_EQ(FilesUnder(sandbox), std::vector<std::string>{});
}

// The extraction on its own, as the archive handler's file-to-folder step.
TEST_F(LevelArchiveUnpackerTest, ExtractsAnArchiveFileIntoAFolder) {
    fs::create_directories(work);
    const auto archive = LevelArchive("1302");
    engine::FileSystem::WriteBytes(sandbox / "1302.zip", archive);
    const auto extracted = LevelArchiveUnpacker().Extract(sandbox / "1302.zip", work);
    ASSERT_TRUE(extracted.Ok()) << extracted.message;
    // The picture went in as "PNG-1302", so extraction by itself reverses pictures too.
    EXPECT_EQ(Read(work / "1302/images/a.png"), "2031-GNP");
    EXPECT_EQ(LevelArchiveUnpacker().Extract("", work).error, UnpackError::InvalidArgument);
    // The same bytes under a name without a number are refused: the level comes from the file
    // name, not from the content.
    engine::FileSystem::WriteBytes(sandbox / "other.zip", archive);
    EXPECT_EQ(LevelArchiveUnpacker().Extract(sandbox / "other.zip", work).error,
              UnpackError::InvalidArgument);
}

}  // namespace

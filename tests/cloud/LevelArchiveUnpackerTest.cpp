#include <algorithm>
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
    void TearDown() override { fs::remove_all(sandbox); }

    std::string Read(const fs::path& file) {
        auto bytes = engine::FileSystem::ReadBytes(file);
        return std::string(bytes.value.begin(), bytes.value.end());
    }

    fs::path sandbox = UniqueTempFolder("unpacker");
    fs::path work = sandbox / "data" / "ZipData";
};

// The folder entry is skipped, both files written, and only the picture directly in the
// sub-folder is reversed; a file named like its folder lands in that folder; what the working
// folder held before and the archive file itself are gone.
TEST_F(LevelArchiveUnpackerTest, WritesTheLevelFolderAndReversesOnlyItsPictures) {
    fs::create_directories(work);
    engine::FileSystem::WriteText(work / "stale.txt", "old");
    const auto archive = BuildArchive({{"1301_nm/", ""},
                                       {"1301_nm/1301_nm.json", "doc"},
                                       {"1301_nm/images/a.png", "abc"},
                                       {"1301_nm/images/images", "xyz"},
                                       {"1301_nm/images/deep/b.png", "keep"}});
    const auto unpacked = LevelArchiveUnpacker().Unpack(archive, "1301.zip", work);
    ASSERT_TRUE(unpacked.Ok()) << unpacked.message;
    EXPECT_EQ(unpacked.value, std::vector<std::string>{"1301_nm"});
    EXPECT_EQ(FilesUnder(work),
              (std::vector<std::string>{"1301_nm/1301_nm.json", "1301_nm/images/a.png",
                                        "1301_nm/images/deep/b.png", "1301_nm/images/images"}));
    EXPECT_EQ(Read(work / "1301_nm/1301_nm.json"), "doc");
    EXPECT_EQ(Read(work / "1301_nm/images/a.png"), "cba");
    EXPECT_EQ(Read(work / "1301_nm/images/images"), "zyx");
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
        EXPECT_EQ(FilesUnder(sandbox), std::vector<std::string>{});
    }
}

TEST_F(LevelArchiveUnpackerTest, RefusesDeclaredSizesBeyondTheLimitsAndBrokenArchives) {
    const auto good = LevelArchive("1301_nm");
    struct Case {
        const char* what;
        std::vector<std::uint8_t> archive;
        LevelArchiveUnpacker::Limits limits;
        UnpackError error;
    };
    const Case cases[] = {
        {"an entry declaring 1 GB", WithDeclaredSize(good, 1u << 30), {}, UnpackError::TooLarge},
        {"an entry above its limit", good, {4, 1000}, UnpackError::TooLarge},
        {"entries above the total", good, {100, 20}, UnpackError::TooLarge},
        {"a size that lies within the limits",
         WithDeclaredSize(good, 3),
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

TEST_F(LevelArchiveUnpackerTest, ArchiveNamesMustBeLevelNumbers) {
    for (const char* name : {"x.zip", "-3.zip", "../1301.zip", "", "1301.zip/.."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LevelArchiveUnpacker().Unpack(LevelArchive("1301"), name, work).error,
                  UnpackError::InvalidArgument);
    }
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
    EXPECT_EQ(Read(work / "1302/images/a.png"), "2031-GNP");
    EXPECT_EQ(LevelArchiveUnpacker().Extract("", work).error, UnpackError::InvalidArgument);
    engine::FileSystem::WriteBytes(sandbox / "other.zip", archive);
    EXPECT_EQ(LevelArchiveUnpacker().Extract(sandbox / "other.zip", work).error,
              UnpackError::InvalidArgument);
}

}  // namespace

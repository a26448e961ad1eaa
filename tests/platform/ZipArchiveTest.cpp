#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ZipArchive.h"
#include "support/LevelArchives.h"

using platform::ZipArchive;
using platform::ZipError;

namespace {

const ArchiveEntries kEntries = {{"1301/", ""},
                                 {"1301/1301.json", "{\"doc\":1}"},
                                 {"1301/images/big.png", std::string(5000, 'b')},
                                 {"1301/images/a.png", "abc"},
                                 {"1301/images/empty.png", ""}};

std::string Text(const std::vector<std::uint8_t>& bytes, std::size_t size) {
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

// Every entry read back through `archive` with both reads, checked against kEntries.
void ExpectEntries(const ZipArchive& archive) {
    ASSERT_EQ(archive.Entries().size(), kEntries.size());
    std::vector<std::uint8_t> buffer(6000, 0xEE);
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        SCOPED_TRACE(kEntries[i].first);
        EXPECT_EQ(archive.Entries()[i].name, kEntries[i].first);
        const auto read = archive.Read(i, 1u << 20);
        ASSERT_TRUE(read.Ok()) << read.message;
        EXPECT_EQ(std::string(read.value.begin(), read.value.end()), kEntries[i].second);
        // The same buffer serves every entry, a longer one's bytes still in it.
        const auto into = archive.ReadInto(i, buffer);
        ASSERT_TRUE(into.Ok()) << into.message;
        EXPECT_EQ(Text(buffer, into.value), kEntries[i].second);
    }
}

// An archive that owns its bytes reads them after the caller's buffer is gone and its memory
// taken again; one that reads the caller's bytes reads them in place and leaves them as they
// were.
TEST(ZipArchiveTest, ReadsHandedOverBytesAfterTheCallerFreedThemAndViewsInPlace) {
    const std::vector<std::uint8_t> original = BuildArchive(kEntries);
    auto handed = [&] {
        std::vector<std::uint8_t> copy = original;
        return ZipArchive::Open(std::move(copy));
    }();
    ASSERT_TRUE(handed.Ok()) << handed.message;
    // Memory of the same size, as an allocator hands out freed blocks again, written over.
    std::vector<std::uint8_t> reuse(original.size(), 0x5A);
    ExpectEntries(handed.value);
    reuse.clear();  // held until the reads are done

    const std::vector<std::uint8_t> shown = original;
    const auto viewed = ZipArchive::OpenView(shown);
    ASSERT_TRUE(viewed.Ok()) << viewed.message;
    ExpectEntries(viewed.value);
    EXPECT_EQ(shown, original);
}

TEST(ZipArchiveTest, RefusesReadsThatDoNotFitOrDoNotMatchTheirDeclaredSize) {
    const std::vector<std::uint8_t> good = BuildArchive(kEntries);
    const auto archive = ZipArchive::OpenView(good);
    ASSERT_TRUE(archive.Ok()) << archive.message;
    const std::size_t big = 2;  // 1301/images/big.png, 5000 bytes

    std::vector<std::uint8_t> small(4999, 0x11);
    EXPECT_EQ(archive.value.ReadInto(big, small).error, ZipError::TooLarge);
    EXPECT_EQ(small, std::vector<std::uint8_t>(4999, 0x11)) << "nothing is read when refused";
    EXPECT_EQ(archive.value.Read(big, 4999).error, ZipError::TooLarge);
    EXPECT_EQ(archive.value.ReadInto(kEntries.size(), small).error, ZipError::NoSuchEntry);
    EXPECT_EQ(ZipArchive().ReadInto(0, small).error, ZipError::NoSuchEntry);

    // Consistent directories whose entries hold more, or fewer, bytes than they declare.
    struct Case {
        const char* what;
        std::uint32_t declared;
    };
    const Case cases[] = {{"entries longer than declared", 3},
                          {"entries cut short of their declared size", 6000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lying = ZipArchive::Open(WithDeclaredSize(good, c.declared));
        ASSERT_TRUE(lying.Ok()) << lying.message;
        std::vector<std::uint8_t> buffer(8000);
        EXPECT_EQ(lying.value.ReadInto(big, buffer).error, ZipError::Corrupt);
        EXPECT_EQ(lying.value.Read(big, 1u << 20).error, ZipError::Corrupt);
    }
}

TEST(ZipArchiveTest, RefusesWhatIsNoArchive) {
    const std::vector<std::uint8_t> good = BuildArchive(kEntries);
    const std::vector<std::uint8_t> cases[] = {
        std::vector<std::uint8_t>(100, 7),
        std::vector<std::uint8_t>(good.begin(), good.end() - 10),
    };
    for (const auto& bytes : cases) {
        EXPECT_EQ(ZipArchive::OpenView(bytes).error, ZipError::Unreadable);
        EXPECT_EQ(ZipArchive::Open(bytes).error, ZipError::Unreadable);
    }
}

}  // namespace

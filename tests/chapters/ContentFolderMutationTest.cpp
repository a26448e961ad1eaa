// Damaged downloaded and built-in level content: the loaders never throw, hand the layer
// document over byte for byte, leave out only the pictures that do not decode, never delete a
// file they were not told to, and build the level index whatever the content folders are named.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ContentLoaderFixture.h"
#include "chapters/AssetBundleManager.h"
#include "engine/FileSystem.h"
#include "engine/ImageCodec.h"
#include "profile/LevelImageData.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"
#include "support/Mutations.h"
#include "support/RecordingLog.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::FileSystem;

namespace {

// Encodes a small valid picture with varied pixels: red steps by 7 and green by 21, both wrapping
// at 256, so the first two pixels are {0, 0, 40, 255} and {7, 21, 40, 255}.
std::vector<std::uint8_t> Png(int width, int height) {
    engine::Picture picture(width, height);
    std::uint8_t shade = 0;
    for (auto& pixel : picture.MutablePixels()) {
        pixel = {shade, static_cast<std::uint8_t>(shade * 3), 40, 255};
        shade = static_cast<std::uint8_t>(shade + 7);
    }
    return engine::ImageCodec::EncodePng(picture).value;
}

// Copies by iterator range, so zero bytes inside a damaged text are kept and do not end it early.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

class ContentFolderMutationTest : public ContentLoaderFixture {
  protected:
    void SetUp() override {
        ContentLoaderFixture::SetUp();
        logged = std::make_unique<engine::RecordingLog>();  // every left-out picture is reported
    }
    void TearDown() override { logged.reset(); }
    std::unique_ptr<engine::RecordingLog> logged;

    // The level's pictures by name; a picture that is there has a size.
    static std::set<std::string> Names(const LevelDifferenceData& level, const std::string& what) {
        // A set, so two pictures of the same name count once in the size checks of the tests.
        std::set<std::string> names;
        for (const auto& picture : level.differenceTextureList) {
            // A null picture fails the expectation here, and the check below keeps it from being
            // dereferenced, so the remaining pictures are still looked at.
            EXPECT_TRUE(picture && picture->Width() > 0 && picture->Height() > 0) << what;
            if (picture)
                names.insert(picture->Name());
        }
        return names;
    }
};

TEST_F(ContentFolderMutationTest, DamagedDownloadedContentLeavesOutOnlyWhatDoesNotDecode) {
    const fs::path folder = data / "LevelData" / "75_nm_H";
    const std::vector<std::uint8_t> background = Png(4, 3);
    // Downloaded pictures lie on disk with their bytes reversed, while the built-in ones are
    // written plain. This one is written once and never damaged, so it must load on every pass.
    Write(folder / "pics" / "bg.png", AssetBundleManager::ReverseBytes(background));
    const std::vector<std::uint8_t> patch = Png(3, 2);
    const std::string patchText(patch.begin(), patch.end());
    const std::string document = R"({"layers": [{"name": "75_1_e.png", "rect": [1, 2, 3, 4]}]})";

    constexpr std::uint32_t kSeed = 75;
    const auto pictures = mutation::Sweep(patchText, kSeed, 250, false, 128);
    // Takes its count from the pictures because the loop reads both lists with the same index.
    // Each pass therefore damages the picture and the document together.
    const auto documents = mutation::Sweep(document, kSeed + 1, pictures.size(), true, 0);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string what = mutation::Describe(kSeed, i, pictures[i]) + " with document " +
                                 mutation::Describe(kSeed + 1, i, documents[i]);
        Write(folder / "75.json", Bytes(documents[i].text));
        Write(folder / "pics" / "75_1_e.png",
              AssetBundleManager::ReverseBytes(Bytes(pictures[i].text)));
        // Taken after this pass's writes and before the load, so any difference found later comes
        // from the loader.
        const auto filesBefore = FilesUnder(folder);

        // Declared outside the macro because the assignment inside it runs in a block of its own,
        // and the checks below need the result.
        LevelDifferenceData level;
        ASSERT_NO_THROW(level = loader->OnLoadDataFromPersistancePath("75_nm_H")) << what;

        EXPECT_EQ(level.jsonFileData, documents[i].text) << what;
        const std::set<std::string> names = Names(level, what);
        EXPECT_TRUE(names.contains("bg.png")) << "a good picture stays: " << what;
        // One name or two are both right: a damaged picture may still decode, in which case it
        // joins the background.
        EXPECT_LE(names.size(), 2u) << what;
        EXPECT_EQ(FilesUnder(folder), filesBefore) << "nothing deleted: " << what;
        // Expectations do not end the test by themselves, so this stops at the first bad mutant
        // instead of repeating its failure for those that follow.
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST_F(ContentFolderMutationTest, DamagedBuiltInPicturesAreLeftOutAndTheRestLoads) {
    const fs::path folder = builtIn / "7";
    Write(folder / "pictures" / "7_bg.png", Png(4, 3));
    // The document stays intact for the whole test; only 7_2_m.png changes from pass to pass.
    Write(folder / "7.json", Bytes("{}"));
    const std::vector<std::uint8_t> patch = Png(2, 2);
    constexpr std::uint32_t kSeed = 70;
    const auto mutants =
        mutation::Sweep(std::string(patch.begin(), patch.end()), kSeed, 300, false, 64);
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        const std::string what = mutation::Describe(kSeed, i, mutants[i]);
        Write(folder / "pictures" / "7_2_m.png", Bytes(mutants[i].text));
        LevelDifferenceData level;
        ASSERT_NO_THROW(level = loader->OnLoadDataFromAssetBundle("7")) << what;
        EXPECT_EQ(level.jsonFileData, "{}") << what;
        const std::set<std::string> names = Names(level, what);
        // Built-in pictures are named without their extension, unlike the downloaded "bg.png".
        EXPECT_TRUE(names.contains("7_bg")) << what;
        EXPECT_LE(names.size(), 2u) << what;
        if (::testing::Test::HasFailure())
            return;
    }
}

// Content folder names come from downloads too: odd ones add nothing to the index, never
// reorder it and never grow it.
TEST_F(ContentFolderMutationTest, OddContentFolderNamesNeverReorderOrGrowTheIndex) {
    // A reference to the profile's own list, so the checks at the end see what the loader did to
    // it. The profile must already exist here.
    auto& index = UserProfile::Instance()->levelDataList;
    index.clear();
    for (int n = 1; n <= 120; ++n) {
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = n;
        entry->levelName = std::to_string(n);
        index.push_back(entry);
    }
    constexpr std::uint32_t kSeed = 120;
    std::size_t made = 0;
    // All three bases start with a level number inside the index of 120, so a mutant can still
    // resemble the folder of a real entry.
    for (const char* base : {"75_nm_H", "99_e", "118"}) {
        // In the filter below, the explicit length 2 keeps the zero character in the refused set;
        // without it the string would end after the slash.
        for (const mutation::Mutant& name : mutation::Sweep(base, kSeed, 120, false, 16)) {
            // Only names a file system can hold.
            if (name.text.empty() || name.text.size() > 200 || name.text == "." ||
                name.text == ".." ||
                name.text.find_first_of(std::string("/\0", 2)) != std::string::npos)
                continue;
            std::error_code ignored;
            // The error_code overload returns false instead of throwing when a name is refused. It
            // also returns false for a folder that already exists, so repeated mutants are counted
            // once.
            made += fs::create_directories(data / "LevelData" / name.text, ignored) ? 1 : 0;
        }
    }
    // Guards against an empty test: of the names swept from the three bases, more than 100 must
    // have become new folders.
    ASSERT_GT(made, 100u);
    ASSERT_NO_THROW(loader->LoadDataFromBundleAndStorage(false));
    ASSERT_EQ(index.size(), 120u);
    for (std::size_t i = 0; i < index.size(); ++i) {
        // Position and number must still agree, so index[0] holds level 1 and index[119] level
        // 120.
        EXPECT_EQ(index[i]->levelNo, static_cast<int>(i) + 1);
        // Only emptiness is checked, so the test leaves open whether a folder may change the name
        // of an entry.
        EXPECT_FALSE(index[i]->levelName.empty()) << i + 1;
    }
}

}  // namespace

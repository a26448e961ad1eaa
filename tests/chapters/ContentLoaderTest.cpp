/*
 * Writes small level folders to disk, loads them through the content loader and checks the
 * records, reports and log lines that come back. Levels come from two places with different rules:
 * the built-in folder, which is only read, and the content folders under LevelData, whose pictures
 * are stored with their bytes reversed. Further tests build the level index from both places and
 * find the built-in root. The base fixture points the loader at temporary folders and runs one
 * frame before the reporting hub is started. The profile's index and the game type are shared
 * state, so the fixture clears the first before a test and resets the second after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ContentLoaderFixture.h"
#include "chapters/AssetBundleManager.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/ImageCodec.h"
#include "engine/SettingsStore.h"
#include "frame/GameType.h"
#include "play/LevelLayers.h"
#include "play/QJVData.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"
#include "services/FirebaseController.h"
#include "support/GameHarness.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingLog.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::FileSystem;

namespace {

// Encodes a picture of one colour. PNG keeps pixels exactly, so a test can compare a decoded pixel
// with the colour it passed in.
std::vector<std::uint8_t> Png(int width, int height, engine::Color32 colour) {
    engine::Picture picture(width, height);
    for (auto& pixel : picture.MutablePixels())
        pixel = colour;
    return engine::ImageCodec::EncodePng(picture).value;
}

// Keeps the order of the list, so comparing the result also checks how the loader sorted the
// pictures.
std::vector<std::string> Names(const LevelDifferenceData& level) {
    std::vector<std::string> names;
    for (const auto& picture : level.differenceTextureList)
        names.push_back(picture->Name());
    return names;
}

// Adds an empty level index and recorded analytics to the loader fixture, so a test can see which
// levels were reported as faulty.
class ContentLoaderTest : public ContentLoaderFixture {
  protected:
    // The base set-up has to come first, because it runs the frame after which the controller is
    // looked up. A fatal assertion in the base leaves only the base function, so this body would
    // still go on.
    void SetUp() override {
        ContentLoaderFixture::SetUp();
        UserProfile::Instance()->levelDataList.clear();
        hub = FirebaseController::Existing();
        ASSERT_NE(hub, nullptr);
        hub->InitializeFirebase();
    }

    // The game type outlives the test object. Left at the special event, it would make later tests
    // read folders with the "event" prefix.
    void TearDown() override { LevelSelection::SetGameType(GameType::NormalMode); }

    // Gives one entry per "level_error" event, in order, so repeated reports show up as repeated
    // names. Each such event must carry "level" as a string, or std::get throws.
    std::vector<std::string> ReportedLevels() const {
        std::vector<std::string> levels;
        for (const auto& event : analytics.Events()) {
            if (event.name == "level_error")
                levels.push_back(std::get<std::string>(event.Parameter("level")->value));
        }
        return levels;
    }

    platform::RecordingAnalytics analytics;
    FirebaseController* hub = nullptr;
};

// Checks real generated levels when the build names a folder for them, and skips otherwise. Each
// picture must be either the single background or a patch whose name leads to a layer of the
// document with a centre.
TEST_F(ContentLoaderTest, GeneratedBuiltInLevelsLoadWithEveryPatchPlaced) {
#ifndef SPOT_LEVEL_DIR
    GTEST_SKIP() << "the build names no generated levels";
#else
    if (!FileSystem::FolderExists(fs::path(SPOT_LEVEL_DIR) / "1"))
        GTEST_SKIP() << "no generated levels in " << SPOT_LEVEL_DIR;
    loader->builtInLevelFolder = SPOT_LEVEL_DIR;
    for (const char* levelName : {"1", "8_H"}) {
        SCOPED_TRACE(levelName);
        const LevelDifferenceData level = loader->OnLoadDataFromAssetBundle(levelName);
        const auto document = QJVData::Parse(level.jsonFileData);
        ASSERT_TRUE(document) << "the generated document reads";
        int backgrounds = 0;
        int patches = 0;
        for (const auto& picture : level.differenceTextureList) {
            const std::string& name = picture->Name();
            EXPECT_EQ(name, LevelLayers::ToLower(name));
            EXPECT_EQ(name.find('.'), std::string::npos) << "built-in names carry no extension";
            EXPECT_FALSE(picture->Empty());
            if (LevelLayers::IsBackground(name)) {
                ++backgrounds;
                // The background has no layer of its own to look up, so the patch checks below do
                // not apply to it.
                continue;
            }
            // The assertion stops the test at the first name that is not a patch, and the test for
            // null below does the same before the layer is dereferenced.
            const auto patch = LevelLayers::ParsePatchName(name);
            ASSERT_TRUE(patch) << name;
            ++patches;
            const QJVData::Layer* layer = LevelLayers::FindLayer(*document, name);
            ASSERT_NE(layer, nullptr) << name;
            EXPECT_TRUE(LevelLayers::PatchCentre(*layer)) << name;
        }
        EXPECT_EQ(backgrounds, 1);
        EXPECT_GT(patches, 0);
        // The same call gives the same order every time.
        EXPECT_EQ(Names(loader->OnLoadDataFromAssetBundle(levelName)), Names(level));
    }
#endif
}

// The folder on disk is "8_h" while the level is asked for as "8_H", so the loader has to lower
// the name before it looks. Picture names are lowered too and lose their extension.
TEST_F(ContentLoaderTest, BuiltInFoldersFollowTheBundleRules) {
    WriteText(builtIn / "8_h" / "8_h.json", R"({"layers": []})");
    Write(builtIn / "8_h" / "pictures" / "1_2_E.png", Png(2, 2, {1, 2, 3, 255}));
    Write(builtIn / "8_h" / "pictures" / "8_bg.png", Png(4, 3, {9, 9, 9, 255}));
    // The bytes are a valid picture, so only the name can keep it out. The content folder rule
    // would accept this name, because there the marker must come first.
    Write(builtIn / "8_h" / "pictures" / "1_error_e.png", Png(2, 2, {1, 2, 3, 255}));
    Write(builtIn / "8_h" / "pictures" / "1_3_h.jpg",
          engine::ImageCodec::EncodeJpeg(engine::Picture(2, 2)).value);
    WriteText(builtIn / "8_h" / "pictures" / "broken.png", "not a picture");
    // Only the folder takes the "event" prefix. The document inside keeps the plain level name,
    // "6_rm.json".
    WriteText(builtIn / "event6_rm" / "6_rm.json", "{}");

    const LevelDifferenceData level = loader->OnLoadDataFromAssetBundle("8_H");
    EXPECT_EQ(level.jsonFileData, R"({"layers": []})");
    EXPECT_EQ(Names(level), (std::vector<std::string>{"1_2_e", "1_3_h", "8_bg"}))
        << "sorted by name, lower case, no extension; faulty and undecodable files left out";
    // Two files are left out, yet the level is reported once, under its lower-case name.
    EXPECT_EQ(ReportedLevels(), (std::vector<std::string>{"level-8_h"}));
    EXPECT_TRUE(FileSystem::FileExists(builtIn / "8_h" / "pictures" / "1_error_e.png"))
        << "built-in content is read-only";

    // The special event reads "event" + name.
    EXPECT_TRUE(loader->OnLoadDataFromAssetBundle("6_rm").jsonFileData.empty());
    // The type stays set to the end of the test, so the missing level "99" below is also asked for
    // as a special event.
    LevelSelection::SetGameType(GameType::SpecialEvent);
    EXPECT_EQ(loader->OnLoadDataFromAssetBundle("6_rm").jsonFileData, "{}");

    // A missing level is an empty record, never a crash.
    const LevelDifferenceData missing = loader->OnLoadDataFromAssetBundle("99");
    EXPECT_TRUE(missing.jsonFileData.empty());
    EXPECT_TRUE(missing.differenceTextureList.empty());
}

// Unlike built-in levels, content folders keep the extension in the picture name. The pictures of
// "pics" and "more" end up in one list sorted by name, and an upper-case ".PNG" is read as well.
TEST_F(ContentLoaderTest, ContentFoldersReadPicturesBackToFront) {
    const fs::path folder = data / "LevelData" / "75_nm_H";
    WriteText(folder / "a.json", "first");
    WriteText(folder / "b.json", "second");
    WriteText(folder / "notes.txt", "x");
    const std::vector<std::uint8_t> background = Png(3, 2, {10, 20, 30, 255});
    Write(folder / "pics" / "Bg.PNG", AssetBundleManager::ReverseBytes(background));
    Write(folder / "pics" / "2_4_m.png",
          AssetBundleManager::ReverseBytes(Png(1, 1, {5, 5, 5, 255})));
    // Holds the same good bytes as the background, so its deletion can only come from its name.
    Write(folder / "pics" / "error_3.png", AssetBundleManager::ReverseBytes(background));
    Write(folder / "more" / "2_1_e.png",
          AssetBundleManager::ReverseBytes(Png(1, 1, {7, 7, 7, 255})));
    Write(folder / "more" / "2_9_e.png", background);  // not reversed: does not decode

    engine::RecordingLog logged;
    const LevelDifferenceData level = loader->OnLoadDataFromPersistancePath("75_nm_H");

    EXPECT_EQ(level.jsonFileData, "second") << "the last document by name wins";
    EXPECT_EQ(Names(level), (std::vector<std::string>{"2_1_e.png", "2_4_m.png", "bg.png"}));
    // "bg.png" sorts after the names that begin with a digit, so it is the last one. In a picture
    // 3 wide and 2 high, (2, 1) is the corner opposite (0, 0).
    const auto& bg = level.differenceTextureList.back();
    EXPECT_EQ(bg->Width(), 3);
    EXPECT_EQ(bg->Height(), 2);
    EXPECT_EQ(bg->GetPixel(2, 1), (engine::Color32{10, 20, 30, 255}));
    EXPECT_EQ(bg->GetFilterMode(), engine::FilterMode::Point);
    EXPECT_EQ(bg->Compression(), engine::PictureCompression::Fast);

    EXPECT_FALSE(FileSystem::FileExists(folder / "pics" / "error_3.png"))
        << "broken pictures are deleted";
    EXPECT_TRUE(FileSystem::FileExists(folder / "more" / "2_9_e.png"))
        << "an undecodable one is kept";
    EXPECT_EQ(ReportedLevels(), (std::vector<std::string>{"level-75_nm_H"}));
    const std::string notFound = "QJV Json file not found in level : notes.txt";
    EXPECT_TRUE(logged.HasOnce(engine::LogLevel::Warning, "AssetBundleManager", notFound));
    EXPECT_TRUE(
        logged.Has(engine::LogLevel::Warning, "AssetBundleManager",
                   "Error file found in level " + (folder / "pics" / "error_3.png").string()));

    // Without this the warnings of the first load would satisfy the count below.
    logged.Clear();
    const LevelDifferenceData missing = loader->OnLoadDataFromPersistancePath("404");
    EXPECT_GT(logged.CountAtOrAbove(engine::LogLevel::Warning), 0u) << "a missing folder is logged";
    EXPECT_TRUE(missing.jsonFileData.empty());
    EXPECT_TRUE(missing.differenceTextureList.empty());
}

// Reversing is its own inverse, so the same function can serve for storing and for reading. With
// an odd length the middle byte, here 3, stays where it is.
TEST_F(ContentLoaderTest, ReversingTwiceGivesTheBytesBack) {
    const std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5};
    EXPECT_EQ(AssetBundleManager::ReverseBytes(bytes), (std::vector<std::uint8_t>{5, 4, 3, 2, 1}));
    EXPECT_EQ(AssetBundleManager::ReverseBytes(AssetBundleManager::ReverseBytes(bytes)), bytes);
    EXPECT_TRUE(AssetBundleManager::ReverseBytes({}).empty());
}

// Loads names into a prepared index under two difficulty settings. Tags from folder names are kept
// under setting 0, while under setting 1 they are dropped up to level 1000: "75_nm_H" gives
// "75_H".
TEST_F(ContentLoaderTest, TheIndexNamesBuiltInLevelsAndContentFolders) {
    auto& index = UserProfile::Instance()->levelDataList;
    // Level n sits at position n - 1, which the lookups below rely on. The "old" names show which
    // entries a load left alone.
    for (int n = 1; n <= 1100; ++n) {
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = n;
        entry->levelName = "old" + std::to_string(n);
        index.push_back(entry);
    }
    // "abc", "0" and "_nm" give no level number, and 3000 lies past the end of the index. Level 90
    // has two folders, and the tagged one gives the name under setting 0.
    for (const char* folder :
         {"75_nm_H", "1001_sm", "abc", "0", "_nm", "3000", "8", "90", "90_rm", "999_rm_H"})
        ASSERT_TRUE(FileSystem::CreateFolder(data / "LevelData" / folder));

    struct Case {
        int difficulty;  // "NewUserNewLevelDifficulty"
        std::map<int, std::string> names;
    };
    const std::vector<Case> cases = {
        {0,
         {{1, "1"},
          {8, "8_H"},  // a content folder never renames a built-in level
          {12, "12_H"},
          {48, "48_H"},
          {50, "50"},
          {75, "75_nm_H"},
          {90, "90_rm"},
          {999, "999_rm_H"},
          {1001, "1001_sm"},
          {51, "old51"}}},
        // Chapter 40 (levels 976 to 1000) is the last one played without its tags.
        {1, {{75, "75_H"}, {90, "90"}, {999, "999_H"}, {1001, "1001_sm"}, {12, "12_H"}}},
    };
    // Both cases work on the same index, so the second load must replace names the first one set,
    // not just fill in untouched ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        harness.GetEngine().Settings().SetInt("NewUserNewLevelDifficulty", c.difficulty);
        loader->LoadDataFromBundleAndStorage(false);
        for (const auto& [levelNo, name] : c.names)
            EXPECT_EQ(index[static_cast<std::size_t>(levelNo - 1)]->levelName, name) << levelNo;
    }
    // Levels 1, 8 and 50 count as available although this test writes no built-in files. Above 50
    // it takes a content folder, which 51, 76 and 1000 lack.
    for (int n : {1, 8, 50, 75, 90, 1001})
        EXPECT_TRUE(index[static_cast<std::size_t>(n - 1)]->isDataAvailable) << n;
    for (int n : {51, 76, 1000})
        EXPECT_FALSE(index[static_cast<std::size_t>(n - 1)]->isDataAvailable) << n;
    // A chapter has 25 levels: level 25 at position 24 is still in chapter 1, level 26 starts
    // chapter 2, and level 1001 gives 1000 / 25 + 1 = 41.
    EXPECT_EQ(index[0]->chapterNo, 1);
    EXPECT_EQ(index[24]->chapterNo, 1);
    EXPECT_EQ(index[25]->chapterNo, 2);
    EXPECT_EQ(index[1000]->chapterNo, 41);
    EXPECT_EQ(index.size(), 1100u) << "folders beyond the index add nothing";
}

// The variable lookup is passed in as a function, so the test never changes the real environment.
// The path from the variable is returned although no such folder was made.
TEST_F(ContentLoaderTest, TheBuiltInRootIsFoundByVariableThenBesideTheResources) {
    const fs::path resources = data / "resources";
    auto none = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
    auto set = [](std::string_view name) -> std::optional<std::string> {
        return name == "SPOTDIFF_LEVEL_DIR" ? std::optional<std::string>("/x/levels")
                                            : std::nullopt;
    };
    EXPECT_EQ(AssetBundleManager::ResolveBuiltInLevelRoot(set, resources), fs::path("/x/levels"));
    ASSERT_TRUE(FileSystem::CreateFolder(resources / "levels"));
    EXPECT_EQ(AssetBundleManager::ResolveBuiltInLevelRoot(none, resources), resources / "levels");
    // Asked again now that the folder beside the resources exists, to show that the variable still
    // wins.
    EXPECT_EQ(AssetBundleManager::ResolveBuiltInLevelRoot(set, resources), fs::path("/x/levels"));
}

}  // namespace

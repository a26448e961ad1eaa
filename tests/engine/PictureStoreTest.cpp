/*
 * Tests how PictureStore turns slash-separated paths into shared Picture objects by searching
 * resource folders in order, using real files in a temporary folder. The fixture writes small
 * pictures whose widths act as identity, and each test builds its own store over the packaged
 * root, adding the generated root where search order matters. The tests cover the lookup rules,
 * refused paths, the cache, pictures registered in memory and folder listings. Several of them
 * write, remove or clear something between two Load calls, so the order of those steps is part of
 * what they check.
 */
#include "engine/PictureStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ImageCodec.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Two resource roots in a fresh temporary folder: the packaged one and a generated one
// searched after it. Files are written on demand; a picture's width tells files apart.
class PictureStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep parallel runs apart. The remove_all that follows
        // clears what an aborted run with the same id may have left behind.
        base_ = fs::temp_directory_path() /
                (std::string("picture-store-") + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(base_);
        packaged_ = base_ / "packaged";
        generated_ = base_ / "generated";
        fs::create_directories(packaged_);
        fs::create_directories(generated_);
    }
    void TearDown() override { fs::remove_all(base_); }

    static void WriteFile(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        // The temporary stream is closed at the end of the statement, so the whole file is on disk
        // when the function returns.
        std::ofstream(file, std::ios::binary) << bytes;
    }

    static void WritePicture(const fs::path& file, int width) {
        Picture picture(width, 2);
        picture.SetPixel(0, 0, {10, 20, 30, 40});
        // The comparison is case-sensitive and PNG is the default, which is what makes "Mixed.PNG"
        // come out as a PNG. Names meant to hold JPEG data need a lower-case extension.
        const bool jpeg = file.extension() == ".jpg" || file.extension() == ".jpeg";
        EncodeResult encoded =
            jpeg ? ImageCodec::EncodeJpeg(picture) : ImageCodec::EncodePng(picture);
        ASSERT_TRUE(encoded) << encoded.message;
        WriteFile(file, std::string(encoded.value.begin(), encoded.value.end()));
    }

    // Gives -1 for a failed lookup, a width no picture can have, so one comparison covers both
    // found and not found.
    static int WidthOf(const PictureLookup& lookup) {
        return lookup.value != nullptr ? lookup.value->Width() : -1;
    }

    fs::path base_;
    fs::path packaged_;
    fs::path generated_;
};

TEST_F(PictureStoreTest, LookupsResolveExtensionsCaseAndRoots) {
    WritePicture(packaged_ / "ui/panel.png", 3);
    WritePicture(packaged_ / "ui/photo.jpg", 4);
    WritePicture(packaged_ / "ui/Mixed.PNG", 5);
    WritePicture(packaged_ / "ui/both.png", 6);
    WritePicture(packaged_ / "ui/both.jpg", 7);
    WritePicture(packaged_ / "ui/scan.jpeg", 8);
    WritePicture(packaged_ / "ui/shadowed.png", 9);
    WritePicture(generated_ / "ui/shadowed.png", 10);
    WritePicture(generated_ / "art/only_generated.png", 11);
    WritePicture(packaged_ / "ui/v1.5.png", 12);
    PictureStore store(packaged_);
    store.AddSearchRoot(generated_);

    struct Case {
        const char* path;
        int width;  // -1: not found
    };
    // Without an extension PNG goes before JPEG, so "ui/both" gives 6 and not 7. A given extension
    // must match: "ui/photo.png" fails although photo.jpg exists. The packaged root hides the
    // generated one, so "ui/shadowed" gives 9 and not 10. In "ui/v1.5" the ".5" is part of the
    // name, not an extension to match.
    const std::vector<Case> cases = {
        {"ui/panel", 3},     {"ui/panel.png", 3},  {"UI/PANEL", 3},    {"ui/photo", 4},
        {"ui/photo.jpg", 4}, {"ui/photo.png", -1}, {"ui/mixed", 5},    {"ui/both", 6},
        {"ui/both.jpg", 7},  {"ui/scan", 8},       {"ui/shadowed", 9}, {"art/only_generated", 11},
        {"ui/v1.5", 12},     {"ui/nope", -1},      {"nope/panel", -1}, {"ui", -1},
    };
    for (const Case& c : cases) {
        PictureLookup lookup = store.Load(c.path);
        EXPECT_EQ(WidthOf(lookup), c.width) << c.path << ": " << lookup.message;
        // The message must be empty exactly when a picture was found.
        EXPECT_EQ(lookup.message.empty(), c.width != -1) << c.path;
    }
    const PictureLookup mixed = store.Load("UI/Mixed");
    ASSERT_TRUE(mixed) << mixed.message;
    EXPECT_EQ(mixed.value->Name(), "mixed");

    const std::string missing = store.Load("ui/nope").message;
    EXPECT_NE(missing.find("\"ui/nope\" not found"), std::string::npos) << missing;
    // Naming the second root in the message shows that the search went on to it.
    EXPECT_NE(missing.find(generated_.string()), std::string::npos) << missing;
}

TEST_F(PictureStoreTest, InvalidPathsAreRefusedWithoutTouchingTheDisk) {
    WritePicture(base_ / "outside.png", 3);  // reachable only by escaping the root
    PictureStore store(packaged_);
    // The list covers an empty path, a leading slash, parent steps, a doubled slash, a "."
    // component, a backslash and a trailing slash. Both parent-step paths would lead to the
    // outside.png written above, so without the refusal they would find a real picture.
    for (const char* path : {"", "/packaged/x", "../outside", "ui/../../outside", "ui//panel",
                             "./panel", "ui\\panel", "ui/"}) {
        PictureLookup lookup = store.Load(path);
        EXPECT_FALSE(lookup) << path;
        EXPECT_FALSE(lookup.message.empty()) << path;
    }
}

TEST_F(PictureStoreTest, EveryLookupOfOneFileSharesOnePictureUntilTheCacheIsCleared) {
    WritePicture(packaged_ / "ui/panel.png", 3);
    PictureStore store(packaged_);
    const auto first = store.Load("ui/panel").value;
    ASSERT_NE(first, nullptr);
    // Three spellings of one file must give the same object, compared by pointer, and count as a
    // single entry.
    EXPECT_EQ(store.Load("ui/panel").value, first);
    EXPECT_EQ(store.Load("ui/panel.png").value, first);
    EXPECT_EQ(store.Load("Ui/Panel").value, first);
    EXPECT_EQ(store.CachedCount(), 1u);

    store.ClearCache();
    const auto second = store.Load("ui/panel").value;
    // The first picture is still held here, so its address cannot be reused and the pointer
    // comparison is reliable.
    EXPECT_NE(second, first);
    EXPECT_EQ(first->Width(), 3);  // the earlier holder keeps its picture
}

TEST_F(PictureStoreTest, APathFoundOnceIsNotSearchedAgainUntilTheCacheIsCleared) {
    WritePicture(packaged_ / "ui/panel.png", 3);
    PictureStore store(packaged_);
    const auto first = store.Load("ui/panel").value;
    ASSERT_NE(first, nullptr);
    fs::remove(packaged_ / "ui/panel.png");
    EXPECT_EQ(store.Load("ui/panel").value, first);  // answered without the folders
    EXPECT_FALSE(store.Load("ui/panel.png"));        // another path is searched

    // Clearing must drop the remembered path as well as the picture, so the same request searches
    // again and misses the deleted file.
    store.ClearCache();
    EXPECT_FALSE(store.Load("ui/panel"));
}

TEST_F(PictureStoreTest, FailuresAreReportedAndNotRemembered) {
    // The bytes begin with the full PNG signature, so the file is recognised as PNG and fails
    // later, in decoding.
    WriteFile(packaged_ / "ui/broken.png", "\x89PNG\r\n\x1a\n but then nothing useful");
    PictureStore store(packaged_);

    const std::string broken = store.Load("ui/broken").message;
    EXPECT_NE(broken.find("broken.png"), std::string::npos) << broken;
    EXPECT_NE(broken.find("PNG:"), std::string::npos) << broken;

    // A miss must not be cached: the same path succeeds once the file is written, with no
    // ClearCache in between. The final count of 1 shows that neither failure left an entry.
    EXPECT_FALSE(store.Load("ui/late"));
    WritePicture(packaged_ / "ui/late.png", 4);
    EXPECT_EQ(WidthOf(store.Load("ui/late")), 4);
    EXPECT_EQ(store.CachedCount(), 1u);
}

TEST_F(PictureStoreTest, RegisteredPicturesComeFirstAndCanBeWithdrawn) {
    WritePicture(packaged_ / "ui/panel.png", 3);
    PictureStore store(packaged_);

    // Registration follows the same rules as lookup: "UI/Panel.png" must answer for "ui/panel"
    // with and without the extension, ahead of the file of width 3.
    const auto made = store.Register("UI/Panel.png", Picture(20, 1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "panel");  // an unnamed picture takes the path's name
    EXPECT_EQ(store.Load("ui/panel").value, made);
    EXPECT_EQ(store.Load("ui/panel.png").value, made);

    // This overload takes a picture that is already shared, and Load must hand back that very
    // object, not a copy.
    auto named = std::make_shared<const Picture>(21, 1, "Custom");
    EXPECT_TRUE(store.Register("gen/thing", named));
    EXPECT_EQ(store.Load("gen/thing").value, named);
    EXPECT_EQ(named->Name(), "custom");

    EXPECT_EQ(store.Register("../escape", Picture(1, 1)), nullptr);
    EXPECT_FALSE(store.Register("gen/null", std::shared_ptr<const Picture>()));

    // The second call finds nothing left to withdraw. After that the file on disk is visible
    // again, hence the width of 3.
    EXPECT_TRUE(store.Unregister("ui/panel"));
    EXPECT_FALSE(store.Unregister("ui/panel"));
    EXPECT_EQ(WidthOf(store.Load("ui/panel")), 3);
}

TEST_F(PictureStoreTest, FolderListingGivesPicturesInNameOrderAndTheFirstText) {
    const fs::path level = packaged_ / "ImageData/RegularMode/Level7";
    WritePicture(level / "c_Diff.png", 3);
    WritePicture(level / "a_bg.jpg", 4);
    // The capital B checks that sorting ignores case, since plain byte order would put "B_diff"
    // before "a_bg".
    WritePicture(level / "B_diff.png", 5);
    // The text starts with a UTF-8 byte order mark, which must be gone from the listing. By name
    // "layers" comes before "zz_notes", so it is the text chosen.
    WriteFile(level / "layers.json", "\xEF\xBB\xBF{\"layers\":[]}");
    WriteFile(level / "zz_notes.txt", "later text");
    WriteFile(level / "readme.md", "not a resource kind");
    WritePicture(level / "nested/deep.png", 6);  // only direct children count
    WritePicture(generated_ / "ImageData/RegularMode/Level7/b2_extra.png", 7);
    WritePicture(generated_ / "ImageData/RegularMode/Level7/c_diff.png", 8);  // hidden
    PictureStore store(packaged_);
    store.AddSearchRoot(generated_);
    const auto registered = store.Register("imagedata/regularmode/level7/d_made", Picture(9, 1));

    FolderListing listing = store.ListFolder("ImageData/RegularMode/Level7");
    ASSERT_TRUE(listing) << listing.message;
    std::vector<std::string> names;
    std::vector<int> widths;
    for (const auto& picture : listing.value.pictures) {
        names.push_back(picture->Name());
        widths.push_back(picture->Width());
    }
    // Files from both roots and the registered picture are merged into one name order. "c_diff"
    // appears once, with width 3, because the packaged file hides the generated one of width 8
    // although their names differ in case.
    EXPECT_EQ(names, (std::vector<std::string>{"a_bg", "b2_extra", "b_diff", "c_diff", "d_made"}));
    EXPECT_EQ(widths, (std::vector<int>{4, 7, 5, 3, 9}));
    EXPECT_EQ(listing.value.pictures.back(), registered);
    EXPECT_TRUE(listing.value.hasText);
    EXPECT_EQ(listing.value.textName, "layers");
    EXPECT_EQ(listing.value.text, "{\"layers\":[]}");

    // The listing shares its pictures with single lookups.
    EXPECT_EQ(store.Load("ImageData/RegularMode/Level7/a_bg").value, listing.value.pictures[0]);
    // A folder path may end in a slash, which Load refuses for a picture. The vectors compare by
    // pointer, so the second listing must return the same objects.
    EXPECT_EQ(store.ListFolder("imagedata/regularmode/level7/").value.pictures,
              listing.value.pictures);
}

TEST_F(PictureStoreTest, FolderListingEdgeCases) {
    fs::create_directories(packaged_ / "empty");
    WriteFile(packaged_ / "texts/only.txt", "words");
    WritePicture(packaged_ / "bad/good.png", 3);
    WriteFile(packaged_ / "bad/ruined.jpg", "\xFF\xD8\xFF\xE0 cut short");
    WritePicture(packaged_ / "top.png", 2);
    PictureStore store(packaged_);
    store.Register("virtual/made", Picture(1, 1));

    // A folder that exists but holds nothing is a success with empty contents, unlike the missing
    // folder further down.
    FolderListing empty = store.ListFolder("empty");
    EXPECT_TRUE(empty) << empty.message;
    EXPECT_TRUE(empty.value.pictures.empty());
    EXPECT_FALSE(empty.value.hasText);

    FolderListing texts = store.ListFolder("texts");
    EXPECT_TRUE(texts.value.pictures.empty());
    EXPECT_EQ(texts.value.text, "words");

    // No root has a folder of this name; one registered picture is enough to make it listable.
    FolderListing virtualOnly = store.ListFolder("virtual");
    ASSERT_TRUE(virtualOnly) << virtualOnly.message;
    EXPECT_EQ(virtualOnly.value.pictures.size(), 1u);

    // The empty path stands for the top of the roots here, although Load refuses it. Only top.png
    // lies directly there.
    FolderListing root = store.ListFolder("");
    ASSERT_TRUE(root) << root.message;
    ASSERT_EQ(root.value.pictures.size(), 1u);
    EXPECT_EQ(root.value.pictures[0]->Name(), "top");

    FolderListing missing = store.ListFolder("nowhere");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.message.find("\"nowhere\" not found"), std::string::npos) << missing.message;

    // One picture that cannot be decoded fails the whole listing: good.png is not returned either,
    // and the message names the ruined file.
    FolderListing bad = store.ListFolder("bad");
    EXPECT_FALSE(bad);
    EXPECT_TRUE(bad.value.pictures.empty());
    EXPECT_NE(bad.message.find("ruined.jpg"), std::string::npos) << bad.message;

    EXPECT_FALSE(store.ListFolder("../packaged"));
}

}  // namespace
}  // namespace engine

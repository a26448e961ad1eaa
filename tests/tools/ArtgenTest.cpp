/*
 * Checks the interface art generator and the catalogue it draws from. One group of tests shares a
 * single run over the shipped catalogue: the suite's setup loads it, generates into a scratch
 * folder and decodes the pictures back from disk, and the tests then read pixels, the manifest and
 * file bytes from that shared state. A second group feeds the generator small hand-made catalogues
 * to see what it removes, refuses and draws. The last group gives the catalogue parser good and
 * bad text and compares the error messages. Most checks read what reached the disk, so drawing,
 * encoding and writing are tested together.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "artgen/ArtCatalogue.h"
#include "artgen/ArtGenerator.h"
#include "engine/ImageCodec.h"

namespace tools::artgen {
namespace {

using namespace engine;

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, which the run-to-run comparison depends on. A file that
// cannot be opened yields an empty string instead of an error.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The decoder is handed a view of the local buffer, which stays alive until the call returns.
// Callers test the result as a condition to learn whether decoding worked.
DecodeResult DecodeFile(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    return ImageCodec::Decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// Returns a path that does not exist yet: leftovers are removed and nothing is created. The test
// that expects a refused run to write nothing relies on this. The process id separates parallel
// runs, and the counter separates calls that use the same tag.
fs::path FreshDir(const std::string& tag) {
    static int counter = 0;
    const fs::path dir = fs::temp_directory_path() / ("artgen_test_" + std::to_string(getpid()) +
                                                      "_" + tag + "_" + std::to_string(counter++));
    fs::remove_all(dir);
    return dir;
}

// Compares channel by channel, alpha included, so with a tolerance of 2 a red of 200 matches 202
// but not 203. The channels widen to int before the subtraction, so the order of the two colours
// does not matter.
bool Near(Color32 p, Color32 q, int tolerance) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance && std::abs(p.a - q.a) <= tolerance;
}

// The shipped catalogue, drawn once for the whole suite into a scratch folder.
class ShippedArt : public ::testing::Test {
  protected:
    // What the single generation run leaves for the tests: the catalogue it drew, where the files
    // went, the generator's report and the decoded pictures, keyed by catalogue path without a
    // file extension.
    struct Run {
        ArtCatalogue catalogue;
        fs::path outDir;
        GenerateReport report;
        std::map<std::string, std::shared_ptr<Picture>> pictures;  // decoded back from disk
    };

    // Generating and decoding the whole catalogue happens once here instead of before each test.
    // The shared run is created only after the catalogue has loaded, so a load failure leaves it
    // null, and that is what the per-test setup looks for.
    static void SetUpTestSuite() {
        auto loaded = ArtCatalogue::Load(SPOT_ART_CATALOGUE);
        ASSERT_TRUE(loaded) << loaded.error;
        run_ = std::make_unique<Run>();
        run_->catalogue = std::move(*loaded.catalogue);
        run_->outDir = FreshDir("shipped");
        // A failed generation is not reported here; the report is kept, and tests that need a
        // complete run assert on it first.
        run_->report = ArtGenerator().Generate(run_->catalogue, run_->outDir);
        for (const ArtEntry& entry : run_->catalogue.Entries()) {
            // A file that is missing or does not decode is simply left out of the map, so the
            // lookup later returns null and the test can name the entry concerned.
            if (DecodeResult decoded = DecodeFile(run_->outDir / entry.FileName())) {
                run_->pictures[entry.path] = decoded.value;
            }
        }
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(run_->outDir, ignored);
        run_.reset();
    }

    // A fatal failure in this step makes googletest skip the test body, so the tests can use the
    // shared run without checking it again.
    void SetUp() override { ASSERT_NE(run_, nullptr) << "the shipped catalogue did not load"; }

    // Null means the entry's file could not be read back. The picture stays owned by the shared
    // run, so the pointer is good for the length of a test.
    static const Picture* PictureOf(const ArtEntry& entry) {
        const auto found = run_->pictures.find(entry.path);
        return found == run_->pictures.end() ? nullptr : found->second.get();
    }

    // Static because googletest builds a new fixture object for each test, while the drawn art has
    // to outlive them all. Tests should treat it as read-only, or their results would depend on
    // the order they run in.
    static inline std::unique_ptr<Run> run_;
};

TEST_F(ShippedArt, CoversTheInterfaceSetUnderUiNames) {
    ASSERT_TRUE(run_->report) << run_->report.error;
    for (const char* path :
         {"ui/panel_popup", "ui/backdrop", "ui/button_primary", "ui/button_danger",
          "ui/button_round", "ui/icon_coin", "ui/icon_heart_empty", "ui/icon_star_empty",
          "ui/icon_gear", "ui/marker_found", "ui/spotlight", "ui/confetti"}) {
        EXPECT_NE(run_->catalogue.Find(path), nullptr) << path;
    }
    EXPECT_EQ(run_->catalogue.Scale(), 2);
    const ArtEntry* backdrop = run_->catalogue.Find("ui/backdrop");
    ASSERT_NE(backdrop, nullptr);
    // Entry sizes are final pixels, not units still to be multiplied by the scale: the decoded
    // pictures are compared with these same numbers, so the backdrop file really is 4 by 4.
    EXPECT_EQ(backdrop->width, 4);
    EXPECT_EQ(backdrop->height, 4);
}

TEST_F(ShippedArt, EveryEntryDecodesAtItsSizeAndIsNotBlank) {
    ASSERT_TRUE(run_->report) << run_->report.error;
    for (const ArtEntry& entry : run_->catalogue.Entries()) {
        SCOPED_TRACE(entry.path);
        const Picture* picture = PictureOf(entry);
        ASSERT_NE(picture, nullptr) << "missing or undecodable " << entry.FileName();
        EXPECT_EQ(picture->Width(), entry.width);
        EXPECT_EQ(picture->Height(), entry.height);

        std::set<std::uint32_t> colours;
        int opaque = 0;
        for (Color32 p : picture->Pixels()) {
            // Packs a pixel as red, green, blue, alpha from the top byte down, so opaque red
            // becomes 0xFF0000FF and opaque white 0xFFFFFFFF. Widening before the shift keeps a
            // high red value out of a signed int's sign bit.
            colours.insert(std::uint32_t{p.r} << 24 | std::uint32_t{p.g} << 16 |
                           std::uint32_t{p.b} << 8 | p.a);
            opaque += p.a == 255 ? 1 : 0;
        }
        EXPECT_GT(opaque, 0) << "no opaque pixel";
        if (entry.kind == ArtKind::Fill) {
            // Flat pictures are tinted by the game, so they must be exactly plain white.
            EXPECT_EQ(colours, (std::set<std::uint32_t>{0xFFFFFFFFu}));
        } else {
            // Fully clear pixels count as a colour too, so a one-colour icon on a transparent
            // ground passes, while a picture filled edge to edge with one colour fails.
            EXPECT_GT(colours.size(), 1u) << "a single flat colour";
        }
    }
}

// Only the icon, button and effect kinds are held to this; entries of other kinds may run right
// into their corners.
TEST_F(ShippedArt, FreeStandingPicturesHaveClearCorners) {
    for (const ArtEntry& entry : run_->catalogue.Entries()) {
        if (entry.kind != ArtKind::Icon && entry.kind != ArtKind::Button &&
            entry.kind != ArtKind::Effect) {
            continue;
        }
        SCOPED_TRACE(entry.path);
        const Picture* picture = PictureOf(entry);
        ASSERT_NE(picture, nullptr);
        const int w = picture->Width();
        const int h = picture->Height();
        for (int dy = 0; dy < 3; ++dy) {
            for (int dx = 0; dx < 3; ++dx) {
                // One offset is mirrored into all four corners, so the loops cover a 3 by 3 block
                // in each. In a picture 96 wide, an offset of 2 checks columns 2 and 93. Only
                // alpha is compared, so the colour stored under a clear pixel does not matter.
                for (auto [x, y] : {std::pair{dx, dy}, std::pair{w - 1 - dx, dy},
                                    std::pair{dx, h - 1 - dy}, std::pair{w - 1 - dx, h - 1 - dy}}) {
                    EXPECT_EQ(picture->GetPixel(x, y).a, 0) << "at " << x << "," << y;
                }
            }
        }
    }
}

// Stretching the middle of a 9-sliced picture must not change its look: along the middle
// columns every row keeps one colour, and along the middle rows every column keeps its
// coverage (colour may follow a gradient there), so only the borders carry rounding, shadows
// and ornaments. Pictures that only stretch sideways (pills, the ribbon) keep a middle one
// row high.
TEST_F(ShippedArt, SlicedPicturesHaveAPlainMiddleToStretch) {
    // Counts the entries that were really examined, so the test cannot pass just because the
    // catalogue has lost its slices.
    int sliced = 0;
    for (const ArtEntry& entry : run_->catalogue.Entries()) {
        if (!entry.slice) {
            continue;
        }
        ++sliced;
        SCOPED_TRACE(entry.path);
        const Picture* picture = PictureOf(entry);
        ASSERT_NE(picture, nullptr);
        const Slice& s = *entry.slice;
        // Shared by the row and column checks of one picture. It rises only on a mismatch, because
        // the comparison before it short-circuits, and it limits the output to three messages per
        // picture; the first one already fails the test.
        int mismatches = 0;
        for (int y = 0; y < picture->Height(); ++y) {
            // The first column after the left border is the reference for its row. With a width of
            // 40 and side borders of 4, column 4 is compared with columns 5 to 35.
            const Color32 first = picture->GetPixel(s.left, y);
            for (int x = s.left + 1; x < picture->Width() - s.right; ++x) {
                if (!Near(picture->GetPixel(x, y), first, 2) && mismatches++ < 3) {
                    ADD_FAILURE() << "row " << y << " changes at x " << x;
                }
            }
        }
        // Runs over all columns, borders included, since the side borders are stretched vertically
        // as well. Only alpha is compared here. When the middle is one row high, say height 40
        // with borders of 20 and 19, the inner loop has no rows to visit and the column passes.
        for (int x = 0; x < picture->Width(); ++x) {
            const int alpha = picture->GetPixel(x, s.top).a;
            for (int y = s.top + 1; y < picture->Height() - s.bottom; ++y) {
                if (std::abs(picture->GetPixel(x, y).a - alpha) > 2 && mismatches++ < 3) {
                    ADD_FAILURE() << "column " << x << " changes coverage at y " << y;
                }
            }
        }
    }
    EXPECT_GE(sliced, 10);
}

// Equal counts together with a successful lookup of each listed path tie the manifest to the
// catalogue. The count is a fatal check, so a wrong length stops the test before the items are
// compared.
TEST_F(ShippedArt, ManifestDescribesEveryPicture) {
    const nlohmann::json manifest =
        nlohmann::json::parse(ReadFile(run_->outDir / ArtGenerator::kManifestName));
    EXPECT_EQ(manifest["scale"], run_->catalogue.Scale());
    ASSERT_EQ(manifest["pictures"].size(), run_->catalogue.Entries().size());
    for (const nlohmann::json& item : manifest["pictures"]) {
        const ArtEntry* entry = run_->catalogue.Find(item["path"].get<std::string>());
        ASSERT_NE(entry, nullptr) << item.dump();
        EXPECT_EQ(item["file"], entry->FileName());
        EXPECT_EQ(item["size"], nlohmann::json({entry->width, entry->height}));
        if (entry->slice) {
            // The border order in the manifest is left, right, top, bottom. A reader that assumed
            // another order would stretch the wrong part of the picture.
            EXPECT_EQ(item["slice"], nlohmann::json({entry->slice->left, entry->slice->right,
                                                     entry->slice->top, entry->slice->bottom}));
        } else {
            EXPECT_FALSE(item.contains("slice")) << entry->path;
        }
    }
    // The shared run does not switch the contact sheet off, so it must be there; only its decoding
    // is checked, not what it shows.
    EXPECT_TRUE(DecodeFile(run_->outDir / ArtGenerator::kContactSheetName));
}

// A found mark is laid over the difference it marks: every picture a shape of the shipped
// customise catalogue names (its shadow, outer and inner image) and the level screen's own
// ring must leave the middle clear and cover only a band, or the marks hide what was found.
// The middle is the disc of a quarter of the picture's half width (a heart's dip and a star's
// inner corners come closest to it); the band covers under half of the square. A pixel
// counts as drawn from an alpha of 16 on (a shadow's blur fades out below that).
TEST_F(ShippedArt, FoundMarksLeaveTheirMiddleClear) {
    // The customise data is located relative to the art catalogue, in a DataFiles folder beside
    // it, so moving either one breaks this path.
    const fs::path customise =
        fs::path(SPOT_ART_CATALOGUE).parent_path() / "DataFiles" / "CustomiseData.json";
    const nlohmann::json shapes = nlohmann::json::parse(ReadFile(customise), nullptr, false)
                                      .value("ShapeDataList", nlohmann::json::array());
    // A set, so a picture used by several shapes is measured once. It starts with the level
    // screen's own ring, which the customise data need not mention.
    std::set<std::string> paths{"ui/marker_found"};
    for (const nlohmann::json& shape : shapes) {
        for (const char* key : {"ShadowImage", "OuterImage", "InnerImage"}) {
            paths.insert(shape.value(key, ""));
        }
    }
    // Demands at least 10 different paths: the ring plus nine shape pictures. Without this, an
    // absent shape list would fall back to an empty array and only the ring would be tested.
    EXPECT_GE(paths.size(), 1u + 3u * 3u) << "three shapes of three pictures each";
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const ArtEntry* entry = run_->catalogue.Find(path);
        ASSERT_NE(entry, nullptr) << "a mark picture the art generator does not draw";
        const Picture* picture = PictureOf(*entry);
        ASSERT_NE(picture, nullptr);
        const double cx = picture->Width() / 2.0;
        const double cy = picture->Height() / 2.0;
        // For a 96 by 96 picture the centre is at 48 and the clear disc has a radius of 12 pixels.
        const double clear = std::min(cx, cy) / 4.0;
        int inMiddle = 0;
        int covered = 0;
        for (int y = 0; y < picture->Height(); ++y) {
            for (int x = 0; x < picture->Width(); ++x) {
                const bool shown = picture->GetPixel(x, y).a >= 16;
                covered += shown ? 1 : 0;
                // The half pixel measures from the pixel's centre, which keeps the disc symmetric:
                // in a picture 96 wide, columns 47 and 48 both lie 0.5 from the middle.
                if (shown && std::hypot(x + 0.5 - cx, y + 0.5 - cy) < clear) {
                    ++inMiddle;
                }
            }
        }
        EXPECT_EQ(inMiddle, 0) << "pixels drawn in the middle";
        EXPECT_LT(covered, 0.5 * picture->Width() * picture->Height());
    }
}

// Draws the same catalogue into a second folder and compares the files byte for byte, then
// generates there once more. Differing bytes between runs would make the generator rewrite files
// whose art had not changed.
TEST_F(ShippedArt, RunsAreByteIdenticalAndLeaveUnchangedFilesAlone) {
    ASSERT_TRUE(run_->report) << run_->report.error;
    const fs::path other = FreshDir("again");
    const GenerateReport second = ArtGenerator().Generate(run_->catalogue, other);
    ASSERT_TRUE(second) << second.error;
    for (const std::string& file : run_->report.written) {
        EXPECT_EQ(ReadFile(run_->outDir / file), ReadFile(other / file)) << file;
    }

    // Same folder again: nothing to rewrite.
    const GenerateReport third = ArtGenerator().Generate(run_->catalogue, other);
    ASSERT_TRUE(third) << third.error;
    EXPECT_TRUE(third.written.empty());
    // The third run must account for as many files as the second one wrote, so a file that was
    // skipped without being reported would show up here.
    EXPECT_EQ(third.unchanged.size(), second.written.size());
    fs::remove_all(other);
}

// Builds an entry directly, without the parser, for tests that call the drawing step alone. The
// kind, slice and colour keep their defaults.
ArtEntry Entry(std::string path, std::string shape, int w, int h, std::string variant = {}) {
    ArtEntry entry;
    entry.path = std::move(path);
    entry.shape = std::move(shape);
    entry.variant = std::move(variant);
    entry.width = w;
    entry.height = h;
    entry.scale = 2;
    return entry;
}

// Wraps a comma-separated list of picture objects into a complete catalogue at scale 2. The check
// is non-fatal because googletest's fatal assertions cannot be used in a function that returns a
// value; after a parse failure the caller gets an empty catalogue and the test is already marked
// as failed.
ArtCatalogue Catalogue(const std::string& pictures) {
    auto loaded = ArtCatalogue::Parse(R"({"scale": 2, "pictures": [)" + pictures + "]}");
    EXPECT_TRUE(loaded) << loaded.error;
    return loaded ? std::move(*loaded.catalogue) : ArtCatalogue{};
}

TEST(ArtGenerator, RemovesPicturesNoLongerListedButNothingElse) {
    const fs::path dir = FreshDir("stale");
    fs::create_directories(dir / "ui");
    // The temporary stream closes at the end of the statement, so the stale file is complete on
    // disk before the generator looks at the folder.
    std::ofstream(dir / "ui" / "renamed_icon.png") << "old";
    std::ofstream(dir / "ui" / "notes.txt") << "keep";

    // The final argument turns the contact sheet off, which the check near the end confirms. The
    // folder then holds one listed picture, one stale PNG and one text file, and only the stale
    // PNG may go.
    const GenerateReport report = ArtGenerator().Generate(
        Catalogue(R"({"path": "ui/icon_plus", "kind": "icon", "shape": "plus", "size": [48, 48]})"),
        dir, false);
    ASSERT_TRUE(report) << report.error;
    EXPECT_EQ(report.removed, std::vector<std::string>{"ui/renamed_icon.png"});
    EXPECT_FALSE(fs::exists(dir / "ui" / "renamed_icon.png"));
    EXPECT_TRUE(fs::exists(dir / "ui" / "notes.txt"));
    EXPECT_TRUE(fs::exists(dir / "ui" / "icon_plus.png"));
    EXPECT_FALSE(fs::exists(dir / ArtGenerator::kContactSheetName));
    fs::remove_all(dir);
}

// These catalogues parse without error: shape and variant names are checked by the generator, not
// by the parser. That is why the cases go through a full generation.
TEST(ArtGenerator, UnknownShapesAndVariantsStopTheRunBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        const char* pictures;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"unknown shape", R"({"path": "ui/a", "kind": "icon", "shape": "blob", "size": [8, 8]})",
         "ui/a: unknown shape \"blob\""},
        {"misspelt variant",
         R"({"path": "ui/b", "kind": "icon", "shape": "heart", "variant": "empy", "size": [8, 8]})",
         "ui/b: shape \"heart\" has no variant \"empy\""},
        {"variant of a plain shape",
         R"({"path": "ui/c", "kind": "icon", "shape": "coin", "variant": "on", "size": [8, 8]})",
         "has no variant \"on\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = FreshDir("bad");
        // A valid picture comes before the bad one. A generator that checked entries while drawing
        // them would already have written the first, and the folder would exist.
        const std::string pictures = std::string(R"({"path": "ui/ok", "kind": "icon", )") +
                                     R"("shape": "plus", "size": [8, 8]}, )" + c.pictures;
        const GenerateReport report = ArtGenerator().Generate(Catalogue(pictures), dir);
        EXPECT_FALSE(report);
        EXPECT_NE(report.error.find(c.error), std::string::npos) << report.error;
        EXPECT_FALSE(fs::exists(dir)) << "wrote into the output folder";
        fs::remove_all(dir);
    }
}

// Guards against a variant that is accepted but draws the same as the plain form. Both pictures
// have the same size, so they can be compared pixel by pixel, and a single differing pixel is
// enough.
TEST(ArtGenerator, DrawsEachVariantDifferentlyFromThePlainForm) {
    const ArtGenerator generator;
    for (auto [shape, variant] :
         {std::pair{"heart", "empty"}, std::pair{"star", "empty"}, std::pair{"tab", "off"}}) {
        const Picture plain = generator.Draw(Entry("ui/x", shape, 96, 96));
        const Picture other = generator.Draw(Entry("ui/x", shape, 96, 96, variant));
        EXPECT_FALSE(
            std::equal(plain.Pixels().begin(), plain.Pixels().end(), other.Pixels().begin()))
            << shape << " " << variant;
    }
}

TEST(ArtCatalogue, RejectsMalformedEntriesNamingTheEntry) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    // Places the fields under test after a valid entry, so errors must name index 1; a parser that
    // always reported the first entry would fail. The duplicate case also uses that valid entry,
    // by repeating its path.
    auto one = [](const std::string& fields) {
        return R"({"scale": 2, "pictures": [{"path": "ui/ok", "kind": "icon", "shape": "plus",)"
               R"( "size": [8, 8]}, {)" +
               fields + "}]}";
    };
    // Complete except for the size, so it serves as the missing-size case by itself, and the other
    // cases append the one field they get wrong.
    const std::string base = R"("path": "ui/thing", "kind": "frame", "shape": "list_row")";
    // Expected errors are fragments of the message, some long and some a single word. The slice
    // that is too wide sits right on the limit: borders of 20 and 20 use up all 40 columns, so a
    // middle of zero is refused as well.
    const std::vector<Case> cases = {
        {"not JSON", "{\"scale\": 2, \"pictures\": [", "malformed JSON"},
        {"top level array", "[]", "the top level must be an object"},
        {"no pictures", R"({"scale": 2})", "needs \"scale\" and \"pictures\""},
        {"scale zero", R"({"scale": 0, "pictures": []})", "scale must be 1 or more"},
        {"typo key", one(base + R"(, "sise": [8, 8])"),
         "pictures[1] (ui/thing): unknown key \"sise\""},
        {"missing size", one(base), "missing key \"size\""},
        {"no ui prefix", one(R"("path": "thing", "kind": "icon", "shape": "plus", "size": [8, 8])"),
         "must be \"ui/\" and a lower-case snake_case name"},
        {"upper case",
         one(R"("path": "ui/Thing", "kind": "icon", "shape": "plus", "size": [8, 8])"),
         "snake_case"},
        {"double underscore",
         one(R"("path": "ui/a__b", "kind": "icon", "shape": "plus", "size": [8, 8])"),
         "snake_case"},
        {"unknown kind",
         one(R"("path": "ui/a", "kind": "sticker", "shape": "plus", "size": [8, 8])"),
         "unknown kind \"sticker\""},
        {"size not integers", one(base + R"(, "size": [8.5, 8])"), "size must be an integer"},
        {"size zero", one(base + R"(, "size": [0, 8])"), "size must be positive"},
        {"size too large", one(base + R"(, "size": [20000, 8])"), "size:"},
        {"slice too wide", one(base + R"(, "size": [40, 40], "slice": [20, 20, 4, 4])"),
         "slice borders leave no middle inside 40x40"},
        {"slice negative", one(base + R"(, "size": [40, 40], "slice": [-1, 4, 4, 4])"),
         "must not be negative"},
        {"slice short", one(base + R"(, "size": [40, 40], "slice": [4, 4, 4])"),
         "slice must be an array of 4 integers"},
        {"bad colour", one(base + R"(, "size": [40, 40], "colour": "green")"),
         "colour \"green\" must be #RRGGBB or #RRGGBBAA"},
        {"bad hex digit", one(base + R"(, "size": [40, 40], "colour": "#12345G")"), "colour"},
        {"listed twice", one(R"("path": "ui/ok", "kind": "icon", "shape": "plus", "size": [8, 8])"),
         "pictures[1] (ui/ok): path listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CatalogueLoad loaded = ArtCatalogue::Parse(c.text, "art.json");
        ASSERT_FALSE(loaded);
        EXPECT_NE(loaded.error.find(c.error), std::string::npos) << loaded.error;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: each message must begin with the source name given to the parser.
        EXPECT_EQ(loaded.error.rfind("art.json: ", 0), 0u) << loaded.error;
    }
}

TEST(ArtCatalogue, ReadsOptionalFieldsAndReportsAMissingFile) {
    const CatalogueLoad loaded = ArtCatalogue::Parse(
        R"({"scale": 3, "pictures": [{"path": "ui/tab_off", "kind": "frame", "shape": "tab",)"
        R"( "variant": "off", "size": [30, 20], "slice": [1, 2, 3, 4], "colour": "#FF000080"}]})");
    ASSERT_TRUE(loaded) << loaded.error;
    const ArtEntry& entry = loaded.catalogue->Entries().at(0);
    // The scale is written once for the whole catalogue but is also copied into each entry, so an
    // entry can be drawn without its catalogue.
    EXPECT_EQ(entry.scale, 3);
    EXPECT_EQ(entry.variant, "off");
    EXPECT_EQ(entry.slice, (Slice{1, 2, 3, 4}));
    ASSERT_TRUE(entry.colour);
    EXPECT_DOUBLE_EQ(entry.colour->r, 1.0);
    // Colour channels are stored as fractions of 255: the alpha byte 80 in hex is 128, about
    // 0.502. The tolerance allows for rounding in the division.
    EXPECT_NEAR(entry.colour->a, 128.0 / 255.0, 1e-9);

    // A file that cannot be read comes back as a failed load whose message starts from the path,
    // the same way a parse error does, so callers have one kind of failure to handle.
    const CatalogueLoad missing = ArtCatalogue::Load("/nonexistent/art-catalogue.json");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("/nonexistent/art-catalogue.json: cannot be read"),
              std::string::npos);
}

}  // namespace
}  // namespace tools::artgen

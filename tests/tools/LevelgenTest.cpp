#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ImageCodec.h"
#include "levelgen/LevelGenerator.h"
#include "levelgen/SideBySide.h"

namespace tools::levelgen {
namespace {

using namespace engine;

namespace fs = std::filesystem;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::shared_ptr<Picture> DecodeFile(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    const DecodeResult decoded =
        ImageCodec::Decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    return decoded.value;
}

fs::path FreshDir(const std::string& tag) {
    static int counter = 0;
    const fs::path dir = fs::temp_directory_path() / ("levelgen_test_" + std::to_string(getpid()) +
                                                      "_" + tag + "_" + std::to_string(counter++));
    fs::remove_all(dir);
    return dir;
}

// The built-in level names, written out here rather than taken from the generator.
std::string ExpectedBundle(int level) {
    static const std::set<int> kHard{8, 12, 18, 24, 31, 36, 42, 48};
    return std::to_string(level) + (kHard.count(level) ? "_h" : "");
}

struct Layer {
    std::string name;
    std::vector<int> rect;
};

struct LoadedPatch {
    int id = 0;
    char variant = 'e';
    std::string name;
    std::shared_ptr<Picture> picture;
    std::vector<int> rect;  // left, top, right, bottom from the patch's layer
};

// How a patch differs from the background it covers.
struct Difference {
    double changedShare = 0.0;  // pixels with a channel off by more than 24
    double meanAbsolute = 0.0;  // per channel, 0..255
    double total = 0.0;         // summed absolute channel differences
};

Difference Compare(const Picture& background, const LoadedPatch& patch) {
    Difference d;
    int changed = 0;
    const Picture& p = *patch.picture;
    for (int y = 0; y < p.Height(); ++y) {
        for (int x = 0; x < p.Width(); ++x) {
            const Color32 a = p.GetPixel(x, y);
            const Color32 b = background.GetPixel(patch.rect[0] + x, patch.rect[1] + y);
            const int dr = std::abs(a.r - b.r);
            const int dg = std::abs(a.g - b.g);
            const int db = std::abs(a.b - b.b);
            d.total += dr + dg + db;
            if (std::max({dr, dg, db}) > 24) {
                ++changed;
            }
        }
    }
    const double area = static_cast<double>(p.Width()) * p.Height();
    d.changedShare = changed / area;
    d.meanAbsolute = d.total / (3.0 * area);
    return d;
}

bool KeepApart(const std::vector<int>& a, const std::vector<int>& b, int gap) {
    return a[0] >= b[2] + gap || b[0] >= a[2] + gap || a[1] >= b[3] + gap || b[1] >= a[3] + gap;
}

// Every built-in level as the build wrote it, read once for the whole suite.
class GeneratedLevels : public ::testing::Test {
  protected:
    struct Level {
        int number = 0;
        fs::path dir;
        nlohmann::json document;
        std::vector<Layer> layers;
        std::shared_ptr<Picture> background;
        std::vector<LoadedPatch> patches;
        std::vector<std::string> problems;  // what could not even be loaded
    };

    static void SetUpTestSuite() {
        levels_ = new std::vector<Level>();
        for (int n = 1; n <= 50; ++n) {
            levels_->push_back(Load(n));
        }
    }
    static void TearDownTestSuite() {
        delete levels_;
        levels_ = nullptr;
    }

    static Level Load(int n) {
        Level level;
        level.number = n;
        const std::string bundle = ExpectedBundle(n);
        level.dir = fs::path(SPOT_LEVEL_DIR) / bundle;
        level.document =
            nlohmann::json::parse(ReadFile(level.dir / (bundle + ".json")), nullptr, false);
        if (level.document.is_discarded()) {
            level.problems.push_back("no readable layer document");
            return level;
        }
        for (const nlohmann::json& layer :
             level.document.value("layers", nlohmann::json::array())) {
            level.layers.push_back(
                {layer.value("name", ""), layer.value("rect", std::vector<int>{})});
        }
        const std::string prefix = std::to_string(n) + "_";
        level.background = DecodeFile(level.dir / "pictures" / (prefix + "bg.png"));
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(level.dir / "pictures", error)) {
            const std::string name = entry.path().filename().string();
            if (name == prefix + "bg.png") {
                continue;
            }
            LoadedPatch patch;
            patch.name = name;
            // <n>_<id>_<v>.png
            const std::size_t idEnd = name.find('_', prefix.size());
            if (!name.starts_with(prefix) || idEnd == std::string::npos ||
                name.substr(idEnd + 2) != ".png") {
                level.problems.push_back("unexpected picture " + name);
                continue;
            }
            patch.id = std::atoi(name.substr(prefix.size(), idEnd - prefix.size()).c_str());
            patch.variant = name[idEnd + 1];
            patch.picture = DecodeFile(entry.path());
            // The game's rule: the first layer whose name contains the picture's name.
            for (const Layer& layer : level.layers) {
                if (layer.name.find(name) != std::string::npos) {
                    patch.rect = layer.rect;
                    break;
                }
            }
            level.patches.push_back(patch);
        }
        std::sort(level.patches.begin(), level.patches.end(),
                  [](const LoadedPatch& a, const LoadedPatch& b) { return a.name < b.name; });
        return level;
    }

    static std::vector<Level>* levels_;
};

std::vector<GeneratedLevels::Level>* GeneratedLevels::levels_ = nullptr;

TEST_F(GeneratedLevels, EveryBuiltInLevelHasItsBundle) {
    for (const Level& level : *levels_) {
        SCOPED_TRACE(level.dir.string());
        EXPECT_TRUE(level.problems.empty()) << level.problems.front();
        ASSERT_NE(level.background, nullptr);
        EXPECT_EQ(level.background->Width(), kWidth);
        EXPECT_EQ(level.background->Height(), kHeight);
        EXPECT_EQ(level.document["documentSize"], (nlohmann::json{{"x", 640}, {"y", 480}}));
        ASSERT_FALSE(level.layers.empty());
        EXPECT_EQ(level.layers.front().name, std::to_string(level.number) + "_bg.png");
        EXPECT_EQ(level.layers.front().rect, (std::vector<int>{0, 0, 640, 480}));
    }
}

TEST_F(GeneratedLevels, EveryPatchHasALayerThatPlacesItExactly) {
    for (const Level& level : *levels_) {
        SCOPED_TRACE(level.dir.string());
        std::set<std::string> pictures;
        for (const LoadedPatch& patch : level.patches) {
            SCOPED_TRACE(patch.name);
            pictures.insert(patch.name);
            ASSERT_NE(patch.picture, nullptr);
            ASSERT_EQ(patch.rect.size(), 4u) << "no layer (or a layer without four numbers)";
            // The layer found by the game's substring rule is the patch's own.
            const auto own = std::find_if(level.layers.begin(), level.layers.end(),
                                          [&](const Layer& l) { return l.name == patch.name; });
            ASSERT_NE(own, level.layers.end());
            EXPECT_EQ(own->rect, patch.rect);
            EXPECT_GE(patch.rect[0], 0);
            EXPECT_GE(patch.rect[1], 0);
            EXPECT_LE(patch.rect[2], kWidth);
            EXPECT_LE(patch.rect[3], kHeight);
            EXPECT_EQ(patch.rect[2] - patch.rect[0], patch.picture->Width());
            EXPECT_EQ(patch.rect[3] - patch.rect[1], patch.picture->Height());
        }
        // No layer names a picture that is not there.
        for (std::size_t i = 1; i < level.layers.size(); ++i) {
            EXPECT_TRUE(pictures.count(level.layers[i].name)) << level.layers[i].name;
        }
    }
}

TEST_F(GeneratedLevels, DifferencesAreNumberedWithoutGapsAndOfferEveryVariant) {
    for (const Level& level : *levels_) {
        SCOPED_TRACE(level.dir.string());
        std::map<int, std::set<char>> variants;
        for (const LoadedPatch& patch : level.patches) {
            variants[patch.id].insert(patch.variant);
        }
        const int count = static_cast<int>(variants.size());
        EXPECT_GE(count, 5);
        EXPECT_LE(count, 10);
        // Regular levels ask for 7 differences; with fewer distinct ones the variant choice
        // would run out of differences while its size check passes.
        EXPECT_GE(count, 7);
        int expectedId = 1;
        for (const auto& [id, letters] : variants) {
            EXPECT_EQ(id, expectedId++);
            EXPECT_EQ(letters, (std::set<char>{'e', 'h', 'm'})) << "difference " << id;
        }
    }
}

TEST_F(GeneratedLevels, HardLevelsOfferMoreDifferencesThanTheAverage) {
    double hardSum = 0;
    double otherSum = 0;
    int hard = 0;
    for (const Level& level : *levels_) {
        std::set<int> ids;
        for (const LoadedPatch& patch : level.patches) {
            ids.insert(patch.id);
        }
        const bool isHard = ExpectedBundle(level.number).ends_with("_h");
        (isHard ? hardSum : otherSum) += static_cast<double>(ids.size());
        hard += isHard ? 1 : 0;
        if (isHard) {
            EXPECT_GE(ids.size(), 9u) << level.dir;
        }
    }
    EXPECT_GT(hardSum / hard, otherSum / (50 - hard));
}

// The share of clearly changed pixels each variant must reach over the background it covers.
// A channel off by more than 24 of 255 is a change a player sees on a phone; an easy variant
// (an object gone, added or in a new colour) changes most of its crop, a medium one (another
// shape or colour) a good extra, a hard one (a detail, a pattern or a count) at least a visible
// band.
struct VariantBar {
    char variant;
    double minChangedShare;
    int minChangedPixels;
};
constexpr std::array<VariantBar, 3> kBars{{{'e', 0.25, 400}, {'m', 0.12, 180}, {'h', 0.04, 70}}};

TEST_F(GeneratedLevels, EveryPatchVisiblyDiffersFromTheBackground) {
    for (const Level& level : *levels_) {
        SCOPED_TRACE(level.dir.string());
        ASSERT_NE(level.background, nullptr);
        for (const LoadedPatch& patch : level.patches) {
            if (patch.rect.size() != 4 || patch.picture == nullptr) {
                continue;  // reported by the placement test
            }
            SCOPED_TRACE(patch.name);
            const auto bar = std::find_if(kBars.begin(), kBars.end(), [&](const VariantBar& b) {
                return b.variant == patch.variant;
            });
            ASSERT_NE(bar, kBars.end());
            const Difference d = Compare(*level.background, patch);
            const double area =
                static_cast<double>(patch.picture->Width()) * patch.picture->Height();
            EXPECT_GE(d.changedShare, bar->minChangedShare);
            EXPECT_GE(d.changedShare * area, bar->minChangedPixels);
        }
    }
}

// Easy must be clearly above hard for the same difference: its summed change at least 1.5
// times as large (the hard variant changes a detail, pattern or count of the object the easy
// one removes or repaints), and over a whole level the easy patches differ from what they cover
// half as much again as the hard ones, pixel for pixel.
TEST_F(GeneratedLevels, EasyVariantsChangeClearlyMoreThanHardOnes) {
    for (const Level& level : *levels_) {
        SCOPED_TRACE(level.dir.string());
        std::map<int, std::map<char, Difference>> byId;
        for (const LoadedPatch& patch : level.patches) {
            if (patch.rect.size() == 4 && patch.picture != nullptr) {
                byId[patch.id][patch.variant] = Compare(*level.background, patch);
            }
        }
        double easyMean = 0;
        double hardMean = 0;
        for (auto& [id, variants] : byId) {
            EXPECT_GE(variants['e'].total, 1.5 * variants['h'].total) << "difference " << id;
            easyMean += variants['e'].meanAbsolute;
            hardMean += variants['h'].meanAbsolute;
        }
        EXPECT_GT(easyMean, 1.5 * hardMean);
    }
}

// The variants are graded by what changes: the easy one the whole object (gone or in a new
// colour), the medium one a part of it, the hard one a detail, a pattern or a count. So, for
// every difference, the medium variant changes fewer pixels than the easy one and the hard
// variant at most this share of them; a hard variant that repaints or removes the whole object
// (as easy and hard once did alike) fails here.
struct GradeBar {
    char variant;
    double mostOfEasy;
};
constexpr std::array<GradeBar, 2> kGrades{{{'m', 0.9}, {'h', 0.6}}};

TEST_F(GeneratedLevels, MediumAndHardVariantsChangeAPartOfWhatTheEasyOneChanges) {
    for (const Level& level : *levels_) {
        SCOPED_TRACE(level.dir.string());
        std::map<int, std::map<char, double>> changed;
        for (const LoadedPatch& patch : level.patches) {
            if (patch.rect.size() == 4 && patch.picture != nullptr) {
                const Difference d = Compare(*level.background, patch);
                changed[patch.id][patch.variant] =
                    d.changedShare * patch.picture->Width() * patch.picture->Height();
            }
        }
        for (auto& [id, byVariant] : changed) {
            for (const GradeBar& grade : kGrades) {
                EXPECT_LE(byVariant[grade.variant], grade.mostOfEasy * byVariant['e'] + 0.5)
                    << "difference " << id << " variant " << grade.variant;
            }
        }
    }
}

// The patch is the changed render cropped with a margin, so its outermost ring of pixels is
// the background itself wherever the rect does not touch the picture's edge: a patch placed a
// pixel off, or cropped from the wrong place, shows a seam there.
TEST_F(GeneratedLevels, PatchBordersMatchTheBackgroundExactly) {
    for (const Level& level : *levels_) {
        SCOPED_TRACE(level.dir.string());
        ASSERT_NE(level.background, nullptr);
        for (const LoadedPatch& patch : level.patches) {
            if (patch.rect.size() != 4 || patch.picture == nullptr) {
                continue;
            }
            SCOPED_TRACE(patch.name);
            const Picture& p = *patch.picture;
            int seams = 0;
            for (int y = 0; y < p.Height(); ++y) {
                for (int x = 0; x < p.Width(); ++x) {
                    const bool ring = (x == 0 && patch.rect[0] > 0) ||
                                      (y == 0 && patch.rect[1] > 0) ||
                                      (x == p.Width() - 1 && patch.rect[2] < kWidth) ||
                                      (y == p.Height() - 1 && patch.rect[3] < kHeight);
                    if (ring && p.GetPixel(x, y) != level.background->GetPixel(patch.rect[0] + x,
                                                                               patch.rect[1] + y)) {
                        ++seams;
                    }
                }
            }
            EXPECT_EQ(seams, 0);
            EXPECT_EQ(p.GetPixel(0, 0).a, 255);
        }
    }
}

TEST_F(GeneratedLevels, DifferencesKeepApartAndSpreadOverThePicture) {
    for (const Level& level : *levels_) {
        SCOPED_TRACE(level.dir.string());
        std::set<int> quadrants;
        for (std::size_t i = 0; i < level.patches.size(); ++i) {
            const LoadedPatch& a = level.patches[i];
            if (a.rect.size() != 4) {
                continue;
            }
            if (a.variant == 'e') {
                const int cx = (a.rect[0] + a.rect[2]) / 2;
                const int cy = (a.rect[1] + a.rect[3]) / 2;
                quadrants.insert((cx < kWidth / 2 ? 0 : 1) + (cy < kHeight / 2 ? 0 : 2));
            }
            for (std::size_t j = i + 1; j < level.patches.size(); ++j) {
                const LoadedPatch& b = level.patches[j];
                if (b.rect.size() == 4 && a.id != b.id) {
                    EXPECT_TRUE(KeepApart(a.rect, b.rect, 8)) << a.name << " and " << b.name;
                }
            }
        }
        EXPECT_GE(quadrants.size(), 3u);
    }
}

std::map<std::string, std::string> FilesUnder(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), dir).string()] = ReadFile(entry.path());
        }
    }
    return files;
}

// The scene families take turns from level 1, and each draws its own level: the first six
// levels are six different kinds of scene, none of them handed to another family for want of
// differences.
TEST(LevelGenerator, TheFirstSixLevelsAreSixSceneFamilies) {
    std::set<SceneFamily> families;
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE(level);
        const LevelContent content = LevelGenerator::Generate(level);
        EXPECT_EQ(content.family, LevelGenerator::FamilyOf(level));
        EXPECT_GE(content.differences, 7);
        families.insert(content.family);
    }
    EXPECT_EQ(families.size(), 6u);
}

// Levels 2 (a room) and 8 (a hard level), generated twice into fresh folders, give the same
// bytes each time and the same bytes the build wrote.
TEST(LevelGenerator, TheSameLevelGivesByteIdenticalFiles) {
    for (const int level : {2, 8}) {
        SCOPED_TRACE(level);
        const fs::path first = FreshDir("first");
        const fs::path second = FreshDir("second");
        ASSERT_EQ(LevelGenerator::Write(LevelGenerator::Generate(level), first), "");
        ASSERT_EQ(LevelGenerator::Write(LevelGenerator::Generate(level), second), "");
        const auto a = FilesUnder(first);
        const auto b = FilesUnder(second);
        EXPECT_GT(a.size(), 20u);
        EXPECT_TRUE(a == b);
        const std::string bundle = ExpectedBundle(level);
        EXPECT_TRUE(FilesUnder(first / bundle) == FilesUnder(fs::path(SPOT_LEVEL_DIR) / bundle));
        fs::remove_all(first);
        fs::remove_all(second);
    }
}

TEST(LevelGenerator, RewritingDropsPicturesAnEarlierRunLeft) {
    const fs::path dir = FreshDir("stale");
    const LevelContent content = LevelGenerator::Generate(5);
    ASSERT_EQ(LevelGenerator::Write(content, dir), "");
    const fs::path pictures = dir / "5" / "pictures";
    std::ofstream(pictures / "5_11_e.png") << "left over";
    std::ofstream(pictures / "notes.txt") << "not a picture";
    const auto before = FilesUnder(dir / "5");
    ASSERT_EQ(LevelGenerator::Write(content, dir), "");
    EXPECT_FALSE(fs::exists(pictures / "5_11_e.png"));
    EXPECT_TRUE(fs::exists(pictures / "notes.txt"));  // only the generator's own kind of file
    auto after = FilesUnder(dir / "5");
    EXPECT_EQ(after.size() + 1, before.size());
    fs::remove_all(dir);
}

TEST(LevelGenerator, RejectsLevelsThatAreNotBuiltInAndReportsUnwritableFolders) {
    for (const int level : {0, -1, 51, 1000}) {
        EXPECT_THROW(LevelGenerator::Generate(level), std::invalid_argument) << level;
    }
    const fs::path dir = FreshDir("blocked");
    fs::create_directories(dir);
    std::ofstream(dir / "7") << "a file where the bundle folder should go";
    const std::string error = LevelGenerator::Write(LevelGenerator::Generate(7), dir);
    EXPECT_NE(error, "");
    EXPECT_EQ(ReadFile(dir / "7"), "a file where the bundle folder should go");
    fs::remove_all(dir);
}

// The viewer shows the background on the left and, on the right, the background with every
// chosen patch: outside those patches both halves equal the background.
TEST(SideBySide, ShowsTheBackgroundBesideTheComposedPatches) {
    const fs::path levels(SPOT_LEVEL_DIR);
    for (const Variant variant : {Variant::Easy, Variant::Hard}) {
        const SideBySideResult view = SideBySide::FromBundle(levels, "12_h", variant);
        ASSERT_EQ(view.error, "");
        ASSERT_EQ(view.picture.Width(), 2 * kWidth + SideBySide::kGap);
        const auto background = DecodeFile(levels / "12_h" / "pictures" / "12_bg.png");
        ASSERT_NE(background, nullptr);
        const nlohmann::json document =
            nlohmann::json::parse(ReadFile(levels / "12_h" / "12_h.json"));
        std::vector<std::vector<int>> rects;
        for (const nlohmann::json& layer : document["layers"]) {
            const std::string name = layer["name"];
            if (name.ends_with(std::string("_") + VariantLetter(variant) + ".png")) {
                rects.push_back(layer["rect"].get<std::vector<int>>());
            }
        }
        int changedOutside = 0;
        int changedInside = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                ASSERT_EQ(view.picture.GetPixel(x, y), background->GetPixel(x, y));
                const bool differs = view.picture.GetPixel(kWidth + SideBySide::kGap + x, y) !=
                                     background->GetPixel(x, y);
                const bool inside = std::any_of(rects.begin(), rects.end(), [&](const auto& r) {
                    return x >= r[0] && x < r[2] && y >= r[1] && y < r[3];
                });
                (inside ? changedInside : changedOutside) += differs ? 1 : 0;
            }
        }
        EXPECT_EQ(changedOutside, 0);
        EXPECT_GT(changedInside, 0);
    }
    EXPECT_NE(SideBySide::FromBundle(levels, "no_such_level", Variant::Easy).error, "");
}

}  // namespace
}  // namespace tools::levelgen

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Picture.h"
#include "levelgen/DifferenceMaker.h"
#include "levelgen/SceneItem.h"

namespace tools::levelgen {

// The kinds of scene a level is drawn as.
enum class SceneFamily { Landscape, LivingRoom, Seaside, Street, Reef, Table };
inline constexpr int kFamilyCount = 6;
// "landscape", "living room", ... for logs and the side-by-side viewer.
std::string_view FamilyName(SceneFamily family);

// A patch's place in the picture: left, top, right, bottom in pixels, right and bottom
// exclusive, so right - left is the patch width.
struct PatchRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // True when the two rects keep at least `gap` pixels between them.
    bool KeepsApart(const PatchRect& other, int gap) const;
};

// How strongly a patch differs from the background under it.
struct PatchMeasure {
    double changedShare = 0.0;  // share of pixels with a channel off by more than 24
    int changedPixels = 0;
    double energy = 0.0;  // sum of absolute channel differences over the patch
};

// One variant of one difference, ready to be written.
struct Patch {
    int id = 0;
    Variant variant = Variant::Easy;
    PatchRect rect;
    PatchMeasure measure;
    std::string what;
    engine::Picture picture;
};

// One level's content: the background and every patch, in id order and e, m, h within an id.
struct LevelContent {
    int level = 0;
    std::string bundle;
    SceneFamily family = SceneFamily::Landscape;
    engine::Picture background;
    std::vector<Patch> patches;
    int differences = 0;

    // "<n>_bg.png" and "<n>_<id>_<v>.png".
    std::string BackgroundName() const;
    std::string PatchName(const Patch& patch) const;
    // The layer document: the background layer first, then one layer per patch named like
    // its picture; parentIndex is not read by the game and is 0 throughout.
    std::string LayerDocument() const;
};

// Draws a level: composes a scene from the level's seed, renders it, and cuts each variant of
// each difference out of a render of the scene with that one change, as the bounding box of
// the pixels that differ plus a small margin, so every patch is exact over the background.
class LevelGenerator {
  public:
    static constexpr int kMargin = 2;
    // Smallest gap between the patches of two different differences.
    static constexpr int kGap = 10;

    // The family a level is drawn as: the six take turns from level 1 (a landscape), level 2
    // a living room, and so on. A hard level its family cannot give enough differences is
    // drawn by the next family in turn (LevelContent::family tells).
    static SceneFamily FamilyOf(int level);

    // Throws std::invalid_argument for a level that is not built in, std::runtime_error when
    // no composition yields enough differences (a fault of the generator).
    static LevelContent Generate(int level);
    // Draws level `level` (any number from 1) under the folder and document name `bundle`: the
    // levels delivered as store packs and cloud archives. Throws as Generate does.
    static LevelContent GenerateNamed(int level, const std::string& bundle);

    // Writes <dir>/<bundle>/<bundle>.json and <dir>/<bundle>/pictures/*.png; files whose bytes
    // are already on disk are left untouched and pictures of earlier runs that are no longer
    // produced are removed. Returns an error text, empty on success.
    static std::string Write(const LevelContent& content, const std::filesystem::path& dir);

    // Generates and writes the given levels on `threads` threads; returns one error text per
    // failed level (empty when all succeeded).
    static std::vector<std::string> WriteLevels(const std::vector<int>& levels,
                                                const std::filesystem::path& dir, int threads);
};

}  // namespace tools::levelgen

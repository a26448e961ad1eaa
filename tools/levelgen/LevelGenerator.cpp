/*
 * Turns a level number into a picture with graded differences and writes it as PNG files with a
 * JSON layer list. GenerateNamed seeds one random source, composes and renders scenes and keeps
 * the attempt with the most differences. MakeDifferences renders each changed scene in full,
 * compares it with the base pixel by pixel and cuts out the part that differs; a difference counts
 * only with an easy, a medium and a hard patch. Patches fit only the background they were measured
 * against, so both are replaced together. WriteLevels spreads levels over threads, each level with
 * its own random source and canvas.
 */
#include "levelgen/LevelGenerator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/GeneratedFile.h"
#include "engine/ImageCodec.h"
#include "levelgen/BuiltInLevels.h"
#include "levelgen/CoastComposer.h"
#include "levelgen/LandscapeComposer.h"
#include "levelgen/ReefComposer.h"
#include "levelgen/RoomComposer.h"
#include "levelgen/SceneCanvas.h"
#include "levelgen/ScenePainter.h"
#include "levelgen/StillLifeComposer.h"
#include "levelgen/StreetComposer.h"

namespace tools::levelgen {

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Pixel buffers are indexed as y * kWidth + x throughout, so the width has to be the one
// ScenePainter renders with.
constexpr int kWidth = ScenePainter::kWidth;
constexpr int kHeight = ScenePainter::kHeight;

// What a variant must reach to be kept, indexed by Variant. The shares and counts keep every
// patch findable by eye; the largest side keeps a difference local.
constexpr double kMinShare[3] = {0.25, 0.12, 0.05};
// Share and count must both be met. For a hard variant in a 40 by 40 patch, 5% of 1600 is only 80
// pixels, so the minimum of 90 decides; above 1800 pixels of area the share is the stricter one.
constexpr int kMinPixels[3] = {500, 220, 90};
// Compared with the finished patch, so the margin and any widening count towards it.
constexpr int kMaxSide = 220;
// A patch is at least this wide and high (where the picture allows), so a small change still
// gives a finger something to tap.
constexpr int kMinSide = 40;
// An easy variant must carry at least this many times the hard one's difference energy.
constexpr double kEasyOverHard = 2.0;
// The grades by what changes: a medium variant (a part) changes fewer pixels than the easy one
// (the whole object), a hard one (a detail, pattern or count) at most this share of them.
constexpr double kMediumOfEasy = 0.9;
// If the easy variant changes 1000 pixels, the medium one may change up to 900 and the hard one up
// to 600.
constexpr double kHardOfEasy = 0.6;

using Pixels = std::vector<std::uint32_t>;

// Words are laid out as 0xAARRGGBB, so shift 16 gives red, 8 green and 0 blue: 0xFF8040C0 with
// shift 16 gives 0x80, which is 128.
int Channel(std::uint32_t word, int shift) {
    return static_cast<int>((word >> shift) & 0xFFu);
}

// Bounding box of the differing pixels plus the margin, grown to the smallest patch size; empty
// rect when there are none.
PatchRect DiffRect(const Pixels& base, const Pixels& changed) {
    // The box starts inside out, so the first differing pixel sets all four sides. right is still
    // -1 afterwards if no pixel differed.
    int left = kWidth;
    int top = kHeight;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < kHeight; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * kWidth;
        for (int x = 0; x < kWidth; ++x) {
            // Any difference in the word counts here, even one step in one channel, so the patch
            // also takes in faint edges that Measure does not count as changed.
            if (base[row + static_cast<std::size_t>(x)] !=
                changed[row + static_cast<std::size_t>(x)]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return {};
    }
    // Grows [lo, hi) to at least kMinSide around its middle, inside [0, limit).
    auto widen = [](int& lo, int& hi, int limit) {
        // A span of 100 to 125 lacks 15, so it grows by 7 and 8 to 93 to 133. At an edge it is
        // pushed back inside instead of cut: 0 to 25 becomes -7 to 33 and then 0 to 40.
        const int missing = kMinSide - (hi - lo);
        if (missing > 0) {
            lo -= missing / 2;
            hi += missing - missing / 2;
            if (lo < 0) {
                hi -= lo;
                lo = 0;
            }
            if (hi > limit) {
                lo = std::max(0, lo - (hi - limit));
                hi = limit;
            }
        }
    };
    int l = std::max(0, left - LevelGenerator::kMargin);
    int t = std::max(0, top - LevelGenerator::kMargin);
    // left and right are the outermost differing pixels themselves; the + 1 turns the last one
    // into the exclusive edge that PatchRect uses. Margins are cut off at the picture's sides
    // before widen runs, so widen starts from a span inside the picture.
    int r = std::min(kWidth, right + 1 + LevelGenerator::kMargin);
    int b = std::min(kHeight, bottom + 1 + LevelGenerator::kMargin);
    widen(l, r, kWidth);
    widen(t, b, kHeight);
    return {l, t, r, b};
}

// energy adds up the differences of all three channels, while changedPixels counts a pixel only if
// its largest channel difference is above 24. Differences of 10, 30 and 5 add 45 to the energy and
// count as one changed pixel; 10, 20 and 5 add 35 and count as none.
PatchMeasure Measure(const Pixels& base, const Pixels& changed, const PatchRect& rect) {
    PatchMeasure m;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
            int largest = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int d = std::abs(Channel(base[i], shift) - Channel(changed[i], shift));
                largest = std::max(largest, d);
                m.energy += d;
            }
            if (largest > 24) {
                ++m.changedPixels;
            }
        }
    }
    // The share is taken over the whole patch, margin included, so a thin change in a large box
    // scores low. An empty rect gives 0 instead of a division by zero.
    const double area = static_cast<double>(rect.Width()) * rect.Height();
    m.changedShare = area > 0 ? m.changedPixels / area : 0.0;
    return m;
}

// Opaque straight RGBA from cairo's words (alpha is 255 everywhere, so no unpremultiplying).
Picture Crop(const Pixels& pixels, const PatchRect& rect) {
    // Serves both the patches and the whole background. The rect must lie inside the picture, as
    // the loops index the buffer without checking.
    Picture picture(rect.Width(), rect.Height());
    std::span<Color32> out = picture.MutablePixels();
    // Runs on through the output without gaps, as the picture is exactly as large as the rect.
    std::size_t o = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const std::uint32_t w =
                pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
            out[o++] = {static_cast<std::uint8_t>(Channel(w, 16)),
                        static_cast<std::uint8_t>(Channel(w, 8)),
                        static_cast<std::uint8_t>(Channel(w, 0)), 255};
        }
    }
    return picture;
}

Scene Compose(SceneFamily family, SeededRandom& random) {
    switch (family) {
        case SceneFamily::Landscape:
            return LandscapeComposer::Compose(random);
        case SceneFamily::LivingRoom:
            return RoomComposer::Compose(random);
        case SceneFamily::Table:
            return StillLifeComposer::Compose(random);
        case SceneFamily::Seaside:
            return CoastComposer::Compose(random);
        case SceneFamily::Street:
            return StreetComposer::Compose(random);
        case SceneFamily::Reef:
            return ReefComposer::Compose(random);
    }
    // Reached only by a value that no case names, which a cast from int can produce.
    return LandscapeComposer::Compose(random);
}

// Candidate items ordered so that each next one lies as far as possible from those before.
std::vector<std::size_t> SpreadOrder(const Scene& scene, SeededRandom& random) {
    // Holds indices into scene.items, not copies, because the caller uses them to swap the item in
    // a copy of the scene. Fixed and invisible items never enter.
    std::vector<std::size_t> pool;
    for (std::size_t i = 0; i < scene.items.size(); ++i) {
        if (!scene.items[i].fixed && scene.items[i].visible) {
            pool.push_back(i);
        }
    }
    std::vector<std::size_t> order;
    if (pool.empty()) {
        return order;
    }
    // For each candidate, the distance to the closest item picked so far. With centres on a line
    // at 0, 40 and 100 and a start at 0, 100 is next; 40 follows, with min(40, 60) = 40.
    std::vector<double> nearest(pool.size(), std::numeric_limits<double>::max());
    // Int includes its upper end, hence the - 1; the early return above keeps an empty pool from
    // reaching this.
    std::size_t pick = static_cast<std::size_t>(random.Int(0, static_cast<int>(pool.size()) - 1));
    std::vector<bool> used(pool.size(), false);
    for (std::size_t round = 0; round < pool.size(); ++round) {
        used[pick] = true;
        order.push_back(pool[pick]);
        double px = 0;
        double py = 0;
        SceneItemTraits::Centre(scene.items[pool[pick]], px, py);
        std::size_t best = pick;
        // Below any real distance, so an item whose centre coincides with a picked one can still
        // be chosen. In the last round no candidate is left, best stays at pick and the loop ends.
        double bestDistance = -1;
        for (std::size_t j = 0; j < pool.size(); ++j) {
            if (used[j]) {
                continue;
            }
            double qx = 0;
            double qy = 0;
            SceneItemTraits::Centre(scene.items[pool[j]], qx, qy);
            // Only the newest pick can bring an item closer, so comparing with that one is enough;
            // the older picks are already in nearest.
            nearest[j] = std::min(nearest[j], std::hypot(px - qx, py - qy));
            if (nearest[j] > bestDistance) {
                bestDistance = nearest[j];
                best = j;
            }
        }
        pick = best;
    }
    return order;
}

// Holds three patches for each difference, in the order easy, medium, hard, with ids counting up
// from 1.
struct Attempt {
    std::vector<Patch> patches;
    int differences = 0;
};

// Tries to give the scene `wanted` differences; returns what it managed.
Attempt MakeDifferences(const Scene& scene, const Pixels& base, SceneCanvas& canvas, int wanted,
                        SeededRandom& random) {
    Attempt result;
    for (std::size_t index : SpreadOrder(scene, random)) {
        if (result.differences == wanted) {
            break;
        }
        // Collected apart from the result, so an item that fails at a later variant leaves nothing
        // behind.
        std::vector<Patch> variants;
        // Easy has to come first: the other two are judged against variants.front().
        for (Variant variant : {Variant::Easy, Variant::Medium, Variant::Hard}) {
            const int v = static_cast<int>(variant);
            bool found = false;
            for (Change& change : DifferenceMaker::Options(scene.items[index], variant, random)) {
                // Each option starts from a fresh copy of the untouched scene, so changes never
                // add up. That is what lets one patch be laid over the background independently of
                // the others.
                Scene changed = scene;
                changed.items[index] = change.item;
                // The whole scene is rendered, so items in front hide their share of the change
                // and only what can be seen is measured.
                const Pixels pixels = ScenePainter::Render(changed, canvas);
                const PatchRect rect = DiffRect(base, pixels);
                if (rect.Width() <= 0 || rect.Width() > kMaxSide || rect.Height() > kMaxSide) {
                    continue;
                }
                // Compares with every variant of the earlier differences, since their patches
                // differ in size. The variants of the current item are not compared with each
                // other and may overlap.
                const bool apart = std::all_of(
                    result.patches.begin(), result.patches.end(),
                    [&](const Patch& p) { return rect.KeepsApart(p.rect, LevelGenerator::kGap); });
                if (!apart) {
                    continue;
                }
                const PatchMeasure m = Measure(base, pixels, rect);
                if (m.changedShare < kMinShare[v] || m.changedPixels < kMinPixels[v]) {
                    continue;
                }
                if (variant != Variant::Easy) {
                    const PatchMeasure& easy = variants.front().measure;
                    const double share = variant == Variant::Medium ? kMediumOfEasy : kHardOfEasy;
                    if (m.changedPixels > share * easy.changedPixels) {
                        continue;
                    }
                    // A hard variant with an energy of 30000 needs an easy one of at least 60000.
                    // Energy also weighs how strong the colour change is, which the pixel count
                    // above leaves out.
                    if (variant == Variant::Hard && easy.energy < kEasyOverHard * m.energy) {
                        continue;
                    }
                }
                // The counter goes up only once all three variants exist, so an item given up
                // halfway leaves no gap in the ids.
                variants.push_back({result.differences + 1, variant, rect, m,
                                    std::move(change.what), Crop(pixels, rect)});
                found = true;
                break;
            }
            // One missing variant spoils the item, so the remaining ones are not rendered.
            if (!found) {
                break;
            }
        }
        if (variants.size() == 3) {
            ++result.differences;
            for (Patch& p : variants) {
                result.patches.push_back(std::move(p));
            }
        }
    }
    return result;
}

// How many quarters of the picture hold the middle of an easy patch: a level whose
// differences crowd into one half is not worth keeping.
int QuartersCovered(const Attempt& attempt) {
    std::set<int> quarters;
    for (const Patch& patch : attempt.patches) {
        if (patch.variant == Variant::Easy) {
            const int cx = (patch.rect.left + patch.rect.right) / 2;
            const int cy = (patch.rect.top + patch.rect.bottom) / 2;
            // Numbers the quarters 0 and 1 along the top, 2 and 3 along the bottom. The set drops
            // repeats, so the result runs from 0 to 4.
            quarters.insert((cx < kWidth / 2 ? 0 : 1) + (cy < kHeight / 2 ? 0 : 2));
        }
    }
    return static_cast<int>(quarters.size());
}

// error is written only on failure, and the caller takes a non-empty one as the sign of it, so it
// must be empty on entry. The string holds raw bytes, zeros included.
std::string EncodePng(const Picture& picture, std::string& error) {
    const EncodeResult encoded = ImageCodec::EncodePng(picture);
    if (!encoded) {
        error = encoded.message;
        return {};
    }
    return {encoded.value.begin(), encoded.value.end()};
}

}  // namespace

std::string_view FamilyName(SceneFamily family) {
    switch (family) {
        case SceneFamily::Landscape:
            return "landscape";
        case SceneFamily::LivingRoom:
            return "living room";
        case SceneFamily::Seaside:
            return "seaside";
        case SceneFamily::Street:
            return "street";
        case SceneFamily::Reef:
            return "under the sea";
        case SceneFamily::Table:
            return "table";
    }
    return "landscape";
}

SceneFamily LevelGenerator::FamilyOf(int level) {
    // The families take turns level by level; level 1 is a landscape.
    const int turn = ((level % kFamilyCount) + kFamilyCount) % kFamilyCount;
    // Level 1 gives 0, the first family, and level kFamilyCount gives the last. The double
    // remainder above also brings negative levels into range.
    return static_cast<SceneFamily>((turn + kFamilyCount - 1) % kFamilyCount);
}

// The edges are half-open, and a gap along one axis is enough. With a right edge of 100 and a gap
// of 10, a neighbour starting at 110 passes; one starting at 109 passes only if it is clear above
// or below.
bool PatchRect::KeepsApart(const PatchRect& other, int gap) const {
    return left >= other.right + gap || other.left >= right + gap || top >= other.bottom + gap ||
           other.top >= bottom + gap;
}

std::string LevelContent::BackgroundName() const {
    return std::to_string(level) + "_bg.png";
}

// Level 12, difference 3, hard gives 12_3_h.png. LayerDocument and Write both take names from
// here, which keeps the layer list and the files in step.
std::string LevelContent::PatchName(const Patch& patch) const {
    return std::to_string(level) + "_" + std::to_string(patch.id) + "_" +
           VariantLetter(patch.variant) + ".png";
}

std::string LevelContent::LayerDocument() const {
    // The ordered kind keeps keys as inserted, so equal content gives equal text and
    // WriteIfChanged can tell that nothing changed.
    nlohmann::ordered_json layers = nlohmann::ordered_json::array();
    layers.push_back({{"name", BackgroundName()},
                      {"rect", {0, 0, background.Width(), background.Height()}},
                      {"parentIndex", 0}});
    for (const Patch& patch : patches) {
        layers.push_back(
            {{"name", PatchName(patch)},
             {"rect", {patch.rect.left, patch.rect.top, patch.rect.right, patch.rect.bottom}},
             {"parentIndex", 0}});
    }
    nlohmann::ordered_json document;
    document["documentSize"] = {{"x", kWidth}, {"y", kHeight}};
    document["layers"] = std::move(layers);
    return document.dump(1) + "\n";
}

// Accepts only built-in levels and looks up their bundle. GenerateNamed takes any level from 1 up
// with a bundle name given by the caller. Both throw std::invalid_argument otherwise.
LevelContent LevelGenerator::Generate(int level) {
    if (!BuiltInLevels::Exists(level)) {
        throw std::invalid_argument("level " + std::to_string(level) + " is not built in (1 to " +
                                    std::to_string(BuiltInLevels::kLast) + ")");
    }
    return GenerateNamed(level, BuiltInLevels::Bundle(level));
}

LevelContent LevelGenerator::GenerateNamed(int level, const std::string& bundle) {
    if (level < 1) {
        throw std::invalid_argument("level " + std::to_string(level) + " is no level number");
    }
    // One source serves the whole level and is not reset between rounds, so each round composes a
    // new scene while a rerun repeats the same sequence.
    SeededRandom random(BuiltInLevels::Seed(level));
    // Regular levels ask for 7 differences, so every level offers at least that many; hard
    // levels offer more, which leaves the hard-first choice room to draw.
    const int wanted = BuiltInLevels::IsHard(level) ? random.Int(9, 10) : random.Int(7, 9);
    const int enough = 7;
    // What a hard level must offer at least: more than the regular levels' most.
    constexpr int kHardEnough = 9;
    SceneCanvas canvas(kWidth, kHeight);
    Attempt best;
    LevelContent content;
    content.level = level;
    content.bundle = bundle;
    // A hard level must reach what it wants; when its own family cannot, the next family in
    // turn draws it.
    const int needed = BuiltInLevels::IsHard(level) ? kHardEnough : enough;
    const SceneFamily first = FamilyOf(level);
    // Two limits work together: rounds go on until wanted is reached, but another family is tried
    // only below needed. A regular level that wants 9 and has 8 after its 16 rounds stops there,
    // as 8 is above 7.
    for (int turn = 0; turn < kFamilyCount && best.differences < needed; ++turn) {
        const auto family =
            static_cast<SceneFamily>((static_cast<int>(first) + turn) % kFamilyCount);
        // The level's own family gets more tries than the ones standing in for it.
        const int rounds = turn == 0 ? 16 : 8;
        for (int round = 0; round < rounds && best.differences < wanted; ++round) {
            const Scene scene = Compose(family, random);
            const Pixels base = ScenePainter::Render(scene, canvas);
            Attempt attempt = MakeDifferences(scene, base, canvas, wanted, random);
            // Only a strictly better attempt replaces the kept one, so the earliest wins a tie.
            // Three quarters can never lie in one half of the picture.
            if (attempt.differences > best.differences && QuartersCovered(attempt) >= 3) {
                best = std::move(attempt);
                // Taken over together with best, because the patches match only the scene they
                // were cut from.
                content.background = Crop(base, {0, 0, kWidth, kHeight});
                content.family = family;
            }
        }
    }
    if (best.differences < enough) {
        throw std::runtime_error("level " + std::to_string(level) + ": only " +
                                 std::to_string(best.differences) + " differences could be made");
    }
    content.patches = std::move(best.patches);
    content.differences = best.differences;
    return content;
}

// Returns an empty string on success, or the first problem, at which it stops; files written
// before that stay. The layer list is written after the pictures it names.
std::string LevelGenerator::Write(const LevelContent& content, const fs::path& dir) {
    const fs::path bundleDir = dir / content.bundle;
    const fs::path pictureDir = bundleDir / "pictures";
    std::error_code error;
    fs::create_directories(pictureDir, error);
    if (error) {
        return pictureDir.string() + ": " + error.message();
    }
    // Names belonging to this level, against which the clean-up at the end compares the directory.
    std::set<std::string> written;
    auto writePicture = [&](const std::string& name, const Picture& picture) {
        std::string problem;
        const std::string bytes = EncodePng(picture, problem);
        if (!problem.empty()) {
            return name + ": " + problem;
        }
        written.insert(name);
        return generated::WriteIfChanged(pictureDir / name, bytes);
    };
    if (std::string problem = writePicture(content.BackgroundName(), content.background);
        !problem.empty()) {
        return problem;
    }
    for (const Patch& patch : content.patches) {
        if (std::string problem = writePicture(content.PatchName(patch), patch.picture);
            !problem.empty()) {
            return problem;
        }
    }
    if (std::string problem = generated::WriteIfChanged(bundleDir / (content.bundle + ".json"),
                                                        content.LayerDocument());
        !problem.empty()) {
        return problem;
    }
    // Pictures an earlier run wrote (a level that had more differences) would be loaded as
    // patches without layers, so they go.
    for (const auto& entry : fs::directory_iterator(pictureDir, error)) {
        const std::string name = entry.path().filename().string();
        // Files with another extension are left alone.
        if (entry.path().extension() == ".png" && written.count(name) == 0) {
            fs::remove(entry.path(), error);
        }
    }
    return {};
}

std::vector<std::string> LevelGenerator::WriteLevels(const std::vector<int>& levels,
                                                     const fs::path& dir, int threads) {
    std::vector<std::string> errors;
    std::mutex errorsMutex;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // next++ hands out the old value in one atomic step, so no two threads get the same index.
        for (std::size_t i = next++; i < levels.size(); i = next++) {
            std::string problem;
            // An exception leaving a std::thread would end the program. Caught here, it becomes a
            // message, and the other levels carry on.
            try {
                problem = Write(Generate(levels[i]), dir);
            } catch (const std::exception& e) {
                problem = e.what();
            }
            if (!problem.empty()) {
                const std::lock_guard<std::mutex> lock(errorsMutex);
                errors.push_back("level " + std::to_string(levels[i]) + ": " + problem);
            }
        }
    };
    std::vector<std::thread> pool;
    // Asking for 0 threads gives 1, and 8 threads for 3 levels give 3. The inner max keeps the
    // upper bound at 1 for an empty list, since std::clamp needs its bounds in order.
    const int count = std::clamp(threads, 1, std::max(1, static_cast<int>(levels.size())));
    // Starts at 1 because the calling thread does a share of the work itself.
    for (int t = 1; t < count; ++t) {
        pool.emplace_back(work);
    }
    work();
    // errors is read without the lock from here on, so every worker must have finished first.
    for (std::thread& thread : pool) {
        thread.join();
    }
    // Threads finish in varying order, so sorting makes the list repeatable. The order is that of
    // text: level 10 comes before level 2.
    std::sort(errors.begin(), errors.end());
    return errors;
}

}  // namespace tools::levelgen

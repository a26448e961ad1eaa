#pragma once

#include <cstdint>
#include <vector>

#include "levelgen/SceneCanvas.h"
#include "levelgen/SceneItem.h"

namespace tools::levelgen {

// Draws whole scenes. Painting is a pure function of the scene: the same items give the same
// pixels, which is what lets a difference be cut out by comparing two renders.
class ScenePainter {
  public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    // Clears the canvas and draws the visible items in order. Throws std::logic_error for a
    // kind no painter knows (a programming error, not bad input).
    static void Paint(const Scene& scene, SceneCanvas& canvas);
    // Paints into `canvas` and returns its pixels (premultiplied 0xAARRGGBB, all opaque).
    static std::vector<std::uint32_t> Render(const Scene& scene, SceneCanvas& canvas);
};

}  // namespace tools::levelgen

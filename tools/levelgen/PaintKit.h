#pragma once

#include <cstdint>

#include "artgen/Shapes.h"
#include "levelgen/SceneCanvas.h"
#include "levelgen/SeededRandom.h"

namespace tools::levelgen {

using artgen::Shapes;

// Small drawing recipes the item painters share: lit round bodies, shadows on the ground,
// smooth outlines through points.
class PaintKit {
  public:
    // Fills `path` with a radial gradient lit from the upper left of the circle (cx, cy, r).
    static void Rounded(SceneCanvas& canvas, const PathFn& path, double cx, double cy, double r,
                        Colour colour);
    // A blurred dark ellipse on the ground under a standing item.
    static void GroundShadow(SceneCanvas& canvas, double x, double y, double rx, double ry,
                             double strength = 0.28);
    // A soft drop shadow of `path` cast down and to the right.
    static void DropShadow(SceneCanvas& canvas, const PathFn& path, double distance,
                           double strength = 0.3);
    // A closed smooth curve through `points` (Catmull-Rom turned into Bezier segments).
    static PathFn SmoothLoop(std::vector<Shapes::Point> points);
    // A lumpy blob: a circle of `radius` around (cx, cy) whose radius wanders by `wobble`.
    static PathFn Blob(double cx, double cy, double rx, double ry, double wobble,
                       std::uint32_t seed);
};

}  // namespace tools::levelgen

/*
 * Shared shading and outline helpers for the painters. Rounded lights a shape from the upper left
 * and DropShadow throws its shadow to the lower right, so the two agree on where the light is.
 * Blob places its points once and hands them to SmoothLoop, whose path can then be run repeatedly
 * with the same result.
 */
#include "levelgen/PaintKit.h"

#include <cmath>
#include <numbers>

namespace tools::levelgen {

using namespace engine;

// The centre and r steer only the shading, while path sets what is covered. They should match the
// shape's real middle and size, or the highlight lands off it.
void PaintKit::Rounded(SceneCanvas& canvas, const PathFn& path, double cx, double cy, double r,
                       Colour colour) {
    canvas.FillRadial(path, cx - r * 0.35, cy - r * 0.4, cx, cy, r * 1.15, colour.Lighter(0.35),
                      colour.Darker(0.28));
}

void PaintKit::GroundShadow(SceneCanvas& canvas, double x, double y, double rx, double ry,
                            double strength) {
    // The blur follows the flatness of the ellipse but stays at 2 or more: ry = 10 gives 8, ry = 2
    // gives 2.
    canvas.Shadow(Shapes::Ellipse(x, y, rx, ry), 0.0, 0.0, std::max(2.0, ry * 0.8),
                  {0.05, 0.05, 0.1, strength});
}

void PaintKit::DropShadow(SceneCanvas& canvas, const PathFn& path, double distance,
                          double strength) {
    // A distance of 6 shifts the shadow 3.6 right and 6 down with a blur of 6.4.
    canvas.Shadow(path, distance * 0.6, distance, distance * 0.9 + 1.0,
                  {0.05, 0.04, 0.08, strength});
}

// Makes a closed curve through every point, as a Catmull-Rom spline written as Bezier pieces. The
// path owns its points; fewer than three add nothing.
PathFn PaintKit::SmoothLoop(std::vector<Shapes::Point> points) {
    return [points = std::move(points)](cairo_t* cr) {
        const std::size_t n = points.size();
        if (n < 3) {
            return;
        }
        auto at = [&](std::size_t i) { return points[i % n]; };
        cairo_move_to(cr, points[0].first, points[0].second);
        for (std::size_t i = 0; i < n; ++i) {
            // Adding n before subtracting keeps the unsigned index from wrapping below zero at i =
            // 0.
            const auto p0 = at(i + n - 1);
            const auto p1 = at(i);
            const auto p2 = at(i + 1);
            const auto p3 = at(i + 2);
            cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6.0,
                           p1.second + (p2.second - p0.second) / 6.0,
                           p2.first - (p3.first - p1.first) / 6.0,
                           p2.second - (p3.second - p1.second) / 6.0, p2.first, p2.second);
        }
        cairo_close_path(cr);
    };
}

// Nine points 40 degrees apart, each moved along its own ray: rx = 50 with wobble 0.1 gives 45 to
// 55.
PathFn PaintKit::Blob(double cx, double cy, double rx, double ry, double wobble,
                      std::uint32_t seed) {
    SeededRandom random(seed);
    std::vector<Shapes::Point> points;
    const int count = 9;
    for (int i = 0; i < count; ++i) {
        const double a = 2.0 * std::numbers::pi * i / count;
        const double k = 1.0 + random.Range(-wobble, wobble);
        points.emplace_back(cx + std::cos(a) * rx * k, cy + std::sin(a) * ry * k);
    }
    return SmoothLoop(std::move(points));
}

}  // namespace tools::levelgen

#pragma once

#include <cstddef>
#include <vector>

#include "engine/Math.h"

namespace engine {

// A smooth curve through waypoints, travelled at an even speed.
//
// Shape: a uniform Catmull-Rom spline (tension 1/2). Each span between two consecutive
// waypoints is a cubic shaped by the waypoints before and after it, so the curve passes
// through every waypoint with a continuous tangent. The two ends lack a neighbour; each gets
// one by mirroring its inner neighbour through it (before the first: 2·first − second), so
// the curve leaves the first waypoint heading for the second and arrives at the last coming
// from the one before it.
//
// Travel is by length, not by curve parameter, so the speed does not bunch up where the
// waypoints are close or the curve bends: each span is cut into `resolution` equal parameter
// steps whose arc lengths (integrated numerically on the exact curve) form a lookup table; a
// fraction of the total length picks the step from the table, and the parameter within the
// step is then solved on the exact curve. Waypoints are therefore hit exactly (at
// WaypointFraction) and equal fractions are equal distances along the curve.
//
// Immutable after construction; copies are independent.
class CatmullRomPath {
  public:
    static constexpr int kDefaultResolution = 10;

    // A resolution below 1 counts as 1. With fewer than two waypoints the path has length 0
    // and stays at its only waypoint (or at the origin when there is none).
    explicit CatmullRomPath(std::vector<Vector3> waypoints, int resolution = kDefaultResolution);

    // The point `fraction` of the length along the path; the fraction is clamped to [0, 1]
    // (not-a-number reads as 0), 0 is exactly the first waypoint and 1 exactly the last.
    Vector3 Evaluate(float fraction) const;
    // The point of span `span` (from waypoint `span` to `span + 1`) at curve parameter `t` in
    // [0, 1], both clamped.
    Vector3 SpanPoint(std::size_t span, float t) const;
    // The fraction of the length at which the path passes waypoint `index` (clamped to the
    // last); 0 for a path of length 0.
    float WaypointFraction(std::size_t index) const;

    // Length of the curve.
    float Length() const { return static_cast<float>(lengths_.empty() ? 0.0 : lengths_.back()); }
    std::size_t SpanCount() const { return points_.size() < 2 ? 0 : points_.size() - 1; }
    const std::vector<Vector3>& Waypoints() const { return points_; }
    int Resolution() const { return resolution_; }

  private:
    // Neighbour of waypoint `index`, mirrored beyond the ends.
    Vector3 Control(std::ptrdiff_t index) const;
    // Derivative of the span's curve by its parameter.
    Vector3 SpanVelocity(std::size_t span, double t) const;
    // Arc length of the span between parameters t0 and t1.
    double ArcLength(std::size_t span, double t0, double t1) const;

    std::vector<Vector3> points_;
    int resolution_;
    // Arc length up to each step boundary: SpanCount() * resolution_ + 1 entries (none for a
    // path without spans). Doubles, so long paths do not drift.
    std::vector<double> lengths_;
};

}  // namespace engine

#include "engine/CatmullRomPath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Five-point Gauss-Legendre nodes and weights on [-1, 1]: exact for polynomials up to degree
// 9, and the speed along a cubic is smooth, so a step of a tenth of a span is measured to far
// below a pixel.
constexpr std::array<double, 5> kNodes = {-0.9061798459386640, -0.5384693101056831, 0.0,
                                          0.5384693101056831, 0.9061798459386640};
constexpr std::array<double, 5> kWeights = {0.2369268850561891, 0.4786286704993665,
                                            0.5688888888888889, 0.4786286704993665,
                                            0.2369268850561891};

}  // namespace

CatmullRomPath::CatmullRomPath(std::vector<Vector3> waypoints, int resolution)
    : points_(std::move(waypoints)), resolution_(std::max(resolution, 1)) {
    const std::size_t spans = SpanCount();
    if (spans == 0)
        return;
    const auto steps = static_cast<std::size_t>(resolution_);
    const double stepSize = 1.0 / static_cast<double>(steps);
    lengths_.reserve(spans * steps + 1);
    lengths_.push_back(0.0);
    for (std::size_t span = 0; span < spans; ++span) {
        for (std::size_t step = 0; step < steps; ++step) {
            const double t0 = static_cast<double>(step) * stepSize;
            lengths_.push_back(lengths_.back() + ArcLength(span, t0, t0 + stepSize));
        }
    }
}

Vector3 CatmullRomPath::Control(std::ptrdiff_t index) const {
    const auto last = static_cast<std::ptrdiff_t>(points_.size()) - 1;
    if (index < 0)
        return points_[0] * 2.0f - points_[1];
    if (index > last)
        return points_[static_cast<std::size_t>(last)] * 2.0f -
               points_[static_cast<std::size_t>(last - 1)];
    return points_[static_cast<std::size_t>(index)];
}

Vector3 CatmullRomPath::SpanPoint(std::size_t span, float t) const {
    if (points_.empty())
        return {};
    if (points_.size() == 1)
        return points_.front();
    span = std::min(span, SpanCount() - 1);
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    const auto i = static_cast<std::ptrdiff_t>(span);
    const Vector3 p0 = Control(i - 1);
    const Vector3 p1 = points_[span];
    const Vector3 p2 = points_[span + 1];
    const Vector3 p3 = Control(i + 2);
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The standard uniform form: 0.5 * (2 p1 + (p2 - p0) t + (2 p0 - 5 p1 + 4 p2 - p3) t^2
    // + (3 p1 - p0 - 3 p2 + p3) t^3); at t = 0 every term but 2 p1 vanishes, so the span
    // starts exactly on its waypoint.
    const Vector3 a = p1 * 2.0f;
    const Vector3 b = (p2 - p0) * t;
    const Vector3 c = (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2;
    const Vector3 d = (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3;
    return (a + b + c + d) * 0.5f;
}

Vector3 CatmullRomPath::SpanVelocity(std::size_t span, double t) const {
    const auto i = static_cast<std::ptrdiff_t>(span);
    const Vector3 p0 = Control(i - 1);
    const Vector3 p1 = points_[span];
    const Vector3 p2 = points_[span + 1];
    const Vector3 p3 = Control(i + 2);
    const auto ft = static_cast<float>(t);
    const Vector3 b = p2 - p0;
    const Vector3 c = (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * (2.0f * ft);
    const Vector3 d = (p1 * 3.0f - p0 - p2 * 3.0f + p3) * (3.0f * ft * ft);
    return (b + c + d) * 0.5f;
}

double CatmullRomPath::ArcLength(std::size_t span, double t0, double t1) const {
    const double half = (t1 - t0) * 0.5;
    const double mid = (t0 + t1) * 0.5;
    double sum = 0.0;
    for (std::size_t k = 0; k < kNodes.size(); ++k)
        sum += kWeights[k] * SpanVelocity(span, mid + half * kNodes[k]).Magnitude();
    return sum * half;
}

Vector3 CatmullRomPath::Evaluate(float fraction) const {
    if (points_.empty())
        return {};
    if (std::isnan(fraction) || fraction <= 0.0f || lengths_.empty() || lengths_.back() <= 0.0)
        return points_.front();
    if (fraction >= 1.0f)
        return points_.back();
    const double target = static_cast<double>(fraction) * lengths_.back();
    // The last sample whose length does not exceed the target; the one after it lies beyond.
    const auto after = std::upper_bound(lengths_.begin(), lengths_.end(), target);
    const auto sample = static_cast<std::size_t>(after - lengths_.begin()) - 1;
    if (sample + 1 >= lengths_.size())
        return points_.back();
    const double segment = lengths_[sample + 1] - lengths_[sample];
    const double want = target - lengths_[sample];
    const auto steps = static_cast<std::size_t>(resolution_);
    const std::size_t span = sample / steps;
    const double stepSize = 1.0 / static_cast<double>(steps);
    const double t0 = static_cast<double>(sample % steps) * stepSize;
    if (!(segment > 0.0))
        return SpanPoint(span, static_cast<float>(t0));
    // Solve ArcLength(t0, t) = want for t inside the step: Newton's method from the
    // proportional guess, kept inside a shrinking bracket (bisection where the curve's speed
    // is near zero or a Newton step would leave the bracket).
    double lo = t0;
    double hi = t0 + stepSize;
    double t = t0 + stepSize * (want / segment);
    const double tolerance = 1e-7 * std::max(segment, 1e-6);
    for (int iteration = 0; iteration < 16; ++iteration) {
        const double error = ArcLength(span, t0, t) - want;
        if (std::abs(error) <= tolerance)
            break;
        (error > 0.0 ? hi : lo) = t;
        const double speed = SpanVelocity(span, t).Magnitude();
        const double next = speed > 0.0 ? t - error / speed : lo - 1.0;
        t = (next > lo && next < hi) ? next : (lo + hi) * 0.5;
    }
    return SpanPoint(span, static_cast<float>(t));
}

float CatmullRomPath::WaypointFraction(std::size_t index) const {
    if (lengths_.empty() || lengths_.back() <= 0.0)
        return 0.0f;
    const std::size_t sample = std::min(index, SpanCount()) * static_cast<std::size_t>(resolution_);
    return static_cast<float>(lengths_[sample] / lengths_.back());
}

}  // namespace engine

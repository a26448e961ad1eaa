#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/CatmullRomPath.h"
#include "engine/Math.h"

namespace engine {
namespace {

::testing::AssertionResult Near(Vector3 actual, Vector3 expected) {
    if ((actual - expected).Magnitude() < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

TEST(CatmullRomPathTest, PassesThroughItsWaypointsAtAnEvenSpeed) {
    // Spans of very different lengths: travel by curve parameter would crawl along the short
    // ones and rush along the long one.
    const std::vector<Vector3> points = {{0, 0, 0}, {20, 0, 0}, {220, 150, 0}, {240, 150, 0}};
    const CatmullRomPath path(points);
    ASSERT_EQ(path.SpanCount(), 3u);
    EXPECT_EQ(path.Resolution(), 10);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(path.Evaluate(path.WaypointFraction(i)), points[i]));
        if (i < path.SpanCount())
            EXPECT_EQ(path.SpanPoint(i, 0.0f), points[i]);  // exact at the start of its span
        else
            EXPECT_TRUE(Near(path.SpanPoint(i - 1, 1.0f), points[i]));
    }
    EXPECT_EQ(path.Evaluate(0.0f), points.front());
    EXPECT_EQ(path.Evaluate(1.0f), points.back());
    EXPECT_EQ(path.Evaluate(-1.0f), points.front());
    EXPECT_EQ(path.Evaluate(std::nanf("")), points.front());
    EXPECT_EQ(path.Evaluate(2.0f), points.back());
    // No curve through the points is shorter than the straight lines between them.
    EXPECT_GE(path.Length(), 20.0f + 250.0f + 20.0f);

    constexpr int kSamples = 2000;  // fine enough that chords measure the arc
    float shortest = HUGE_VALF;
    float longest = 0.0f;
    Vector3 previous = path.Evaluate(0.0f);
    for (int k = 1; k <= kSamples; ++k) {
        const Vector3 next = path.Evaluate(static_cast<float>(k) / kSamples);
        const float step = (next - previous).Magnitude();
        shortest = std::min(shortest, step);
        longest = std::max(longest, step);
        previous = next;
    }
    EXPECT_LT(longest / shortest, 1.01f);
}

TEST(CatmullRomPathTest, DegeneratePaths) {
    const CatmullRomPath empty({});
    EXPECT_EQ(empty.Evaluate(0.5f), (Vector3{}));
    EXPECT_EQ(empty.Length(), 0.0f);
    const CatmullRomPath single({{3, 4, 5}});
    EXPECT_EQ(single.Evaluate(0.5f), (Vector3{3, 4, 5}));
    EXPECT_EQ(single.WaypointFraction(0), 0.0f);
    // Repeated waypoints make spans of length 0, which the lookup must step over.
    const CatmullRomPath repeated({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}}, 0);
    EXPECT_EQ(repeated.Resolution(), 1);
    EXPECT_TRUE(Near(repeated.Evaluate(0.5f), {5, 0, 0}));
    EXPECT_EQ(repeated.Evaluate(1.0f), (Vector3{10, 0, 0}));
    const CatmullRomPath still({{1, 1, 1}, {1, 1, 1}});
    EXPECT_EQ(still.Evaluate(0.7f), (Vector3{1, 1, 1}));
}

}  // namespace
}  // namespace engine

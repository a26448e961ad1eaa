#include <optional>

#include <gtest/gtest.h>

#include "chapters/EpisodeScroll.h"
#include "chapters/EpisodeUnlockShow.h"

using namespace spotdiff;

namespace {

// The scroll to the newest level: its top edge comes to rest a row below the view's top
// edge, never past the list's end, and a list that would not move up stays.
TEST(EpisodeGeometryTest, TheNewestLevelScrollLiftsItsTopEdgeARowBelowTheViewsTop) {
    constexpr float kMargin = EpisodeScroll::kTopMargin;
    struct Case {
        const char* label;
        EpisodeScroll::Geometry geometry;
        std::optional<float> endY;
    };
    // A view from Y 1000 down to 200 (800 high) over a list of 3000 units.
    const Case cases[] = {
        {"far below the view", {1000.0f, 200.0f, -500.0f, 1.0f, 0.0f, 3000.0f}, 1500.0f - kMargin},
        {"already a row below the top",
         {1000.0f, 200.0f, 1000.0f - kMargin, 1.0f, 0.0f, 3000.0f},
         std::nullopt},
        {"near the top edge", {1000.0f, 200.0f, 950.0f, 1.0f, 0.0f, 3000.0f}, std::nullopt},
        {"the list's end comes first", {1000.0f, 200.0f, -5000.0f, 1.0f, 0.0f, 3000.0f}, 2200.0f},
        {"a list shorter than its view",
         {1000.0f, 200.0f, -500.0f, 1.0f, 0.0f, 600.0f},
         std::nullopt},
        {"scrolled already, lifted from there",
         {1000.0f, 200.0f, 0.0f, 1.0f, 300.0f, 3000.0f},
         300.0f + 1000.0f - kMargin},
        {"scrolled to its end already",
         {1000.0f, 200.0f, -500.0f, 1.0f, 2200.0f, 3000.0f},
         std::nullopt},
        {"two world units a list unit",
         {1000.0f, 200.0f, 0.0f, 2.0f, 0.0f, 3000.0f},
         500.0f - kMargin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<float> endY = EpisodeScroll::EndY(c.geometry);
        ASSERT_EQ(endY.has_value(), c.endY.has_value());
        if (endY) {
            EXPECT_FLOAT_EQ(*endY, *c.endY);
        }
    }
}

// The unlock scroll: the row's centre comes to rest below the view's top with two rows above
// it in sight, never above the list's top nor past its end.
TEST(EpisodeGeometryTest, TheUnlockScrollStopsAtTheListsTopAndEnd) {
    constexpr float kBelow = EpisodeUnlockShow::kRowCentreBelowTop;
    struct Case {
        const char* label;
        float rowY;
        float listHeight;
        std::optional<float> viewHeight;
        float target;
    };
    const Case cases[] = {
        {"a row far down", -1000.0f, 5000.0f, 800.0f, 1000.0f - kBelow},
        {"a row near the list's end", -4900.0f, 5000.0f, 800.0f, 4200.0f},
        {"no view known: no end to keep", -4900.0f, 5000.0f, std::nullopt, 4900.0f - kBelow},
        {"a row close to the top", -100.0f, 5000.0f, 800.0f, 0.0f},
        {"a list shorter than its view", -500.0f, 600.0f, 800.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FLOAT_EQ(EpisodeUnlockShow::ScrollTarget(c.rowY, c.listHeight, c.viewHeight),
                        c.target);
    }
}

}  // namespace

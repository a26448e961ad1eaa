/*
 * Runs ScreenFit::Fit over a table of window sizes and compares the orientation and viewport it
 * returns with exact pixel values; SCOPED_TRACE names the failing row.
 */
#include <vector>

#include <gtest/gtest.h>

#include "app/ScreenFit.h"

namespace desktop {

using namespace engine;

namespace {

TEST(ScreenFitTest, PhoneShapesFillTheWindowOthersAreLetterboxed) {
    struct Case {
        const char* name;
        int width;
        int height;
        bool portrait;
        Viewport viewport;
    };
    // Viewport sizes round to the nearest pixel and bar offsets round down. For 1024x768 the
    // height is 1024 * 640 / 1136 = 576.9, so 577, and (768 - 577) / 2 = 95.5 gives y = 95. At
    // 400x1200 the height stops at 400 * 21 / 9 = 933.3, so 933.
    const std::vector<Case> cases = {
        {"reference portrait", 640, 1136, true, {0, 0, 640, 1136}},
        {"reference landscape", 1136, 640, false, {0, 0, 1136, 640}},
        {"16:9 phone (a hair slimmer than the reference)", 1080, 1920, true, {0, 0, 1080, 1920}},
        {"19.5:9 phone", 1080, 2340, true, {0, 0, 1080, 2340}},
        {"19.5:9 phone on its side", 2340, 1080, false, {0, 0, 2340, 1080}},
        {"portrait window too fat: bars left and right", 800, 1136, true, {80, 0, 640, 1136}},
        {"4:3 landscape: bars top and bottom", 1024, 768, false, {0, 95, 1024, 577}},
        {"square counts as landscape", 900, 900, false, {0, 196, 900, 507}},
        {"slimmer than 9:21: bars at the ends", 400, 1200, true, {0, 133, 400, 933}},
        {"degenerate", 0, 0, false, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenFit::Result fit = ScreenFit::Fit(c.width, c.height);
        EXPECT_EQ(fit.portrait, c.portrait);
        EXPECT_EQ(fit.viewport.x, c.viewport.x);
        EXPECT_EQ(fit.viewport.y, c.viewport.y);
        EXPECT_EQ(fit.viewport.width, c.viewport.width);
        EXPECT_EQ(fit.viewport.height, c.viewport.height);
    }
}

}  // namespace
}  // namespace desktop

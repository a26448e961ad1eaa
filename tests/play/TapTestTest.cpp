/*
 * Checks two decisions about a tap by table: whether a release counts as a tap at all, and what
 * the name of the object it hit makes of it. Both functions take plain values, so no screen or
 * engine is set up.
 */
#include "play/TapTest.h"

#include <gtest/gtest.h>

using namespace spotdiff;

namespace {

TEST(TapTestTest, OnlyAnUndraggedReleaseWithTheGateOpenCounts) {
    struct Case {
        const char* what;
        TapTest::Release release;
        bool counts;
    };
    // The default release counts, so each refused row shows which field stops it. The night mode
    // lifts the limit on fingers but not the one on dragging.
    const Case cases[] = {
        {"plain tap", {}, true},
        {"input closed", {.canInput = false}, false},
        {"loading overlay", {.isShowLoading = true}, false},
        {"tutorial help", {.isHelpAvailable = true}, false},
        {"dragged", {.dragging = true}, false},
        {"two fingers", {.touchCount = 2}, false},
        {"two fingers in the night mode", {.isNightMode = true, .touchCount = 2}, true},
        {"dragged in the night mode", {.isNightMode = true, .dragging = true}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TapTest::CountsAsTap(c.release), c.counts) << c.what;
}

TEST(TapTestTest, OnlyPatchNamesWithAPositiveNumberAreDifferences) {
    struct Case {
        const char* name;
        TapTest::Outcome outcome;
    };
    // Apart from the photo, the rows fit a reading of the text between the first and second
    // underscore as one whole number: "1_3_e" gives 3 and is a patch, "1_3x_e" has a stray letter
    // and is ignored, and "Correct_1_3_e" gives 1. The last row is beyond a 32-bit integer.
    const Case cases[] = {
        {"img_photo", TapTest::Outcome::Miss},
        {"1_3_e", TapTest::Outcome::Patch},
        {"1_3_e.png", TapTest::Outcome::Patch},
        {"tag_12", TapTest::Outcome::Patch},
        {"1_0_e", TapTest::Outcome::Ignored},
        {"1_-2_e", TapTest::Outcome::Ignored},
        {"1_x_e", TapTest::Outcome::Ignored},
        {"1_3x_e", TapTest::Outcome::Ignored},
        // A mark of "1_3_e" passes too: marks must never take hits.
        {"Correct_1_3_e", TapTest::Outcome::Patch},
        {"imgChekGameplay_3", TapTest::Outcome::Patch},  // why panel icons must not take hits
        {"BtnPause", TapTest::Outcome::Ignored},
        {"", TapTest::Outcome::Ignored},
        {"1_99999999999_e", TapTest::Outcome::Ignored},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TapTest::Classify(c.name), c.outcome) << c.name;
}

}  // namespace

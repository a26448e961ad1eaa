/*
 * Checks that NamedPoints::Parse pulls names and x and y values out of layer text by scanning for
 * markers rather than by reading proper JSON. Names, xs and ys come back as parallel lists in text
 * order, one entry per name. The tests cover where a value ends, what unreadable or absent values
 * become, and a very long text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/NamedPoints.h"

using namespace spotdiff;

namespace {

TEST(NamedPointsTest, NamesAndPositionsComeInTextOrder) {
    // The brace after each name closes nothing, so this is not valid JSON, yet it must parse. A
    // name ends at that brace and loses its quotes; a quoted -7 and the exponent form 1e2 are read
    // as numbers.
    const std::string text = R"({"skins": [
        {"attachment": "1_3_e" }, "x": 12.5, "y": -40, "w": 3 },
        {"attachment": "2_1_h" }, "x": "-7", "y": 1e2, "w": 1 } ]})";
    const NamedPoints::Points points = NamedPoints::Parse(text);
    EXPECT_EQ(points.names, (std::vector<std::string>{"1_3_e", "2_1_h"}));
    EXPECT_EQ(points.xs, (std::vector<float>{12.5f, -7.0f}));
    EXPECT_EQ(points.ys, (std::vector<float>{-40.0f, 100.0f}));
    EXPECT_EQ(points.missingX, 0);
    EXPECT_EQ(points.missingY, 0);
}

TEST(NamedPointsTest, ValuesEndAtTheNextCommaOrLetterAndNonNumbersReadAsZero) {
    struct Case {
        std::string text;
        float x;
        float y;
    };
    // Letters are matched to names by their order, not by their position. In the third text the
    // leading x is taken for point a, its value is the text up to the next x, and that reads as 0;
    // the 9 is never used.
    const std::vector<Case> cases = {
        // The value stops at the next "x" before any ",".
        {"attachment: a } x 3 x y 4", 3.0f, 4.0f},
        {"attachment: a } x: wide, y: 5", 0.0f, 5.0f},
        // The first "x" of the text counts, wherever it stands.
        {"xattachment: a } x 9, y 2", 0.0f, 2.0f},
        {"attachment: a } x:\"1,5\", y: \"2\"", 1.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const NamedPoints::Points points = NamedPoints::Parse(c.text);
        ASSERT_EQ(points.names, std::vector<std::string>{"a"});
        EXPECT_EQ(points.xs, std::vector<float>{c.x});
        EXPECT_EQ(points.ys, std::vector<float>{c.y});
    }
}

TEST(NamedPointsTest, MissingLettersGiveZeroAndAreCounted) {
    // Points b and c have neither letter, so each adds one to both counters and gets zeros that
    // keep the lists equally long. The name c is read to the end of the text, without a closing
    // brace.
    const NamedPoints::Points points =
        NamedPoints::Parse("attachment: a } x 1, y 2, attachment: b } attachment: c");
    EXPECT_EQ(points.names, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(points.xs, (std::vector<float>{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(points.ys, (std::vector<float>{2.0f, 0.0f, 0.0f}));
    EXPECT_EQ(points.missingX, 2);
    EXPECT_EQ(points.missingY, 2);

    EXPECT_TRUE(NamedPoints::Parse("no points here, x 1 y 2").names.empty());
}

// A layer document with very many points reads every one of them in order; the letters and
// commas of one entry never shift the values of the next.
TEST(NamedPointsTest, ManyPointsAreReadInOrder) {
    constexpr int kCount = 64000;
    std::string text = "{\"skins\": [";
    for (int i = 0; i < kCount; ++i)
        text += "{\"attachment\": \"p" + std::to_string(i) + "\" }, \"x\": " + std::to_string(i) +
                ", \"y\": " + std::to_string(-i) + ", \"w\": 1 },";
    const NamedPoints::Points points = NamedPoints::Parse(text);
    // Stops before the indexing below could run past a list that is too short.
    ASSERT_EQ(points.names.size(), static_cast<std::size_t>(kCount));
    // Samples both ends and the middle; a value shifted by one entry would show at the later
    // indices. These whole numbers are exact as float, so plain equality works.
    for (const int i : {0, 1, 999, kCount / 2, kCount - 1}) {
        const auto at = static_cast<std::size_t>(i);
        EXPECT_EQ(points.names[at], "p" + std::to_string(i));
        EXPECT_EQ(points.xs[at], static_cast<float>(i));
        EXPECT_EQ(points.ys[at], static_cast<float>(-i));
    }
    EXPECT_EQ(points.missingX, 0);
    EXPECT_EQ(points.missingY, 0);
}

}  // namespace

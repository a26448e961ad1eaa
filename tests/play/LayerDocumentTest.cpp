/*
 * Pins down how a level's layer document is read and how its layers become placed patches. Parsing
 * turns text into layers or refuses it with a reason; other helpers split picture names, look up
 * the layer for a patch and turn a rect into a centre on a 640 x 480 canvas. The tests are tables
 * of inputs and exact results, since small differences in rounding or order would move a patch or
 * pick another layer.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "play/LevelLayers.h"
#include "play/QJVData.h"

using namespace spotdiff;

namespace {

// Only the name and rect are filled in; the remaining fields keep their defaults, as the tests
// that use this do not look at them.
QJVData::Layer LayerWith(std::vector<std::int32_t> rect, std::string name = "layer") {
    QJVData::Layer layer;
    layer.name = std::move(name);
    layer.rect = std::move(rect);
    return layer;
}

// The expected rule is x = (r0 + r2) / 2 - 320 and y = 240 - (r1 + r3) / 2 with whole-number
// division. For {639, 479, 640, 480} that gives 1279 / 2 = 639, so x is 319, and 959 / 2 = 479, so
// y is -239.
TEST(LayerDocumentTest, PatchCentresDivideBeforeSubtractingAndTruncateTowardZero) {
    struct Case {
        std::vector<std::int32_t> rect;
        float x;
        float y;
    };
    const std::vector<Case> cases = {
        {{100, 50, 141, 90}, -200.0f, 170.0f},  // 241 / 2 = 120, 140 / 2 = 70
        {{0, 0, 640, 480}, 0.0f, 0.0f},
        {{-3, 0, 0, 0}, -321.0f, 240.0f},  // -3 / 2 = -1, not -2
        {{0, -3, 0, 0}, -320.0f, 241.0f},
        {{639, 479, 640, 480}, 319.0f, -239.0f},
        // An odd sum is halved before it is taken from 240 (or 320 taken from it): halving
        // the difference instead would round the other way.
        {{0, 0, 0, 1}, -320.0f, 240.0f},
        {{0, 0, 1, 0}, -320.0f, 240.0f},
        {{0, 1, 0, 2}, -320.0f, 239.0f},
        // Extra numbers after the fourth are not read.
        {{100, 50, 141, 90, 7, 7}, -200.0f, 170.0f},
        // Sums beyond 32 bits still give the rule's result instead of wrapping.
        {{2147483647, 2147483647, 2147483647, 2147483647}, 2147483327.0f, -2147483407.0f},
    };
    for (const Case& c : cases) {
        const auto centre = LevelLayers::PatchCentre(LayerWith(c.rect));
        ASSERT_TRUE(centre) << ::testing::PrintToString(c.rect);
        // Exact equality is meant. Near 2^31 a float can only step by 128, so the largest case
        // compares rounded values: the literal 2147483327 is held as 2147483264, and the centre
        // has to round to the same number.
        EXPECT_EQ(centre->x, c.x) << ::testing::PrintToString(c.rect);
        EXPECT_EQ(centre->y, c.y) << ::testing::PrintToString(c.rect);
    }
    // Fewer than four numbers give no centre at all, rather than one with the missing values taken
    // as zero.
    for (const auto& shortRect : std::vector<std::vector<std::int32_t>>{{}, {1}, {1, 2, 3}})
        EXPECT_FALSE(LevelLayers::PatchCentre(LayerWith(shortRect)))
            << "a rect of " << shortRect.size() << " numbers cannot be placed";
}

// The id is kept as text, so "x" is as good as "12". A file extension is cut from the variant, and
// a fourth field is ignored.
TEST(LayerDocumentTest, PictureNamesGiveIdAndVariantOrNothing) {
    struct Case {
        const char* name;
        bool background;
        std::optional<LevelLayers::PatchName> patch;
    };
    const std::vector<Case> cases = {
        {"4_12_m", false, LevelLayers::PatchName{"12", "m"}},
        {"4_12_m.png", false, LevelLayers::PatchName{"12", "m"}},
        {"4_3_h_extra", false, LevelLayers::PatchName{"3", "h"}},
        {"4_x_e", false, LevelLayers::PatchName{"x", "e"}},
        {"4_12", false, std::nullopt},  // two fields: ignored
        {"12", false, std::nullopt},
        {"bg", true, std::nullopt},
        {"level_bg", true, std::nullopt},
        {"4_bg_e", true, std::nullopt},  // a background even with three fields
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelLayers::IsBackground(c.name), c.background) << c.name;
        const auto patch = LevelLayers::ParsePatchName(c.name);
        // Fatal on purpose: once both sides agree on having a value, the expected patch can be
        // dereferenced below.
        ASSERT_EQ(patch.has_value(), c.patch.has_value()) << c.name;
        if (patch) {
            EXPECT_EQ(patch->idText, c.patch->idText) << c.name;
            EXPECT_EQ(patch->variant, c.patch->variant) << c.name;
        }
    }
}

TEST(LayerDocumentTest, TheFirstLayerWhoseNameHoldsThePatchNameWins) {
    QJVData::RootObject document;
    document.layers = {LayerWith({0, 0, 2, 2}, "11_3_e"), LayerWith({0, 0, 4, 4}, "1_3_e"),
                       LayerWith({0, 0, 6, 6}, "1_3_H.png"),
                       LayerWith({0, 0, 8, 8}, "Layer 1_7_m")};
    struct Case {
        const char* patch;
        int layer;  // index into the document, -1 for none
    };
    const std::vector<Case> cases = {
        {"1_3_e", 0},      // substring test: "11_3_e" holds "1_3_e" and comes first
        {"1_3_h.png", 2},  // upper-case test with ".PNG" written ".png"
        {"1_7_m", 3},     {"1_3_m", -1}, {"1_9_e", -1},
    };
    for (const Case& c : cases) {
        const QJVData::Layer* layer = LevelLayers::FindLayer(document, c.patch);
        if (c.layer < 0) {
            EXPECT_EQ(layer, nullptr) << c.patch;
        } else {
            // Compares addresses, not contents: the lookup returns a pointer into the document, so
            // the result is usable only while the document lives and its layer list is unchanged.
            EXPECT_EQ(layer, &document.layers[static_cast<std::size_t>(c.layer)]) << c.patch;
        }
    }
}

// The list mixes broken text with valid JSON whose top level is not an object, such as [1, 2] or
// 42; both kinds must be refused with a message.
TEST(LayerDocumentTest, UnreadableDocumentsAreRefusedWithAReason) {
    for (const char* text : {"", "{\"layers\": [", "not json", "[1, 2]", "\"text\"", "42"}) {
        std::string error;
        EXPECT_FALSE(QJVData::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(LayerDocumentTest, ReadableDocumentsKeepOrderAndDropValuesOfTheWrongType) {
    const auto document = QJVData::Parse(R"({
        "documentSize": {"x": 1280, "y": 960},
        "unknown": true,
        "layers": [
            {"name": "1_1_e", "rect": [100, 50, 141, 90], "parentIndex": 2},
            7,
            {"name": 5, "rect": [1, 2, 3, 4]},
            {"name": "1_2_e", "rect": [1, 2, "3", 4]},
            {"name": "1_3_e", "rect": [1, 2, 3.5, 4]},
            {"name": "1_4_e", "rect": [1, 2, 3, 4294967296]},
            {"name": "1_5_e"}
        ]})");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->documentSize.x, 1280);
    EXPECT_EQ(document->documentSize.y, 960);
    // Seven entries go in and the bare 7 is dropped, so later ones move up by one. The check is
    // fatal because the lines below index up to 5.
    ASSERT_EQ(document->layers.size(), 6u) << "only the entry that is not an object is dropped";
    EXPECT_EQ(document->layers[0].name, "1_1_e");
    EXPECT_EQ(document->layers[0].rect, (std::vector<std::int32_t>{100, 50, 141, 90}));
    EXPECT_EQ(document->layers[0].parentIndex, 2);
    // A name of the wrong type becomes empty, yet the layer stays and keeps its valid rect.
    EXPECT_EQ(document->layers[1].name, "");
    EXPECT_EQ(document->layers[1].rect.size(), 4u);
    // One bad number empties the whole rect: a string, a fraction, and 4294967296, which does not
    // fit in 32 bits. The last of these layers has no rect at all and ends up the same.
    for (std::size_t i = 2; i < 6; ++i)
        EXPECT_TRUE(document->layers[i].rect.empty()) << document->layers[i].name;

    // The stated canvas size never moves a patch: the canvas is always 640 x 480.
    const auto centre = LevelLayers::PatchCentre(document->layers[0]);
    ASSERT_TRUE(centre);
    // If the stated 1280 x 960 were used, the centre would be 120 - 640 = -520 and 480 - 70 = 410
    // instead.
    EXPECT_EQ(centre->x, -200.0f);
    EXPECT_EQ(centre->y, 170.0f);
}

// The whole text must be the number. Leading blanks and trailing letters are refused rather than
// skipped, and a value too large for an int gives nothing instead of a clamped or wrapped result.
TEST(LayerDocumentTest, IntegersAreWholeDecimalNumbersOnly) {
    const std::vector<std::pair<const char*, std::optional<int>>> cases = {
        {"12", 12},
        {"-3", -3},
        {"0", 0},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"12a", std::nullopt},
        {" 1", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(LevelLayers::ParseInt(text), value) << '"' << text << '"';
}

}  // namespace

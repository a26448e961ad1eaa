/*
 * Checks how a canvas scaler turns the screen size into a canvas scale and rect. The fixture holds
 * one canvas with a scaler and a child stretched over it; the tests change the screen size or
 * scaler settings and read the rect straight away, without an engine step. A table covers the
 * blended scale, and the other tests cover the modes, refused input and scalers loaded from a
 * layout.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"
#include "engine/TreeSerializer.h"
#include "engine/UiComponents.h"

namespace engine {
namespace {

class CanvasScalerTest : public ::testing::Test {
  protected:
    CanvasScalerTest() {
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        scaler = canvas->AddComponent<CanvasScaler>();
        fill = GameObject::Create("Fill", canvas);
        // Anchors from 0 to 1 with no size delta make this rect equal to its parent's, so its
        // world corners show the area the canvas covers.
        fill->rect().SetAnchorMin({0, 0});
        fill->rect().SetAnchorMax({1, 1});
        fill->rect().SetSizeDelta({0, 0});
    }

    Engine engine;
    ObjectWorld world{engine};
    GameObject* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
    GameObject* fill = nullptr;
};

// Expected values computed independently from the logarithmic blend; the power-of-two rows
// pin the formula (an arithmetic blend gives 1.3 and 1.7 where these give 1.231 and 1.625).
TEST_F(CanvasScalerTest, ScaleAndCanvasSizeForScreensAndMatches) {
    struct Case {
        int width, height;
        Vector2 reference;
        float match;
        float scale;
        // Screen size divided by scale, such as 1280 / 1.231144 = 1039.683.
        Vector2 canvasSize;
    };
    // For 1280x1136 against 640x1136 the width ratio is 2 and the height ratio 1. A match of 0.7
    // weights their base-2 logarithms 1 and 0 by 0.3 and 0.7, giving 2^0.3 = 1.2311. Match 0
    // follows the width alone and match 1 the height alone.
    const std::vector<Case> cases = {
        {640, 1136, {640, 1136}, 0.0f, 1.0f, {640, 1136}},
        {640, 1136, {640, 1136}, 1.0f, 1.0f, {640, 1136}},
        {1280, 2272, {640, 1136}, 0.7f, 2.0f, {640, 1136}},
        {1280, 1136, {640, 1136}, 0.0f, 2.0f, {640, 568}},
        {1280, 1136, {640, 1136}, 0.7f, 1.231144f, {1039.683f, 922.719f}},
        {1280, 1136, {640, 1136}, 1.0f, 1.0f, {1280, 1136}},
        {640, 2272, {640, 1136}, 0.7f, 1.624505f, {393.966f, 1398.580f}},
        {640, 2272, {640, 1136}, 1.0f, 2.0f, {320, 1136}},
        {1536, 2048, {640, 1136}, 0.0f, 2.4f, {640, 853.333f}},
        {1536, 2048, {640, 1136}, 0.7f, 1.964398f, {781.919f, 1042.559f}},
        {1536, 2048, {640, 1136}, 1.0f, 1.802817f, {852, 1136}},
        {750, 1334, {640, 1136}, 0.7f, 1.173569f, {639.076f, 1136.703f}},
        {2272, 640, {1136, 640}, 0.7f, 1.231144f, {1845.437f, 519.842f}},
        {1920, 1080, {1136, 640}, 0.0f, 1.690141f, {1136, 639}},
        {1920, 1080, {1136, 640}, 1.0f, 1.6875f, {1137.778f, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " ref " << c.reference.x
                                          << "x" << c.reference.y << " match " << c.match);
        // One scaler serves every row, so screen, reference and match are all set again or a value
        // from the previous row would remain.
        world.SetScreenSize(c.width, c.height);
        ASSERT_TRUE(scaler->SetReferenceResolution(c.reference));
        scaler->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler->CurrentScale(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas->rect().Width(), c.canvasSize.x, 0.01f);
        EXPECT_NEAR(canvas->rect().Height(), c.canvasSize.y, 0.01f);
        // Whatever the scale, a stretched child covers the whole screen.
        const auto corners = fill->rect().WorldCorners();
        EXPECT_NEAR(corners[0].x, 0.0f, 0.01f);
        EXPECT_NEAR(corners[0].y, 0.0f, 0.01f);
        EXPECT_NEAR(corners[2].x, static_cast<float>(c.width), 0.05f);
        EXPECT_NEAR(corners[2].y, static_cast<float>(c.height), 0.05f);
    }
}

TEST_F(CanvasScalerTest, ModesAndWhatCountsAsNoScaler) {
    world.SetScreenSize(1280, 2272);
    // No reference has been set here: the scaler's defaults give a scale of 2 on this screen.
    EXPECT_FLOAT_EQ(canvas->rect().Width(), 640.0f);

    scaler->SetScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    ASSERT_TRUE(scaler->SetScaleFactor(4.0f));
    // A constant factor ignores the reference: 1280 / 4 = 320.
    EXPECT_FLOAT_EQ(canvas->rect().Width(), 320.0f);

    // A disabled scaler, or none, leaves the canvas at screen pixels.
    scaler->SetEnabled(false);
    EXPECT_FLOAT_EQ(canvas->rect().Width(), 1280.0f);
    // Enabling it brings back the factor of 4, which the nested canvas reads below.
    scaler->SetEnabled(true);

    // A nested canvas does not take over a rect, and reads the root's scale.
    GameObject* inner = GameObject::Create("Inner", canvas);
    Canvas* nested = inner->AddComponent<Canvas>();
    inner->rect().SetSizeDelta({10, 20});
    EXPECT_FLOAT_EQ(inner->rect().Width(), 10.0f);
    EXPECT_FLOAT_EQ(nested->ScaleFactor(), 4.0f);

    // Degenerate input is refused, never stored.
    EXPECT_FALSE(scaler->SetReferenceResolution({0, 1136}));
    EXPECT_FALSE(scaler->SetScaleFactor(-1.0f));
    EXPECT_FLOAT_EQ(scaler->ScaleFactor(), 4.0f);
    // A screen without area yields 1, a scale that can still be divided by.
    EXPECT_FLOAT_EQ(CanvasScaler::ScaleWithScreenSize({0, 0}, {640, 1136}, 0.5f), 1.0f);
}

TEST_F(CanvasScalerTest, LayoutKeysAreCheckedAndTheScaleFollowsTheScreen) {
    // Registered before the build, which looks component types up by the names in the layout.
    RegisterUiComponents(world.Components());
    const auto tree = nlohmann::json::parse(R"({
        "name": "Root",
        "components": [{"type": "Canvas", "sortingOrder": 3},
                       {"type": "CanvasScaler", "referenceResolution": [1136, 640],
                        "matchWidthOrHeight": 1}]})");
    LoadContext ctx;
    GameObject* root = TreeSerializer::Build(world, tree, nullptr, ctx);
    ASSERT_NE(root, nullptr) << ctx.Describe();
    // Height is matched: 1280 / 640 gives a scale of 2 and a canvas height of 640.
    world.SetScreenSize(2272, 1280);
    EXPECT_FLOAT_EQ(root->rect().Height(), 640.0f);
    world.SetScreenSize(1136, 1280);  // turned: height still matched
    EXPECT_FLOAT_EQ(root->rect().Height(), 640.0f);
    // The scale stays 2, so only the width shrinks: 1136 / 2 = 568.
    EXPECT_FLOAT_EQ(root->rect().Width(), 568.0f);

    const auto bad = nlohmann::json::parse(R"({
        "name": "Bad",
        "components": [{"type": "CanvasScaler", "referenceResolution": [0, 640],
                        "matchWidthOrHeight": 1.5, "uiScaleMode": "stretch"}]})");
    LoadContext badCtx;
    EXPECT_EQ(TreeSerializer::Build(world, bad, nullptr, badCtx), nullptr);
    // Zero width, a match above 1 and an unknown mode are reported together, so loading a
    // component does not stop at its first bad key.
    EXPECT_EQ(badCtx.ErrorCount(), 3u) << badCtx.Describe();
}

}  // namespace
}  // namespace engine

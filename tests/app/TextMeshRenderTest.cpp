/*
 * Draws a TextMesh into an offscreen target and reads the pixels back, to check that the ink on
 * screen agrees with the box and width the mesh reports. Each test sets up the mesh or its object,
 * calls Frame() on the target and only then calls FindInk, so that the pixels read belong to the
 * state just set. The search window is centred on the object's pivot and larger than the text, so
 * that ink outside the measured box is found too.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OffscreenFixture.h"
#include "app/Renderer.h"
#include "engine/GameObject.h"
#include "engine/TextMesh.h"

using namespace spotdiff;

namespace desktop {

using namespace engine;

namespace {

using TextMeshRenderTest = test::HostWithCanvasTest;

// The box around the bright pixels in a world-space window; empty when there are none.
struct Ink {
    int count = 0;
    // The limits start inside out, so the first bright pixel replaces all four. While count is 0
    // they stay that way and maxX - minX is hugely negative, so the count has to be checked before
    // the box means anything.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

Ink FindInk(const test::OffscreenTarget& target, Rect window) {
    Ink ink;
    for (int y = static_cast<int>(window.y); y < static_cast<int>(window.Max().y); ++y) {
        for (int x = static_cast<int>(window.x); x < static_cast<int>(window.Max().x); ++x) {
            const Color32 p =
                target.AtWorld({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // A pixel is ink when its channels add up to at least 400. White gives 765 and is
            // counted; a half-covered white edge over black gives about 383 and is not, so the box
            // can be slightly tighter than the glyphs.
            if (p.r + p.g + p.b < 400)
                continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, static_cast<float>(x));
            ink.minY = std::min(ink.minY, static_cast<float>(y));
            // The upper limits are the far side of the pixel: a single bright pixel at x = 5 gives
            // minX 5 and maxX 6, a width of 1 rather than 0.
            ink.maxX = std::max(ink.maxX, static_cast<float>(x + 1));
            ink.maxY = std::max(ink.maxY, static_cast<float>(y + 1));
        }
    }
    return ink;
}

TEST_F(TextMeshRenderTest, DrawsInsideTheBoundsItMeasuresForEveryAnchorAndTurn) {
    struct Case {
        const char* what;
        Alignment anchor;
        float angle;
    };
    const std::vector<Case> cases{
        {"centred", Alignment::MiddleCenter, 0},
        {"hanging from its top-left corner", Alignment::UpperLeft, 0},
        {"standing on its bottom-right corner", Alignment::LowerRight, 0},
        {"turned a quarter", Alignment::MiddleCenter, 90},
    };
    GameObject* object = GameObject::Create("Sign", canvas_);
    object->rect().SetAnchoredPosition({0, 100});
    auto* mesh = object->AddComponent<TextMesh>();
    mesh->SetText("HELLO\nWORLD");
    mesh->SetFontSize(40);
    test::OffscreenTarget target(*host_, 640, 1136);
    const Vector2 pivot = object->rect().Position().XY();

    for (const Case& c : cases) {
        mesh->SetAnchor(c.anchor);
        object->rect().SetLocalEulerAngles({0, 0, c.angle});
        target.Frame();
        const Rect bounds = mesh->Bounds();
        ASSERT_GT(bounds.width, 40.0f) << c.what;
        const Ink ink = FindInk(target, {pivot.x - 300, pivot.y - 300, 600, 600});
        EXPECT_GT(ink.count, 200) << c.what;
        // Nothing beyond the measured box (two pixels for rounding), and most of it used.
        EXPECT_GE(ink.minX, bounds.x - 2) << c.what;
        EXPECT_LE(ink.maxX, bounds.Max().x + 2) << c.what;
        EXPECT_GE(ink.minY, bounds.y - 2) << c.what;
        EXPECT_LE(ink.maxY, bounds.Max().y + 2) << c.what;
        EXPECT_GT(ink.maxX - ink.minX, bounds.width * 0.7f) << c.what;
        EXPECT_GT(ink.maxY - ink.minY, bounds.height * 0.6f) << c.what;
    }
    // The statistics cover the latest frame alone, so four drawn frames still report one text.
    EXPECT_EQ(target.GetRenderer().LastFrame().texts, 1);

    // Disabled or hidden, it is not drawn.
    mesh->SetEnabled(false);
    target.Frame();
    EXPECT_EQ(FindInk(target, {pivot.x - 300, pivot.y - 300, 600, 600}).count, 0);
    EXPECT_EQ(target.GetRenderer().LastFrame().texts, 0);
    mesh->SetEnabled(true);
    // The component is enabled again first, so the inactive object is the only reason left for the
    // text to be skipped.
    object->SetActive(false);
    target.Frame();
    EXPECT_EQ(target.GetRenderer().LastFrame().texts, 0);
}

TEST_F(TextMeshRenderTest, ColourAndCharacterSizeApply) {
    GameObject* object = GameObject::Create("Sign", canvas_);
    auto* mesh = object->AddComponent<TextMesh>();
    mesh->SetText("WWWW");
    mesh->SetFontSize(80);
    mesh->SetAnchor(Alignment::MiddleCenter);
    test::OffscreenTarget target(*host_, 640, 1136);
    const Vector2 pivot = object->rect().Position().XY();
    const Rect window{pivot.x - 320, pivot.y - 200, 640, 400};

    target.Frame();
    const Ink full = FindInk(target, window);
    mesh->SetCharacterSize(0.5f);
    target.Frame();
    const Ink half = FindInk(target, window);
    ASSERT_GT(full.count, 0);
    // Halving the character size must halve the ink: a text 200 wide becomes 100 wide, give or
    // take 4 for edge pixels.
    EXPECT_NEAR(half.maxX - half.minX, (full.maxX - full.minX) / 2, 4.0f);
    EXPECT_NEAR(mesh->RenderedWidth(), (full.maxX - full.minX) / 2, 6.0f);

    mesh->SetColor({1, 1, 1, 0});  // fully transparent: skipped
    target.Frame();
    EXPECT_EQ(FindInk(target, window).count, 0);
}

}  // namespace
}  // namespace desktop

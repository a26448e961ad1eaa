/*
 * Pins down the arithmetic that turns anchors, pivot, size and offsets into rectangles and world
 * positions, along with the quaternion and matrix maths behind it. The fixture sets an 800 by 600
 * screen and a root panel filling it; tests hang children on that panel, change values through
 * setters and read derived results back without any explicit layout call. Expected numbers are
 * worked out by hand, mostly from the panel's centre at (400, 300). Comparisons allow a small
 * tolerance, except where a stored value must survive untouched or two computation paths must
 * agree exactly.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"

namespace engine {
namespace {

// An absolute limit, wide enough for float rounding at coordinates in the hundreds, where
// neighbouring floats lie up to about 0.00006 apart.
constexpr float kTolerance = 1e-3f;

::testing::AssertionResult Near(Vector3 actual, Vector3 expected) {
    // A NaN in either vector makes its comparison false, so it counts as a mismatch instead of
    // slipping through.
    if (std::abs(actual.x - expected.x) < kTolerance &&
        std::abs(actual.y - expected.y) < kTolerance &&
        std::abs(actual.z - expected.z) < kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult Near(Vector2 actual, Vector2 expected) {
    return Near(Vector3::From(actual), Vector3::From(expected));
}

::testing::AssertionResult Near(const Rect& actual, const Rect& expected) {
    // Comparing corner and size separately keeps an error in one from being balanced by the other,
    // as a comparison of far corners alone would allow.
    if (Near(actual.Min(), expected.Min()) && Near(actual.Size(), expected.Size()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rect (" << actual.x << ", " << actual.y << ", " << actual.width << ", "
           << actual.height << ") != (" << expected.x << ", " << expected.y << ", "
           << expected.width << ", " << expected.height << ")";
}

// Takes over a root's rect the way a scaled canvas does.
struct RootArea : Component {
    Rect area;
    float scale = 1.0f;
    // Returning true hands the root's rect over to these values. The area is in screen units; the
    // scale divides it to give the root's own size.
    bool ProvidesRootRect(Rect& screenArea, float& s) const override {
        screenArea = area;
        s = scale;
        return true;
    }
};

class RectTransformTest : public ::testing::Test {
  protected:
    RectTransformTest() {
        // Members are constructed before this body runs, so the world already exists when the
        // panel is created.
        world.SetScreenSize(800, 600);
        // A full-screen root: its rect is (-400, -300, 800, 600) around the screen centre.
        panel = GameObject::Create("Panel");
        panel->rect().SetAnchorMin({0, 0});
        panel->rect().SetAnchorMax({1, 1});
        panel->rect().SetSizeDelta({0, 0});
    }

    // Declared before world, which holds on to it by constructor argument; members are destroyed
    // in reverse, so the world goes first.
    Engine engine;
    ObjectWorld world{engine};
    GameObject* panel = nullptr;
};

TEST_F(RectTransformTest, LayoutFromAnchorsPivotSizeAndOffsets) {
    // Three frames of reference meet here: rect is relative to the child's own pivot,
    // localPosition to the parent's pivot, and each offset to its matching anchor corner.
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        std::optional<std::pair<Vector2, Vector2>> offsets;  // applied after the rest
        Rect rect;
        Vector2 localPosition;
        Vector2 offsetMin, offsetMax;
    };
    // For the margin case, the anchors span 800 x 600, so the size is 800 - 20 = 780 by 600 - 40 =
    // 560 and the rect starts at -0.5 times that, (-390, -280). The lower offset is anchored -
    // pivot * sizeDelta = (10, 20), and the upper one is anchored + (1 - pivot) * sizeDelta =
    // (-10, -20).
    const std::vector<Case> cases = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0, 0},
         std::nullopt,
         {-50, -25, 100, 50},
         {0, 0},
         {-50, -25},
         {50, 25}},
        {"centred and moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {10, 20},
         std::nullopt,
         {-50, -25, 100, 50},
         {10, 20},
         {-40, -5},
         {60, 45}},
        {"bottom-left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 50},
         {5, 5},
         std::nullopt,
         {0, 0, 100, 50},
         {-395, -295},
         {5, 5},
         {105, 55}},
        {"top-right corner, pivot at its own top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {50, 50},
         {-10, -10},
         std::nullopt,
         {-50, -50, 50, 50},
         {390, 290},
         {-60, -60},
         {-10, -10}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-20, -40},
         {0, 0},
         std::nullopt,
         {-390, -280, 780, 560},
         {0, 0},
         {10, 20},
         {-10, -20}},
        {"top bar stretched across",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 100},
         {0, -10},
         std::nullopt,
         {-400, -100, 800, 100},
         {0, 290},
         {0, -110},
         {0, -10}},
        {"offsets set on a stretched rect move one corner each",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         std::pair{Vector2{10, 20}, Vector2{-30, -5}},
         {-380, -287.5f, 760, 575},
         {-10, 7.5f},
         {10, 20},
         {-30, -5}},
        {"offsets with an off-centre pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {100, 100},
         {0, 0},
         std::pair{Vector2{-50, -50}, Vector2{50, 50}},
         {0, -100, 100, 100},
         {-50, 50},
         {-50, -50},
         {50, 50}},
    };
    for (const Case& tc : cases) {
        GameObject* child = GameObject::Create(tc.name, panel);
        RectTransform& r = child->rect();
        r.SetAnchorMin(tc.anchorMin);
        r.SetAnchorMax(tc.anchorMax);
        r.SetPivot(tc.pivot);
        r.SetSizeDelta(tc.sizeDelta);
        r.SetAnchoredPosition(tc.anchored);
        // Offsets rewrite both sizeDelta and anchoredPosition, so they must come after those
        // setters or be overwritten. With offsets (10, 20) and (-30, -5) on the stretched rect,
        // sizeDelta becomes (-40, -25) and anchoredPosition (10, 20) + 0.5 * (-40, -25) = (-10,
        // 7.5).
        if (tc.offsets) {
            r.SetOffsetMin(tc.offsets->first);
            r.SetOffsetMax(tc.offsets->second);
        }
        EXPECT_TRUE(Near(r.Rect(), tc.rect)) << tc.name;
        EXPECT_TRUE(Near(r.LocalPosition().XY(), tc.localPosition)) << tc.name;
        EXPECT_TRUE(Near(r.OffsetMin(), tc.offsetMin)) << tc.name;
        EXPECT_TRUE(Near(r.OffsetMax(), tc.offsetMax)) << tc.name;
        EXPECT_FLOAT_EQ(r.Width(), tc.rect.width) << tc.name;

        // Writing the local position back lands on the same anchored position.
        const Vector2 anchored = r.AnchoredPosition();
        // The setter has to subtract the anchor reference that the getter added: for the top bar,
        // y = 290 less the top edge at 300 gives -10 again.
        r.SetLocalPosition(r.LocalPosition());
        EXPECT_TRUE(Near(r.AnchoredPosition(), anchored)) << tc.name;
    }
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAccountsForTheAnchorSpan) {
    GameObject* child = GameObject::Create("c", panel);
    child->rect().SetAnchorMin({0, 0});
    child->rect().SetAnchorMax({0.5f, 1});
    // The requested size is the final one, so the span is taken off: half of 800 is 400, and 300 -
    // 400 = -100; vertically, 200 - 600 = -400.
    child->rect().SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    child->rect().SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 200);
    EXPECT_FLOAT_EQ(child->rect().Width(), 300);
    EXPECT_FLOAT_EQ(child->rect().Height(), 200);
    EXPECT_TRUE(Near(child->rect().SizeDelta(), {-100, -400}));
}

TEST_F(RectTransformTest, RootLaysOutInTheScreenAndFollowsItsSize) {
    EXPECT_TRUE(Near(panel->rect().Position(), {400, 300, 0}));
    EXPECT_TRUE(Near(panel->rect().Rect(), {-400, -300, 800, 600}));
    // No setter on the panel follows, so its position and width must be derived from the new
    // screen size and not from values remembered at creation.
    world.SetScreenSize(1000, 500);
    EXPECT_TRUE(Near(panel->rect().Position(), {500, 250, 0}));
    EXPECT_FLOAT_EQ(panel->rect().Width(), 1000);
}

TEST_F(RectTransformTest, WorldAndLocalConversionsWithScaleAndRotation) {
    panel->rect().SetLocalScale({2, 2, 1});
    panel->rect().SetLocalEulerAngles({0, 0, 90});
    GameObject* child = GameObject::Create("c", panel);
    child->rect().SetAnchoredPosition({10, 0});

    struct Case {
        const char* name;
        Vector3 local;  // in the child's space
        Vector3 world;
    };
    // The child's pivot is 10 units right of the panel's centre; the panel doubles and turns
    // a quarter counter-clockwise, so +x in the child points up on screen.
    const std::vector<Case> cases = {
        {"pivot", {0, 0, 0}, {400, 320, 0}},
        {"right", {5, 0, 0}, {400, 330, 0}},
        {"up", {0, 5, 0}, {390, 320, 0}},
        {"depth", {0, 0, 3}, {400, 320, 3}},
    };
    const RectTransform& r = child->rect();
    for (const Case& tc : cases) {
        // Points and matrices are checked in both directions, so a shortcut in one path can't
        // drift from the others unnoticed.
        EXPECT_TRUE(Near(r.TransformPoint(tc.local), tc.world)) << tc.name;
        EXPECT_TRUE(Near(r.InverseTransformPoint(tc.world), tc.local)) << tc.name;
        EXPECT_TRUE(Near(r.LocalToWorldMatrix().MultiplyPoint(tc.local), tc.world)) << tc.name;
        EXPECT_TRUE(Near(r.WorldToLocalMatrix().MultiplyPoint(tc.world), tc.local)) << tc.name;
    }
    EXPECT_TRUE(Near(r.Position(), {400, 320, 0}));
    // The child's own scale is untouched; the factor 2 comes from the panel.
    EXPECT_TRUE(Near(r.LossyScale(), {2, 2, 1}));

    // The target lies (-100, 0) from the panel's centre. Undoing the quarter turn gives (0, 100),
    // and halving for the scale gives the anchored (0, 50).
    child->rect().SetPosition({300, 300, 0});
    EXPECT_TRUE(Near(child->rect().Position(), {300, 300, 0}));
    EXPECT_TRUE(Near(child->rect().AnchoredPosition3D(), {0, 50, 0}));

    // Corners of the child's 100 x 100 rect, turned with the panel.
    const auto corners = child->rect().WorldCorners();
    // Corner 0 is (-50, -50) in the child, (-100, -100) after scaling and (100, -100) after the
    // turn; added to (300, 300) that is (400, 200). Corner 2 is the opposite one.
    EXPECT_TRUE(Near(corners[0], {400, 200, 0}));
    EXPECT_TRUE(Near(corners[2], {200, 400, 0}));
}

TEST_F(RectTransformTest, ReparentingKeepsLocalOrWorldValuesOnRequest) {
    panel->rect().SetLocalScale({2, 2, 1});
    panel->rect().SetLocalEulerAngles({0, 0, 90});
    GameObject* item = GameObject::Create("item");
    item->rect().SetAnchoredPosition({50, 60});

    ASSERT_TRUE(item->SetParent(panel));
    // Compared exactly: by default reparenting leaves the stored anchored position alone, so no
    // rounding may creep in, while the world position does change.
    EXPECT_EQ(item->rect().AnchoredPosition(), (Vector2{50, 60}));

    // Under the panel, (50, 60) doubles to (100, 120) and turns to (-120, 100), which puts the
    // item at (280, 400).
    const Vector3 before = item->rect().Position();
    // With true, the item keeps its place on screen, so it must absorb the panel's scale and turn
    // into its own local values.
    ASSERT_TRUE(item->SetParent(nullptr, true));
    EXPECT_TRUE(Near(item->rect().Position(), before));
    EXPECT_TRUE(Near(item->rect().LossyScale(), {2, 2, 1}));
    EXPECT_NEAR(item->rect().LocalEulerAngles().z, 90, kTolerance);

    // Going back divides the panel's scale out again: 2 / 2 = 1. Without that step the item would
    // end up four times its original size.
    ASSERT_TRUE(item->SetParent(panel, true));
    EXPECT_TRUE(Near(item->rect().Position(), before));
    EXPECT_TRUE(Near(item->rect().LocalScale(), {1, 1, 1}));
}

TEST_F(RectTransformTest, RotateMultipliesOnTheRightAndKeepsZTurnsUnwrapped) {
    RectTransform& r = panel->rect();
    r.SetLocalEulerAngles({0, 0, 90});
    // 90 - 360 = -270 has to be kept as a number, since a quaternion alone can't tell it from 90.
    r.Rotate({0, 0, -360});
    EXPECT_EQ(r.LocalEulerAngles(), (Vector3{0, 0, -270}));
    // The same orientation as 90 all the same.
    EXPECT_TRUE(Near(r.LocalRotation() * Vector3{1, 0, 0}, {0, 1, 0}));

    r.SetLocalEulerAngles({0, 0, 30});
    // Order matters: with the x turn on the right, the x axis ends at (cos 30, sin 30, 0); on the
    // left it would tip out of the xy plane.
    const Quaternion expected = Quaternion::Euler({0, 0, 30}) * Quaternion::Euler({90, 0, 0});
    r.Rotate({90, 0, 0});
    for (Vector3 v : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}})
        EXPECT_TRUE(Near(r.LocalRotation() * v, expected * v));
}

TEST(MathTest, EulerAnglesRoundTripAndMatricesInvert) {
    const std::vector<Vector3> angles = {
        {0, 0, 0}, {0, 0, 90}, {0, 0, -135}, {30, 0, 0}, {0, 45, 0}, {10, 20, 30}, {-60, 170, 5},
    };
    for (Vector3 a : angles) {
        const Quaternion q = Quaternion::Euler(a);
        // Several angle triples, and also q and -q, describe one orientation, so the round trip is
        // judged by how it turns the three axes and not by comparing components.
        const Quaternion back = Quaternion::Euler(q.EulerAngles());
        for (Vector3 v : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}})
            EXPECT_TRUE(Near(back * v, q * v)) << a.x << " " << a.y << " " << a.z;
        // Uneven scale factors expose a wrong order of scale and rotation, and their product, 4,
        // is not zero, so the inverse exists.
        const Matrix4x4 m = Matrix4x4::TRS({1, -2, 3}, q, {2, 0.5f, 4});
        const Matrix4x4 identity = m * m.Inverse();
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(identity.m[i][j], i == j ? 1.0f : 0.0f, kTolerance);
        }
        // The rotation matrix and the quaternion turn vectors alike.
        EXPECT_TRUE(Near(Matrix4x4::Rotate(q).MultiplyVector({1, 2, 3}), q * Vector3{1, 2, 3}));
    }
}

TEST(MathTest, TheShortcutsForUnturnedAndZOnlyRotationsGiveTheFullProducts) {
    const std::vector<Vector3> angles = {
        {0, 0, 0}, {0, 0, 90}, {0, 0, -37.5f}, {0, 0, 720}, {10, 0, 0}, {0, 20, 5},
    };
    for (Vector3 a : angles) {
        SCOPED_TRACE(::testing::Message() << a.x << " " << a.y << " " << a.z);
        // The reference product applies z first, then x, then y. Components are compared with
        // plain equality, so a shortcut for z-only angles must round just as the full product
        // does; the last two triples need more than a z turn.
        const Quaternion full = Quaternion::AngleAxis(a.y, {0, 1, 0}) *
                                Quaternion::AngleAxis(a.x, {1, 0, 0}) *
                                Quaternion::AngleAxis(a.z, {0, 0, 1});
        const Quaternion q = Quaternion::Euler(a);
        EXPECT_EQ(q.x, full.x);
        EXPECT_EQ(q.y, full.y);
        EXPECT_EQ(q.z, full.z);
        EXPECT_EQ(q.w, full.w);
        const Vector3 t{3, -4, 5};
        // The negative factor mirrors y, so a shortcut that assumes positive scale would show up
        // here.
        const Vector3 s{2, -1, 0.5f};
        EXPECT_TRUE(Matrix4x4::TRS(t, q, s) ==
                    Matrix4x4::Translate(t) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(s));
    }
}

TEST(MathTest, MultiplyPointDividesByW) {
    Matrix4x4 projection;
    // Only the bottom row is set; the rest acts as identity. For (4, 2, 1), w = 1 + 1 = 2, which
    // halves the point, while MultiplyPoint3x4 leaves that row out and returns it as it was.
    projection.m[3][2] = 1.0f;  // w = z + 1
    projection.m[3][3] = 1.0f;
    EXPECT_TRUE(Near(projection.MultiplyPoint({4, 2, 1}), {2, 1, 0.5f}));
    EXPECT_TRUE(Near(projection.MultiplyPoint3x4({4, 2, 1}), {4, 2, 1}));
    // Flattening x leaves nothing to invert. The expected result is still the origin, and a NaN
    // from dividing by the zero determinant would fail the comparison.
    Matrix4x4 singular = Matrix4x4::Scale({0, 1, 1});
    EXPECT_EQ(singular.Determinant(), 0.0f);
    EXPECT_TRUE(Near(singular.Inverse().MultiplyPoint({1, 1, 1}), {0, 0, 0}));
}

TEST_F(RectTransformTest, RootCanvasDrivesTheRootRect) {
    GameObject* canvas = GameObject::Create("Canvas");
    auto* area = canvas->AddComponent<RootArea>();
    area->area = {0, 0, 800, 600};
    area->scale = 2.0f;
    canvas->rect().SetSizeDelta({5, 5});      // ignored while driven
    canvas->rect().SetLocalScale({9, 9, 9});  // ignored while driven
    GameObject* fill = GameObject::Create("Fill", canvas);
    fill->rect().SetAnchorMin({0, 0});
    fill->rect().SetAnchorMax({1, 1});
    fill->rect().SetSizeDelta({0, 0});
    GameObject* dot = GameObject::Create("Dot", canvas);
    dot->rect().SetAnchoredPosition({10, 0});

    // The area is divided by the scale: 800 / 2 = 400 and 600 / 2 = 300, centred on the pivot.
    // Neither the size of 5 nor the scale of 9 may leak in.
    EXPECT_TRUE(Near(canvas->rect().Rect(), {-200, -150, 400, 300}));
    EXPECT_TRUE(Near(canvas->rect().Position(), {400, 300, 0}));
    EXPECT_TRUE(Near(fill->rect().Rect(), {-200, -150, 400, 300}));
    // Children take in the canvas scale: -200 * 2 + 400 = 0 on the left and 200 * 2 + 400 = 800 on
    // the right, so the fill covers the whole screen.
    const auto corners = fill->rect().WorldCorners();
    EXPECT_TRUE(Near(corners[0], {0, 0, 0}));
    EXPECT_TRUE(Near(corners[2], {800, 600, 0}));
    // An offset of 10 canvas units becomes 20 on screen, hence 400 + 20.
    EXPECT_TRUE(Near(dot->rect().Position(), {420, 300, 0}));
    EXPECT_TRUE(Near(dot->rect().InverseTransformPoint({420, 300, 0}), {0, 0, 0}));
}

TEST_F(RectTransformTest, JsonRoundTripAndBadValuesKeepTheOldOnes) {
    RectTransform& r = panel->rect();
    r.SetAnchoredPosition3D({1, 2, 3});
    r.SetPivot({0, 1});
    r.SetLocalEulerAngles({0, 0, -270});
    nlohmann::json written;
    r.Write(written);

    // Starts with default values, so a field that Read missed would come out of the second Write
    // as its default and differ where the panel's value does.
    GameObject* other = GameObject::Create("other");
    LoadContext ctx;
    other->rect().Read(written, ctx);
    EXPECT_FALSE(ctx.HasErrors()) << ctx.Describe();
    nlohmann::json again;
    other->rect().Write(again);
    EXPECT_EQ(again, written);

    const auto bad = nlohmann::json::parse(
        R"({"pivot": "middle", "sizeDelta": [1, 2, 3], "anchoredPosition": [7, 8], "skew": 1})");
    // The same context is used again; it held no errors, so the count belongs to this read alone.
    // A string for pivot, three numbers for sizeDelta and the unknown key skew make three, and
    // none of them stops anchoredPosition from being applied.
    other->rect().Read(bad, ctx);
    EXPECT_EQ(ctx.ErrorCount(), 3u) << ctx.Describe();
    EXPECT_EQ(other->rect().Pivot(), (Vector2{0, 1}));
    EXPECT_EQ(other->rect().SizeDelta(), panel->rect().SizeDelta());
    EXPECT_EQ(other->rect().AnchoredPosition3D(), (Vector3{7, 8, 3}));  // z optional
}

}  // namespace
}  // namespace engine

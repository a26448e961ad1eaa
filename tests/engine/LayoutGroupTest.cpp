/*
 * Checks where layout groups, grids and size fitters put children and how big they make them. Most
 * tests hang children on a shared panel, configure a component through its setters, step the
 * engine one frame and compare corners and sizes with figures worked out by hand. Adding a group
 * moves nothing by itself, so placements are read after Frame() or LayoutPass::RunNow(). The last
 * test builds components from JSON instead, and checks that properties survive a copy and that bad
 * values are reported.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/ContentSizeFitter.h"
#include "engine/Engine.h"
#include "engine/GridLayoutGroup.h"
#include "engine/LayoutGroup.h"
#include "engine/LayoutPass.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"
#include "engine/Text.h"
#include "engine/TreeSerializer.h"
#include "engine/UiComponents.h"

namespace engine {
namespace {

// A 300 x 500 panel in the middle of the screen with children of assorted sizes.
class LayoutGroupTest : public ::testing::Test {
  protected:
    LayoutGroupTest() {
        panel = GameObject::Create("Panel");
        panel->rect().SetSizeDelta({300, 500});
    }

    GameObject* Child(const std::string& name, Vector2 size, GameObject* parent = nullptr) {
        GameObject* c = GameObject::Create(name, parent != nullptr ? parent : panel);
        c->rect().SetSizeDelta(size);
        // Off-centre pivots and stretched anchors must not change where a group puts them.
        c->rect().SetPivot({0.2f, 0.7f});
        return c;
    }

    // Top-left corner of `child` from the top-left corner of `parent` (x right, y down).
    static Vector2 Offset(const GameObject* child, const GameObject* parent) {
        // Index 1 is the top-left corner. World y points up, so the y difference is taken the
        // other way round to give a distance downwards. Comparing corners rather than positions
        // keeps the child's pivot out of the result.
        const Vector3 c = child->rect().WorldCorners()[1];
        const Vector3 p = parent->rect().WorldCorners()[1];
        return {c.x - p.x, p.y - c.y};
    }

    void Frame() { engine.Step(1.0 / 60.0); }

    // Declaration order matters: world is constructed from engine, so engine must come first.
    Engine engine;
    ObjectWorld world{engine};
    GameObject* panel = nullptr;
};

::testing::AssertionResult Near(Vector2 actual, Vector2 expected) {
    // Both axes must be within a thousandth of a unit, which absorbs float rounding. Returning an
    // AssertionResult instead of a bool lets a failed EXPECT_TRUE print both points.
    if (std::abs(actual.x - expected.x) < 1e-3f && std::abs(actual.y - expected.y) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") != ("
                                         << expected.x << ", " << expected.y << ")";
}

// The children are 50, 60 and 40 high, so a column takes 150 plus two gaps, 160, and leaves 270 of
// the 430 free. Centred, it starts at 30 + 135 = 165; at the bottom, at 30 + 270 = 300. Shared
// out, each child gets 90 more, giving slots of 140, 150 and 130. Without height control a child
// keeps its own height and, aligned low, sits at the foot of its slot: 30 + 140 - 50 = 120.
TEST_F(LayoutGroupTest, StacksActiveChildrenWithPaddingSpacingAlignmentAndSizing) {
    // Control lets the group set a child's size; expand gives each child a share of the free
    // space, whether or not its size follows.
    struct Case {
        const char* name;
        LayoutGroup::Direction direction;
        Alignment alignment;
        bool controlWidth, controlHeight, expandWidth, expandHeight;
        std::vector<Vector2> offsets;  // of the three active children
        std::vector<Vector2> sizes;
    };
    using D = LayoutGroup::Direction;
    // Padding left 10, right 20, top 30, bottom 40; spacing 5; inner rect 270 x 430.
    const std::vector<Case> cases = {
        {"column from the top left",
         D::Vertical,
         Alignment::UpperLeft,
         false,
         false,
         false,
         false,
         {{10, 30}, {10, 85}, {10, 150}},
         {{100, 50}, {120, 60}, {60, 40}}},
        {"column centred",
         D::Vertical,
         Alignment::MiddleCenter,
         false,
         false,
         false,
         false,
         {{95, 165}, {85, 220}, {115, 285}},
         {{100, 50}, {120, 60}, {60, 40}}},
        {"controlled expanded width, at the bottom",
         D::Vertical,
         Alignment::LowerRight,
         true,
         false,
         true,
         false,
         {{10, 300}, {10, 355}, {10, 420}},
         {{270, 50}, {270, 60}, {270, 40}}},
        {"controlled expanded height shares the free space",
         D::Vertical,
         Alignment::UpperLeft,
         false,
         true,
         false,
         true,
         {{10, 30}, {10, 175}, {10, 330}},
         {{100, 140}, {120, 150}, {60, 130}}},
        {"expanded but not controlled spreads the slots",
         D::Vertical,
         Alignment::LowerLeft,
         false,
         false,
         false,
         true,
         {{10, 120}, {10, 265}, {10, 420}},
         {{100, 50}, {120, 60}, {60, 40}}},
        {"row",
         D::Horizontal,
         Alignment::UpperLeft,
         false,
         false,
         false,
         false,
         {{10, 30}, {115, 30}, {240, 30}},
         {{100, 50}, {120, 60}, {60, 40}}},
    };
    // Hidden stands between B and C, so counting it would push C down. C is expected at 85 + 60 +
    // 5 = 150, with no slot or gap for Hidden.
    std::vector<GameObject*> children = {Child("A", {100, 50}), Child("B", {120, 60}),
                                         Child("Hidden", {80, 80}), Child("C", {60, 40})};
    children[2]->SetActive(false);
    auto* group = panel->AddComponent<LayoutGroup>();
    group->SetPadding({10, 20, 30, 40});
    group->SetSpacing(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The group writes sizes into the children it controls, so each case restores the
        // originals first; otherwise the 270 wide children of one case would carry over into the
        // next.
        const std::vector<Vector2> original = {{100, 50}, {120, 60}, {80, 80}, {60, 40}};
        for (std::size_t i = 0; i < children.size(); ++i)
            children[i]->rect().SetSizeDelta(original[i]);
        // Stretched over the panel, less 200 x 450: the group keeps its 100 x 50 size.
        children[0]->rect().SetAnchorMin({0, 0});
        children[0]->rect().SetAnchorMax({1, 1});
        // Set after the anchors, because it is measured against them: with the anchors spanning
        // the panel, the size is 300 - 200 = 100 by 500 - 450 = 50.
        children[0]->rect().SetSizeDelta({-200, -450});
        group->SetDirection(c.direction);
        group->SetChildAlignment(c.alignment);
        group->SetChildControlWidth(c.controlWidth);
        group->SetChildControlHeight(c.controlHeight);
        group->SetChildForceExpandWidth(c.expandWidth);
        group->SetChildForceExpandHeight(c.expandHeight);
        Frame();
        const GameObject* active[] = {children[0], children[1], children[3]};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(Near(Offset(active[i], panel), c.offsets[i])) << active[i]->Name();
            EXPECT_TRUE(Near(active[i]->rect().Rect().Size(), c.sizes[i])) << active[i]->Name();
        }
        EXPECT_TRUE(Near(children[2]->rect().Rect().Size(), {80, 80}));  // left alone
    }
}

// Cells of 80 x 50 with gaps of 5 and 10 put a column every 85 and a row every 60. Seven children
// in three columns need three rows, a block of 250 x 170 inside the 280 x 480 left by the padding.
// Centred, it starts at 10 + 30 / 2 = 25 across and 10 + 310 / 2 = 165 down.
TEST_F(LayoutGroupTest, GridPlacesCellsByConstraintCornerAxisAndAlignment) {
    // Cells are counted from the top left whatever the start corner, so filling from the upper
    // right puts the first child in column 2, not 0.
    struct Case {
        const char* name;
        GridLayoutGroup::Constraint constraint;
        int count;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        Alignment alignment;
        // Cell (column, row) of each of the seven children.
        std::vector<std::pair<int, int>> cells;
        Vector2 origin;  // top-left of cell (0, 0)
    };
    using G = GridLayoutGroup;
    // The flexible case goes by width, although its count is 1: three columns take 250 of the 280,
    // and a fourth would need 335. A fixed row count is not held to the width: two rows of seven
    // children make four columns, and the last starts at 10 + 3 * 85 = 265 and runs past the
    // panel's edge at 300.
    const std::vector<Case> cases = {
        {"three columns",
         G::Constraint::FixedColumnCount,
         3,
         G::Corner::UpperLeft,
         G::Axis::Horizontal,
         Alignment::UpperLeft,
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}},
         {10, 10}},
        {"as many columns as fit",
         G::Constraint::Flexible,
         1,
         G::Corner::UpperLeft,
         G::Axis::Horizontal,
         Alignment::UpperLeft,
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}},
         {10, 10}},
        {"from the upper right",
         G::Constraint::FixedColumnCount,
         3,
         G::Corner::UpperRight,
         G::Axis::Horizontal,
         Alignment::UpperLeft,
         {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}, {2, 2}},
         {10, 10}},
        {"centred block",
         G::Constraint::FixedColumnCount,
         3,
         G::Corner::UpperLeft,
         G::Axis::Horizontal,
         Alignment::MiddleCenter,
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}},
         {25, 165}},
        {"two rows filled column by column",
         G::Constraint::FixedRowCount,
         2,
         G::Corner::UpperLeft,
         G::Axis::Vertical,
         Alignment::UpperLeft,
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}},
         {10, 10}},
    };
    std::vector<GameObject*> children;
    for (int i = 0; i < 7; ++i)
        children.push_back(Child("Cell" + std::to_string(i), {33, 44}));
    GameObject* hidden = Child("Hidden", {33, 44});
    hidden->SetActive(false);
    auto* grid = panel->AddComponent<GridLayoutGroup>();
    grid->SetPadding({10, 10, 10, 10});
    grid->SetCellSize({80, 50});
    grid->SetSpacing({5, 10});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetConstraint(c.constraint);
        grid->SetConstraintCount(c.count);
        grid->SetStartCorner(c.corner);
        grid->SetStartAxis(c.axis);
        grid->SetChildAlignment(c.alignment);
        Frame();
        for (std::size_t i = 0; i < children.size(); ++i) {
            const Vector2 expected{c.origin.x + static_cast<float>(c.cells[i].first) * 85.0f,
                                   c.origin.y + static_cast<float>(c.cells[i].second) * 60.0f};
            EXPECT_TRUE(Near(Offset(children[i], panel), expected)) << children[i]->Name();
            EXPECT_TRUE(Near(children[i]->rect().Rect().Size(), {80, 50}));
        }
    }
    // Preferred size for a fitter: three columns of 80 and three rows of 50, with the gaps.
    grid->SetConstraint(G::Constraint::FixedColumnCount);
    grid->SetConstraintCount(3);
    Vector2 measured;
    // Asked without another frame, so the answer has to reflect the constraint just set rather
    // than the last pass.
    ASSERT_TRUE(grid->MeasureContent(measured));
    EXPECT_TRUE(Near(measured, {20 + 250, 20 + 170}));
}

// Sizes depend on one another from the inside out: the cells give the row its height, and the row
// adds to the height of the content. One frame must settle it all, so measuring the content before
// its row would pick up the row's starting height of 10 instead of 90.
TEST_F(LayoutGroupTest, FittersSizeContentToNestedGroupsInOnePass) {
    // A scrolling list: the content is a column whose height follows its rows; each row is a
    // line of cells whose height follows its tallest cell.
    GameObject* content = Child("Content", {200, 10});
    content->rect().SetAnchorMin({0, 1});
    content->rect().SetAnchorMax({1, 1});
    // The anchors span the panel's width, which gives 300 - 100 = 200. The height of 10 is a
    // starting value for the fitter to replace.
    content->rect().SetSizeDelta({-100, 10});
    auto* column = content->AddComponent<LayoutGroup>();
    column->SetPadding({0, 0, 30, 40});
    column->SetSpacing(5);
    content->AddComponent<ContentSizeFitter>()->SetVerticalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    GameObject* first = Child("First", {50, 50}, content);
    GameObject* row = Child("Row", {150, 10}, content);
    row->AddComponent<LayoutGroup>()->SetDirection(LayoutGroup::Direction::Horizontal);
    auto* rowFitter = row->AddComponent<ContentSizeFitter>();
    rowFitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    rowFitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    Child("Short", {30, 70}, row);
    Child("Tall", {40, 90}, row);
    GameObject* last = Child("Last", {60, 40}, content);

    Frame();
    EXPECT_FLOAT_EQ(row->rect().Height(), 90.0f);
    EXPECT_FLOAT_EQ(row->rect().Width(), 70.0f);
    EXPECT_FLOAT_EQ(content->rect().Height(), 30 + 50 + 5 + 90 + 5 + 40 + 40);
    EXPECT_FLOAT_EQ(content->rect().Width(), 200.0f);  // width not fitted: anchors kept
    EXPECT_TRUE(Near(Offset(first, content), {0, 30}));
    // The last row follows the top padding and the two rows above it: 30 + 50 + 5 + 90 + 5 = 180.
    EXPECT_TRUE(Near(Offset(last, content), {0, 180}));

    // A text sized by its fitter: unwrapped width, then the height at that width.
    GameObject* label = Child("Label", {10, 10});
    auto* text = label->AddComponent<Text>();
    // The expected 40 x 40 works out as 10 per character for the longer line of four, and 20 for
    // each of the two lines.
    text->SetFontSize(20);
    text->SetText("abcd\nab");
    auto* labelFitter = label->AddComponent<ContentSizeFitter>();
    labelFitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    labelFitter->SetVerticalFit(ContentSizeFitter::FitMode::MinSize);
    Frame();
    EXPECT_TRUE(Near(label->rect().Rect().Size(), {40, 40}));
}

TEST_F(LayoutGroupTest, RunsInTheLayoutPhaseOnlyForActiveGroups) {
    auto* group = panel->AddComponent<LayoutGroup>();
    group->SetSpacing(10);
    GameObject* a = Child("A", {10, 20});
    GameObject* added = nullptr;
    // A negative x means nothing recorded yet. A child that was laid out has x = 0, so the first
    // reading also keeps later frames from overwriting it.
    Vector2 seenAtEndOfFrame{-1, -1};
    // Added during the frame's updates, read by an end-of-frame wait of the same frame.
    Subscription update = engine.AddPhaseHook(FramePhase::Update, [&] {
        if (added == nullptr)
            added = Child("Added", {10, 20});
    });
    Subscription end = engine.AddPhaseHook(FramePhase::EndOfFrame, [&] {
        if (added != nullptr && seenAtEndOfFrame.x < 0)
            seenAtEndOfFrame = Offset(added, panel);
    });
    // The child's pivot still sits at the panel's centre, 150 across and 250 down. With a pivot of
    // 0.2 and 0.7, its left edge is 0.2 * 10 = 2 to the left and its top 0.3 * 20 = 6 above, hence
    // 148 and 244.
    EXPECT_TRUE(Near(Offset(a, panel), {148, 244}));  // not laid out before the pass
    Frame();
    EXPECT_TRUE(Near(Offset(a, panel), {0, 0}));
    EXPECT_TRUE(Near(seenAtEndOfFrame, {0, 30}));

    // Hidden, the group leaves its children where they are.
    panel->SetActive(false);
    // Moved by hand so that a pass over the hidden group would show, by pulling the child back to
    // the corner.
    a->rect().SetAnchoredPosition({5, 5});
    Frame();
    EXPECT_TRUE(Near(a->rect().AnchoredPosition(), {5, 5}));
    panel->SetActive(true);
    LayoutPass::RunNow(world);  // immediate, without waiting for the frame
    EXPECT_TRUE(Near(Offset(a, panel), {0, 0}));
}

TEST_F(LayoutGroupTest, LayoutKeysRoundTripAndTyposAreErrors) {
    // Build looks up each "type" by name in this registry, so registration has to come first. The
    // other tests add components by C++ type and do not need it.
    RegisterUiComponents(world.Components());
    const auto tree = nlohmann::json::parse(R"({
        "name": "List",
        "components": [
            {"type": "HorizontalLayoutGroup", "padding": [1, 2, 3, 4], "spacing": 6,
             "childAlignment": "lowerCenter", "childControlHeight": true},
            {"type": "ContentSizeFitter", "horizontalFit": "preferredSize"}],
        "children": [{"name": "Grid", "components": [
            {"type": "GridLayoutGroup", "cellSize": [10, 20], "spacing": [1, 2],
             "startCorner": "lowerRight", "startAxis": "vertical", "constraint": "fixedRowCount",
             "constraintCount": 4}]}]})");
    LoadContext ctx;
    GameObject* list = TreeSerializer::Build(world, tree, nullptr, ctx);
    ASSERT_NE(list, nullptr) << ctx.Describe();
    auto* group = list->GetComponent<LayoutGroup>();
    ASSERT_NE(group, nullptr);
    // The JSON has no direction key; the type name HorizontalLayoutGroup decides it.
    EXPECT_EQ(group->GetDirection(), LayoutGroup::Direction::Horizontal);
    EXPECT_EQ(group->GetPadding(), (Padding{1, 2, 3, 4}));

    GameObject* copy = Object::Instantiate(*list);
    ASSERT_NE(copy, nullptr);
    for (std::size_t i = 0; i < 2; ++i) {
        nlohmann::json a;
        nlohmann::json b;
        list->GetComponentAt(i)->WriteProperties(a);
        copy->GetComponentAt(i)->WriteProperties(b);
        EXPECT_EQ(a, b);
    }
    nlohmann::json ga;
    nlohmann::json gb;
    list->GetChild(0)->GetComponentAt(0)->WriteProperties(ga);
    copy->GetChild(0)->GetComponentAt(0)->WriteProperties(gb);
    EXPECT_EQ(ga, gb);

    // Holds five mistakes: a padding of two numbers, an unknown alignment, a misspelt key, a count
    // of zero and a negative cell width. All five must be counted, so reading goes on after the
    // first error, and the tree is still refused as a whole.
    const auto bad = nlohmann::json::parse(R"({
        "name": "Bad", "components": [
            {"type": "LayoutGroup", "padding": [1, 2], "childAlignment": "centre", "spacng": 3},
            {"type": "GridLayoutGroup", "constraintCount": 0, "cellSize": [-1, 5]}]})");
    LoadContext badCtx;
    EXPECT_EQ(TreeSerializer::Build(world, bad, nullptr, badCtx), nullptr);
    const std::string text = badCtx.Describe();
    EXPECT_EQ(badCtx.ErrorCount(), 5u) << text;
    EXPECT_NE(text.find("LayoutGroup: unknown property \"spacng\""), std::string::npos) << text;
    EXPECT_NE(text.find("LayoutGroup.childAlignment"), std::string::npos) << text;
}

}  // namespace
}  // namespace engine

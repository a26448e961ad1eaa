/*
 * Checks the geometry of TextMesh and its loading from JSON layouts. The fixture replaces the text
 * measurer with simple arithmetic, ten units per character and one font size per line, so each
 * expected box can be worked out by hand. The geometry tests vary anchor, size, turn and scale on
 * a mesh from Make. The layout test builds trees with TreeSerializer, clones one, and reads errors
 * from a LoadContext.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/TreeSerializer.h"
#include "engine/UiComponents.h"

namespace engine {
namespace {

class TextMeshTest : public ::testing::Test {
  protected:
    TextMeshTest() {
        // The component types must be registered before a layout that names "TextMesh" can be
        // built.
        RegisterUiComponents(world.Components());
        world.SetScreenSize(640, 1136);
        // Ten units per character of the widest line, one font size per line.
        Text::SetMeasurer([](const Text& text, float) {
            std::size_t widest = 0;
            std::size_t current = 0;
            std::size_t lines = 1;
            for (char c : text.GetText()) {
                if (c == '\n') {
                    ++lines;
                    current = 0;
                } else {
                    // The count is raised before the comparison, so the last line is included even
                    // without a newline after it.
                    widest = std::max(widest, ++current);
                }
            }
            return Vector2{static_cast<float>(widest) * 10.0f,
                           static_cast<float>(lines) * static_cast<float>(text.FontSize()) *
                               text.LineSpacing()};
        });
    }
    // The measurer is set through a static function and so is shared by the whole process.
    // Clearing it keeps later tests from using this one.
    ~TextMeshTest() override { Text::SetMeasurer({}); }

    // The object belongs to the world, so callers do not delete the returned mesh. The anchored
    // position is set to zero, so tests start from a known place.
    TextMesh* Make(const std::string& text, int fontSize = 20) {
        GameObject* object = GameObject::Create("Mesh");
        object->rect().SetAnchoredPosition({0, 0});
        auto* mesh = object->AddComponent<TextMesh>();
        mesh->SetText(text);
        mesh->SetFontSize(fontSize);
        return mesh;
    }

    Engine engine;
    ObjectWorld world{engine};
};

TEST_F(TextMeshTest, TheAnchorPutsThePivotOnThatPointOfTheBlock) {
    struct Case {
        Alignment anchor;
        // Given relative to the pivot, with y pointing up and x, y at the lower left corner. For
        // UpperLeft the top edge lies on the pivot, so a block 20 high starts at y = -20; for
        // MiddleRight it starts at x = -40, y = -10.
        Rect block;
    };
    // "abcd" at size 20 measures 40 x 20.
    const std::vector<Case> cases{
        {Alignment::UpperLeft, {0, -20, 40, 20}},      {Alignment::UpperCenter, {-20, -20, 40, 20}},
        {Alignment::MiddleCenter, {-20, -10, 40, 20}}, {Alignment::MiddleRight, {-40, -10, 40, 20}},
        {Alignment::LowerLeft, {0, 0, 40, 20}},        {Alignment::LowerRight, {-40, 0, 40, 20}},
    };
    TextMesh* mesh = Make("abcd");
    for (const Case& c : cases) {
        mesh->SetAnchor(c.anchor);
        const Rect block = mesh->LocalBlock();
        EXPECT_EQ(block, c.block) << static_cast<int>(c.anchor);
    }
    // Character size scales the block; lines and line spacing make it taller.
    mesh->SetAnchor(Alignment::UpperLeft);
    mesh->SetCharacterSize(0.5f);
    // Half of 40 x 20 is 20 x 10, and the top edge stays on the pivot, so y is -10.
    EXPECT_EQ(mesh->LocalBlock(), (Rect{0, -10, 20, 10}));
    mesh->SetCharacterSize(0.0f);  // refused
    EXPECT_EQ(mesh->CharacterSize(), 0.5f);
    mesh->SetCharacterSize(1.0f);
    mesh->SetText("ab\nabcdef");
    mesh->SetLineSpacing(1.5f);
    // The longer line has 6 characters, so the width is 60; two lines of 20 at a spacing of 1.5
    // give a height of 60.
    EXPECT_EQ(mesh->LocalSize(), (Vector2{60, 60}));
    mesh->SetText("");
    // Only the width is checked, because the measurer counts one line even for an empty text.
    EXPECT_EQ(mesh->LocalSize().x, 0.0f);
}

TEST_F(TextMeshTest, RenderedWidthIsTheScreenBoxOfTheTurnedAndScaledBlock) {
    struct Case {
        const char* what;
        Vector3 angles;
        Vector3 scale;
        // Width of the upright box around the block after scaling and then turning. In the last
        // case 60 x 20 scales to 120 x 60, and the quarter turn makes the height of 60 the width.
        float width;
    };
    // "abcdef" at size 20: 60 x 20.
    const std::vector<Case> cases{
        {"upright", {0, 0, 0}, {1, 1, 1}, 60},
        {"a quarter turn shows the height", {0, 0, 90}, {1, 1, 1}, 20},
        {"three quarters back", {0, 0, -270}, {1, 1, 1}, 20},
        {"scaled", {0, 0, 0}, {2, 3, 1}, 120},
        {"turned and scaled", {0, 0, 90}, {2, 3, 1}, 60},
    };
    TextMesh* mesh = Make("abcdef");
    mesh->SetAnchor(Alignment::MiddleCenter);
    for (const Case& c : cases) {
        mesh->gameObject()->rect().SetLocalEulerAngles(c.angles);
        mesh->gameObject()->rect().SetLocalScale(c.scale);
        EXPECT_NEAR(mesh->RenderedWidth(), c.width, 1e-3f) << c.what;
    }
    // A parent's turn counts too, and its scale.
    GameObject* parent = GameObject::Create("Parent");
    parent->rect().SetLocalEulerAngles({0, 0, 90});
    parent->rect().SetLocalScale({0.5f, 0.5f, 1});
    mesh->gameObject()->SetParent(parent);
    // Set after SetParent, so the local values are known whatever reparenting did to them.
    mesh->gameObject()->rect().SetLocalEulerAngles({0, 0, 0});
    mesh->gameObject()->rect().SetLocalScale({1, 1, 1});
    // The parent's scale halves 60 x 20 to 30 x 10, and its quarter turn shows the height of 10 as
    // the width.
    EXPECT_NEAR(mesh->RenderedWidth(), 10.0f, 1e-3f);
    // The box is centred on the pivot for a centred anchor.
    const Rect bounds = mesh->Bounds();
    const Vector3 pivot = mesh->gameObject()->rect().Position();
    EXPECT_NEAR(bounds.x + bounds.width / 2, pivot.x, 1e-3f);
    EXPECT_NEAR(bounds.y + bounds.height / 2, pivot.y, 1e-3f);
}

TEST_F(TextMeshTest, LayoutsReadEveryKeyAndReportBadValues) {
    LoadContext ctx("test.json");
    GameObject* root = TreeSerializer::Build(world, nlohmann::json::parse(R"(
        {"name": "Sign", "components": [{"type": "TextMesh", "text": "Open", "font": "Serif",
          "fontSize": 32, "fontStyle": "bold", "characterSize": 0.25, "anchor": "middleCenter",
          "lineSpacing": 1.2, "color": "#FF000080"}]})"),
                                             nullptr, ctx);
    ASSERT_NE(root, nullptr) << ctx.Describe();
    EXPECT_FALSE(ctx.HasErrors()) << ctx.Describe();
    const auto* mesh = root->GetComponent<TextMesh>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetText(), "Open");
    EXPECT_EQ(mesh->Font(), "Serif");
    EXPECT_EQ(mesh->FontSize(), 32);
    EXPECT_EQ(mesh->GetFontStyle(), Text::FontStyle::Bold);
    EXPECT_FLOAT_EQ(mesh->CharacterSize(), 0.25f);
    EXPECT_EQ(mesh->Anchor(), Alignment::MiddleCenter);
    EXPECT_FLOAT_EQ(mesh->LineSpacing(), 1.2f);
    // The last two hex digits are the alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(mesh->GetColor().a, 128.0f / 255.0f, 1e-3f);

    // A clone carries every value.
    GameObject* copy = Object::Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    const auto* cloned = copy->GetComponent<TextMesh>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetText(), "Open");
    EXPECT_EQ(cloned->Anchor(), Alignment::MiddleCenter);
    EXPECT_FLOAT_EQ(cloned->CharacterSize(), 0.25f);
    EXPECT_EQ(cloned->GetFontStyle(), Text::FontStyle::Bold);

    struct Bad {
        const char* component;
        // Only a part of the expected message. It names the component and key, so an error about
        // something else does not pass.
        const char* message;
    };
    const std::vector<Bad> bad{
        {R"({"type": "TextMesh", "fontSize": 0})", "TextMesh.fontSize"},
        {R"({"type": "TextMesh", "characterSize": 0})", "TextMesh.characterSize: must be above 0"},
        {R"({"type": "TextMesh", "lineSpacing": -1})", "TextMesh.lineSpacing: must be above 0"},
        {R"({"type": "TextMesh", "anchor": "centre"})", "TextMesh.anchor: expected one of"},
        {R"({"type": "TextMesh", "wrap": true})", "wrap"},
    };
    for (const Bad& b : bad) {
        // A new context for each case, so an error from an earlier one cannot satisfy the check.
        LoadContext badCtx("bad.json");
        // Wraps the component in a minimal tree that is otherwise valid, leaving the component as
        // the only source of errors.
        const std::string tree =
            std::string(R"({"name": "Sign", "components": [)") + b.component + "]}";
        GameObject* built =
            TreeSerializer::Build(world, nlohmann::json::parse(tree), nullptr, badCtx);
        EXPECT_TRUE(badCtx.HasErrors()) << b.component;
        EXPECT_NE(badCtx.Describe().find(b.message), std::string::npos) << badCtx.Describe();
        EXPECT_EQ(built, nullptr) << "a tree with errors is not built";
    }
}

}  // namespace
}  // namespace engine

// A clone copies the tree directly; it must give what writing the tree to its JSON form and
// building it again gives, for every component type the game registers.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/CanvasGroup.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/LayoutLoader.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"
#include "engine/PictureStore.h"
#include "engine/SceneFiles.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TreeSerializer.h"
#include "engine/UiComponents.h"
#include "engine/WindowLibrary.h"
#include "game/GameComponents.h"

using namespace spotdiff;

namespace engine {
namespace {

std::filesystem::path AssetsRoot() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

class ComponentCloneTest : public ::testing::Test {
  protected:
    ComponentCloneTest() {
        RegisterUiComponents(world.Components());
        RegisterGameComponents(world.Components());
        pictures.AddSearchRoot(SPOT_ART_DIR);
        loader.SetPictureStore(&pictures);
        parent = world.CreateObject("Parent");
    }

    // The way clones were made before they copied directly: the JSON form, built again.
    GameObject* RoundTrip(const GameObject& original) {
        nlohmann::json tree;
        TreeSerializer::Write(original, tree);
        tree["name"] = original.Name() + "(Clone)";
        LoadContext ctx;
        return TreeSerializer::Build(world, tree, parent, ctx, &original);
    }

    // Clones `original` both ways and expects the same tree, or the same failure.
    void ExpectSameClone(const GameObject& original) {
        LoadContext ctx;
        GameObject* copy = world.Instantiate(original, parent, ctx);
        GameObject* rebuilt = RoundTrip(original);
        ASSERT_EQ(copy == nullptr, rebuilt == nullptr) << ctx.Describe();
        if (copy == nullptr)
            return;
        nlohmann::json copied;
        nlohmann::json expected;
        TreeSerializer::Write(*copy, copied);
        TreeSerializer::Write(*rebuilt, expected);
        EXPECT_EQ(copied, expected) << copied.dump(1) << "\nexpected\n" << expected.dump(1);
        EXPECT_EQ(copy->ActiveSelf(), rebuilt->ActiveSelf());
        EXPECT_EQ(copy->ActiveInHierarchy(), rebuilt->ActiveInHierarchy());
        world.Destroy(*copy);
        world.Destroy(*rebuilt);
        world.ReleaseDestroyed();
    }

    Engine engine;
    ObjectWorld world{engine};
    PictureStore pictures{AssetsRoot()};
    LayoutLoader loader{world};
    GameObject* parent = nullptr;
};

TEST_F(ComponentCloneTest, EveryRegisteredTypeClonesAsItsJsonFormBuildsAgain) {
    const std::vector<std::string> names = world.Components().Names();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Inactive, so no hook of a component that needs company runs; a child and a
        // sibling give references something to point at.
        GameObject* original = world.CreateObject("Template");
        original->SetActive(false);
        GameObject::Create("Child", original)->rect().SetSizeDelta({30, 40});
        ASSERT_NE(original->AddComponent(name), nullptr);
        ExpectSameClone(*original);
        world.Destroy(*original);
        world.ReleaseDestroyed();
    }
}

// The shipped windows and scenes hold most types with values other than their defaults,
// references between objects included.
TEST_F(ComponentCloneTest, EveryShippedLayoutClonesAsItsJsonFormBuildsAgain) {
    WindowLibrary windows{loader, AssetsRoot()};
    ASSERT_FALSE(windows.Names().empty());
    for (const std::string& name : windows.Names()) {
        SCOPED_TRACE(name);
        LayoutResult result = windows.Instantiate(name);
        ASSERT_NE(result.Root(), nullptr) << result.Describe();
        ExpectSameClone(*result.Root());
        world.Destroy(*result.Root());
        engine.Step(1.0 / 60.0);
    }
    SceneFiles scenes{loader, AssetsRoot()};
    for (const std::string& name : scenes.Names()) {
        SCOPED_TRACE(name);
        LayoutResult result;
        world.Scenes().LoadScene(name, [&](Scene&) { result = scenes.Build(name); });
        ASSERT_FALSE(result.roots.empty()) << result.Describe();
        parent = world.CreateObject("Parent");
        for (const auto& root : result.roots) {
            if (GameObject* object = root.Get())
                ExpectSameClone(*object);
        }
        engine.Step(1.0 / 60.0);
    }
}

// The types that copy themselves, with every value off its default and a picture set in
// code (which the JSON form carries only by sharing it with the original).
TEST_F(ComponentCloneTest, OwnCopiesCarryEveryWrittenValue) {
    GameObject* original = world.CreateObject("Template");
    original->SetActive(false);
    auto* group = original->AddComponent<CanvasGroup>();
    group->SetAlpha(0.25f);
    group->SetBlocksRaycasts(false);
    GameObject* icon = GameObject::Create("Icon", original);
    auto* image = icon->AddComponent<Image>();
    image->SetSprite(std::make_shared<Sprite>(std::make_shared<Picture>(4, 4, "dot")));
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Radial90);
    image->SetFillOrigin(2);
    image->SetFillAmount(0.3f);
    image->SetFillClockwise(false);
    image->SetPreserveAspect(true);
    image->SetBorder({1, 2, 3, 4});
    image->SetColor({0.1f, 0.2f, 0.3f, 0.4f});
    image->SetTintColor({0.5f, 0.5f, 0.5f, 1.0f});  // runtime only: neither way copies it
    GameObject* label = GameObject::Create("Label", original);
    auto* text = label->AddComponent<Text>();
    text->SetText("Level 3");
    text->SetTextId("LevelTitle");
    text->SetFont("Title");
    text->SetFontSize(31);
    text->SetFontStyle(Text::FontStyle::BoldAndItalic);
    text->SetAlignment(Alignment::LowerRight);
    text->SetWrap(false);
    text->SetBestFit(true);
    text->SetBestFitMinSize(12);
    text->SetBestFitMaxSize(33);
    text->SetLineSpacing(1.25f);
    text->SetOutline({true, {1, 0, 0, 1}, {2, -2}});
    text->SetShadow({false, {0, 1, 0, 1}, {5, 5}});  // off: only "off" is written
    text->SetRaycastTarget(false);
    ExpectSameClone(*original);

    GameObject* copy = world.Instantiate(*original, parent);
    ASSERT_NE(copy, nullptr);
    const Image* copiedImage = copy->GetChild(0)->GetComponent<Image>();
    EXPECT_EQ(copiedImage->GetSprite(), image->GetSprite());
    EXPECT_EQ(copiedImage->TintColor(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(copy->GetChild(1)->GetComponent<Text>()->Shadow(), Text::Effect{});
}

}  // namespace
}  // namespace engine

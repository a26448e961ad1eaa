#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/LayoutLoader.h"
#include "engine/Object.h"
#include "engine/ObjectWorld.h"
#include "engine/TreeSerializer.h"
#include "engine/UiComponents.h"
#include "frame/windows/StackManager.h"
#include "game/GameComponents.h"

using namespace spotdiff;

using engine::GameObject;
using nlohmann::json;
using Quillmoor::Controllers::StackManager;

namespace {

// The interface root with a full screen and a popup under it, as a scene states them.
json Canvas() {
    return {{"name", "UICanvas"},
            {"children",
             {{{"name", "Home"}}, {{"name", "Popups"}, {"children", {{{"name", "Notice"}}}}}}}};
}

json StackRoot(const json& stackComponent) {
    return {{"name", "StackManager"}, {"components", {stackComponent}}};
}

json Stack(json extra) {
    json component = {{"type", "StackManager"}};
    component.update(extra);
    return component;
}

// The scene data every happy-path test states: the root, a full screen with its flag left
// out (it defaults to a full screen) and a popup below a nested path.
json GoodStack() {
    return Stack({{"UICanvas", "UICanvas"},
                  {"prespawedScreens",
                   {{{"screenObject", "UICanvas/Home"}},
                    {{"screenObject", "/UICanvas/Popups/Notice"}, {"isScreen", false}}}}});
}

class StackManagerSceneTest : public ::testing::Test {
  protected:
    StackManagerSceneTest() {
        engine::RegisterUiComponents(world.Components());
        RegisterGameComponents(world.Components());
    }

    // Loads a scene with these roots as the new single scene; the result is the layout's.
    engine::LayoutResult Load(const json& roots) {
        const json scene = {{"name", "Main"}, {"roots", roots}};
        engine::ParsedLayout parsed = engine::LayoutLoader::Parse(
            scene.dump(), "Main.json", engine::LayoutDocument::Kind::Scene);
        EXPECT_NE(parsed.document, nullptr);
        engine::LayoutResult result;
        if (parsed.document == nullptr)
            return result;
        world.Scenes().LoadScene("Main", [&](engine::Scene&) {
            result = loader.Instantiate(*parsed.document, nullptr);
        });
        return result;
    }

    static std::string Describe(const engine::LayoutResult& result) {
        std::string text;
        for (const auto& issue : result.issues)
            text += issue.Text() + "\n";
        return text;
    }

    static GameObject* Root(const std::string& name) { return GameObject::Find(name); }

    engine::Engine engine;
    engine::ObjectWorld world{engine};
    engine::LayoutLoader loader{world};
};

TEST_F(StackManagerSceneTest, StatedRootAndWindowsAreTheSceneObjectsWhereverTheStackStands) {
    // The stack before the objects it names, and after them: both resolve.
    for (const bool stackFirst : {true, false}) {
        SCOPED_TRACE(stackFirst ? "stack first" : "stack last");
        const json roots = stackFirst ? json{StackRoot(GoodStack()), Canvas()}
                                      : json{Canvas(), StackRoot(GoodStack())};
        const engine::LayoutResult result = Load(roots);
        ASSERT_TRUE(result.Ok()) << Describe(result);

        StackManager* stack = StackManager::Instance();
        ASSERT_NE(stack, nullptr);
        GameObject* canvas = Root("UICanvas");
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(stack->UICanvas.Get(), canvas);
        ASSERT_EQ(stack->prespawedScreens.size(), 2u);
        EXPECT_EQ(stack->prespawedScreens[0].screenObject.Get(), canvas->FindChild("Home"));
        EXPECT_TRUE(stack->prespawedScreens[0].isScreen);
        EXPECT_EQ(stack->prespawedScreens[1].screenObject.Get(),
                  canvas->FindChild("Popups/Notice"));
        EXPECT_FALSE(stack->prespawedScreens[1].isScreen);

        // The stack uses them: the pre-placed popup opens as that object, without hiding the
        // full screen below it.
        canvas->FindChild("Popups/Notice")->SetActive(false);
        EXPECT_EQ(stack->SpawnUIScreen("Home", false, true), canvas->FindChild("Home"));
        EXPECT_EQ(stack->SpawnUIScreen("Notice", false, true), canvas->FindChild("Popups/Notice"));
        EXPECT_TRUE(canvas->FindChild("Home")->ActiveSelf());
        EXPECT_EQ(stack->PeekScreenName(), "Notice");

        // The next load brings a fresh stack: the survivor of this one goes with the world
        // of the test, so end it here.
        engine::Object::Destroy(stack->gameObject());
    }
}

TEST_F(StackManagerSceneTest, BadSceneDataIsALoadErrorNamingTheEntryAndLeavesNothing) {
    struct Case {
        const char* label;
        json stack;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"root names no object", Stack({{"UICanvas", "Nope"}}),
         "UICanvas: no object at \"Nope\" in the scene"},
        {"root path stops short", Stack({{"UICanvas", "UICanvas/Missing"}}),
         "no object at \"UICanvas/Missing\""},
        {"empty root path", Stack({{"UICanvas", ""}}), "StackManager.UICanvas: an empty path"},
        {"root path of the wrong type", Stack({{"UICanvas", 42}}), "StackManager.UICanvas"},
        {"window names no object",
         Stack({{"prespawedScreens", {{{"screenObject", "UICanvas/Gone"}}}}}),
         "prespawedScreens[0]: no object at \"UICanvas/Gone\""},
        {"one bad window among good ones",
         Stack({{"prespawedScreens",
                 {{{"screenObject", "UICanvas/Home"}}, {{"screenObject", "UICanvas/Notice"}}}}}),
         "prespawedScreens[1]: no object at \"UICanvas/Notice\""},
        {"window listed twice",
         Stack({{"prespawedScreens",
                 {{{"screenObject", "UICanvas/Home"}}, {{"screenObject", "/UICanvas/Home"}}}}}),
         "prespawedScreens[1]: \"/UICanvas/Home\" is a window named \"Home\", which is listed"},
        {"two windows of one name",
         Stack({{"prespawedScreens",
                 {{{"screenObject", "UICanvas/Home"}}, {{"screenObject", "Spare/Home"}}}}}),
         "is a window named \"Home\", which is listed already"},
        {"list of the wrong type", Stack({{"prespawedScreens", "UICanvas/Home"}}),
         "StackManager.prespawedScreens: expected a list"},
        {"entry without a window", Stack({{"prespawedScreens", {{{"isScreen", true}}}}}),
         "StackManager.prespawedScreens[0].screenObject: a path to the window is required"},
        {"entry that is not an object", Stack({{"prespawedScreens", {"UICanvas/Home"}}}),
         "StackManager.prespawedScreens[0]: properties must be a JSON object"},
        {"entry with an unknown key",
         Stack({{"prespawedScreens",
                 {{{"window", "UICanvas/Home"}, {"screenObject", "UICanvas/Home"}}}}}),
         "StackManager.prespawedScreens[0]: unknown property \"window\""},
        {"flag of the wrong type",
         Stack({{"prespawedScreens", {{{"screenObject", "UICanvas/Home"}, {"isScreen", "yes"}}}}}),
         "StackManager.prespawedScreens[0].isScreen"},
        {"unknown key on the stack", Stack({{"prespawed", json::array()}}),
         "StackManager: unknown property \"prespawed\""},
    };
    const json spare = {{"name", "Spare"}, {"children", {{{"name", "Home"}}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const engine::LayoutResult result = Load(json{Canvas(), spare, StackRoot(c.stack)});
        EXPECT_FALSE(result.Ok());
        EXPECT_NE(Describe(result).find(c.expected), std::string::npos) << Describe(result);
        // The scene is not built, and no stack came up.
        EXPECT_TRUE(result.roots.empty());
        EXPECT_EQ(Root("UICanvas"), nullptr);
        EXPECT_EQ(StackManager::Instance(), nullptr);
    }
}

TEST_F(StackManagerSceneTest, WrittenFormNamesTheSameObjectsAndACopySharesThem) {
    ASSERT_TRUE(Load(json{StackRoot(GoodStack()), Canvas()}).Ok());
    StackManager* stack = StackManager::Instance();
    ASSERT_NE(stack, nullptr);

    json written;
    stack->WriteProperties(written);
    const json expected = {{"UICanvas", "UICanvas"},
                           {"prespawedScreens",
                            {{{"screenObject", "UICanvas/Home"}, {"isScreen", true}},
                             {{"screenObject", "UICanvas/Popups/Notice"}, {"isScreen", false}}}}};
    EXPECT_EQ(written, expected);

    // A window that is gone is left out of the written form.
    engine::Object::Destroy(Root("UICanvas")->FindChild("Popups/Notice"));
    json afterLoss;
    stack->WriteProperties(afterLoss);
    EXPECT_EQ(afterLoss["prespawedScreens"].size(), 1u);

    // A copy, kept hidden so it does not come up (and go) as a duplicate: it refers to the
    // objects of its original.
    stack->gameObject()->SetActive(false);
    GameObject* copy = engine::Object::Instantiate(*stack->gameObject());
    stack->gameObject()->SetActive(true);
    ASSERT_NE(copy, nullptr);
    const auto* copied = copy->GetComponent<StackManager>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->UICanvas.Get(), Root("UICanvas"));
    ASSERT_EQ(copied->prespawedScreens.size(), 2u);
    EXPECT_EQ(copied->prespawedScreens[0].screenObject.Get(), Root("UICanvas")->FindChild("Home"));
    EXPECT_EQ(copied->prespawedScreens[1].screenObject.Get(), nullptr);
}

TEST_F(StackManagerSceneTest, AStackThatComesUpLaterHandsTheInstanceWhatItLost) {
    const json roots = json{Canvas(), StackRoot(GoodStack())};
    ASSERT_TRUE(Load(roots).Ok());
    StackManager* stack = StackManager::Instance();
    ASSERT_NE(stack, nullptr);
    GameObject* firstCanvas = Root("UICanvas");

    // The same scene again: the old root and windows went with the old scene, the stack
    // survived, and the new scene's stack gives it the new ones before going itself.
    ASSERT_TRUE(Load(roots).Ok());
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(StackManager::Instance(), stack);
    GameObject* canvas = Root("UICanvas");
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas, firstCanvas);
    EXPECT_EQ(stack->UICanvas.Get(), canvas);
    EXPECT_EQ(stack->SpawnUIScreen("Home", false, true), canvas->FindChild("Home"));
    const auto* notice = stack->GetPrespawnedScreenData(canvas->FindChild("Popups/Notice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isScreen);

    // A stack that comes up while the instance's own data is alive changes nothing of it.
    GameObject* extra = GameObject::Create("Extra");
    GameObject* otherRoot = GameObject::Create("OtherRoot");
    GameObject* otherHome = GameObject::Create("Home", otherRoot);
    extra->SetActive(false);
    auto* duplicate = extra->AddComponent<StackManager>();
    duplicate->UICanvas = otherRoot;
    duplicate->prespawedScreens.emplace_back(otherHome, true);
    extra->SetActive(true);
    EXPECT_EQ(stack->UICanvas.Get(), canvas);
    EXPECT_EQ(stack->GetPrespawnedScreenData(otherHome), nullptr);
    EXPECT_EQ(stack->SpawnUIScreen("Home", false, true), canvas->FindChild("Home"));
}

}  // namespace

/*
 * Loads windows and scenes from JSON fixtures and checks the order in which they are built, bound
 * to their controllers and shown. The Controller component defined here binds elements and a
 * handler, and writes its Bind, Awake and OnEnable calls into a shared log that the tests compare
 * with the expected order. WindowLibrary and SceneFiles work through one shared loader, while the
 * parse test feeds strings straight to LayoutLoader::Parse. Failing input must produce errors that
 * name the place and leave no objects behind.
 */
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/LayoutLoader.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"
#include "engine/PictureStore.h"
#include "engine/SceneFiles.h"
#include "engine/UiComponents.h"
#include "engine/WindowLibrary.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Found from this source file's own path as the compiler saw it, so the source tree must still be
// reachable under that path when the tests run.
std::filesystem::path FixtureRoot() {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures" / "layouts";
}

// Hooks and binds of every test component, in the order they ran.
std::vector<std::string> hookLog;

// A component with one typed key, reporting unknown keys like the real ones.
class Label : public Component {
  public:
    std::string text;

    void WriteProperties(nlohmann::json& out) const override { out["text"] = text; }
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override {
        ctx.ReportUnknownKeys(in, {"text"});
        // A missing key leaves the text as it was. A value of the wrong type is recorded in the
        // context instead of thrown, so the loader can go on and collect further errors.
        if (auto it = in.find("text"); it != in.end()) {
            if (it->is_string())
                text = it->get<std::string>();
            else
                ctx.Error("Label.text: expected a string");
        }
    }
};

// A controller whose element path comes from the layout; records what its hooks saw.
class Controller : public Behaviour, public LayoutBound {
  public:
    Ref<Label> title;
    Ref<GameObject> self;
    bool awakeSawTitle = false;
    bool enableSawTitle = false;

    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override {
        ctx.ReportUnknownKeys(in, {"title", "throwInBind"});
        // A missing key falls back to the given default. The path is only stored here, because the
        // elements it names are looked up later, in Bind.
        titlePath_ = in.value("title", std::string());
        throwInBind_ = in.value("throwInBind", false);
    }
    // Runs before Awake and OnEnable, so both hooks can rely on the references. Element and Object
    // say which reference to fill from which path; Handler publishes a callback under a name that
    // buttons and animation events refer to.
    void Bind(Binder& binder) override {
        // Logged before anything can throw, so a failing bind still leaves its entry. The name
        // here has no "(Clone)" yet, which is how the log shows that binding comes before the
        // final name.
        hookLog.push_back("Bind " + Name());
        if (throwInBind_)
            throw std::runtime_error("boom");
        // A layout that gives no title skips the binding, so it is not reported as a missing
        // element.
        if (!titlePath_.empty())
            binder.Element(titlePath_, title);
        binder.Object("", self);
        // The callback captures this, so it must not run once the controller is gone; the test
        // with a destroyed controller covers that.
        binder.Handler("OnOk", [this] { hookLog.push_back("OnOk " + Name()); });
    }

  protected:
    void Awake() override {
        hookLog.push_back("Awake " + Name());
        // Remembers whether the reference was already filled at this moment; checking it after the
        // load could not show the order.
        awakeSawTitle = static_cast<bool>(title);
    }
    void OnEnable() override {
        hookLog.push_back("OnEnable " + Name());
        enableSawTitle = static_cast<bool>(title);
    }

  private:
    std::string titlePath_;
    bool throwInBind_ = false;
};

class LayoutLoaderTest : public ::testing::Test {
  protected:
    // Component types must be registered before any layout naming them is loaded. The log is
    // global and outlives each test, so it is emptied here to keep entries of an earlier test out.
    LayoutLoaderTest() {
        RegisterUiComponents(world.Components());
        world.Components().Register<Label>("Label");
        world.Components().Register<Controller>("Controller");
        loader.SetPictureStore(&pictures);
        hookLog.clear();
        canvas = world.CreateObject("Canvas");
    }
    void Step() { engine.Step(1.0 / 60.0); }

    Engine engine;
    ObjectWorld world{engine};
    // Declared before the loader, which is given a plain pointer to it, so the pictures outlive
    // the loader. The library and the scene files are constructed from the loader and therefore
    // come after it.
    PictureStore pictures{FixtureRoot()};
    LayoutLoader loader{world};
    WindowLibrary windows{loader, FixtureRoot()};
    SceneFiles scenes{loader, FixtureRoot()};
    GameObject* canvas = nullptr;
};

TEST_F(LayoutLoaderTest, GoodWindowIsBuiltBoundThenShown) {
    LayoutResult result = windows.Instantiate("Good", canvas);
    ASSERT_TRUE(result.Ok()) << result.Describe();
    EXPECT_EQ(result.WarningCount(), 0u) << result.Describe();

    GameObject* root = result.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Good(Clone)");
    EXPECT_EQ(root->Parent(), canvas);
    EXPECT_EQ(root->Layer(), 5);
    EXPECT_TRUE(root->ActiveInHierarchy());
    EXPECT_FALSE(root->FindChild("Content/Hint")->ActiveSelf());

    auto* controller = root->GetComponent<Controller>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->title.Get(), root->FindChild("Content/Title")->GetComponent<Label>());
    EXPECT_EQ(controller->title->text, "Hello");
    EXPECT_EQ(controller->self.Get(), root);
    // Bound before the first hook, and the hooks saw the bound element; the name is final
    // by then too.
    EXPECT_THAT(hookLog, ElementsAre("Bind Good", "Awake Good(Clone)", "OnEnable Good(Clone)"));
    EXPECT_TRUE(controller->awakeSawTitle);
    EXPECT_TRUE(controller->enableSawTitle);
    EXPECT_TRUE(controller->OffersHandler("OnOk"));
}

// Being inactive delays Awake and OnEnable but not Bind: a broken reference shows up when the
// window is loaded, not when it is first shown.
TEST_F(LayoutLoaderTest, HiddenRootIsBoundButWokenOnlyWhenShown) {
    LayoutResult result = windows.Instantiate("Hidden", canvas);
    ASSERT_TRUE(result.Ok()) << result.Describe();
    GameObject* root = result.Root();
    EXPECT_FALSE(root->ActiveSelf());
    auto* controller = root->GetComponent<Controller>();
    EXPECT_TRUE(controller->title);
    EXPECT_THAT(hookLog, ElementsAre("Bind Hidden"));

    root->SetActive(true);
    EXPECT_THAT(hookLog,
                ElementsAre("Bind Hidden", "Awake Hidden(Clone)", "OnEnable Hidden(Clone)"));
    EXPECT_TRUE(controller->awakeSawTitle);
}

TEST_F(LayoutLoaderTest, EachInstanceIsBoundToItsOwnTree) {
    LayoutResult first = windows.Instantiate("Good", canvas);
    LayoutResult second = windows.Instantiate("Good", canvas);
    ASSERT_TRUE(first.Ok() && second.Ok());
    // Both calls return the same parsed document, so the instances share it. Their bound
    // references must still be separate, each pointing into its own tree.
    EXPECT_EQ(windows.Document("Good").document, windows.Document("Good").document);
    auto* a = first.Root()->GetComponent<Controller>();
    auto* b = second.Root()->GetComponent<Controller>();
    EXPECT_TRUE(a->title->gameObject()->IsChildOf(*first.Root()));
    EXPECT_TRUE(b->title->gameObject()->IsChildOf(*second.Root()));
}

TEST_F(LayoutLoaderTest, ButtonsReachTheNearestControllerOfferingTheirHandler) {
    LayoutResult result = windows.Instantiate("Clicky", canvas);
    ASSERT_TRUE(result.Ok()) << result.Describe();
    GameObject* root = result.Root();
    // Building the window has already logged binds and hooks; clearing them leaves just what the
    // clicks add.
    hookLog.clear();

    ASSERT_TRUE(root->FindChild("BtnOk")->GetComponent<Button>()->Click());
    EXPECT_THAT(hookLog, ElementsAre("OnOk Clicky(Clone)"));
    hookLog.clear();
    // The row's own controller offers the name too and is nearer; a name listed twice runs
    // twice.
    ASSERT_TRUE(root->FindChild("Row/BtnRow")->GetComponent<Button>()->Click());
    // The row has no "(Clone)" in its name because that suffix goes to the root of the instance.
    EXPECT_THAT(hookLog, ElementsAre("OnOk Row", "OnOk Row"));
}

TEST_F(LayoutLoaderTest, AnimationEventsCallTheControllerOnTheirObject) {
    LayoutResult result = windows.Instantiate("Clicky", canvas);
    ASSERT_TRUE(result.Ok()) << result.Describe();
    hookLog.clear();
    auto* animator = result.Root()->GetComponent<Animator>();
    // Moves the animation 0.6 forward in a single call, without stepping the engine. An event
    // passed on the way must fire once, and an empty MissedEvents list confirms that it found its
    // handler.
    animator->Advance(0.6f);
    EXPECT_THAT(hookLog, ElementsAre("OnOk Clicky(Clone)"));
    EXPECT_TRUE(animator->MissedEvents().empty());
}

TEST_F(LayoutLoaderTest, AHandlerOfADestroyedControllerDoesNothing) {
    LayoutResult result = windows.Instantiate("Clicky", canvas);
    ASSERT_TRUE(result.Ok()) << result.Describe();
    GameObject* root = result.Root();
    auto* button = root->FindChild("BtnOk")->GetComponent<Button>();
    // The click follows without a Step in between, so the handler has to be cut off as soon as
    // Destroy is called and not at some later cleanup.
    Object::Destroy(root->GetComponent<Controller>());
    hookLog.clear();
    button->Click();
    EXPECT_TRUE(hookLog.empty());
}

TEST_F(LayoutLoaderTest, DuplicateSiblingNamesLoadWithAWarning) {
    LayoutResult result = windows.Instantiate("Twins", canvas);
    ASSERT_TRUE(result.Ok()) << result.Describe();
    // A warning is counted apart from errors and does not stop the load: both children named "Row"
    // are kept.
    EXPECT_EQ(result.WarningCount(), 1u);
    EXPECT_THAT(result.Describe(), HasSubstr("windows/Twins.json: Twins: warning: more than one "
                                             "child named \"Row\""));
    EXPECT_EQ(result.Root()->ChildCount(), 2u);
}

TEST_F(LayoutLoaderTest, PlacedWindowsAreBuiltInsideTheirHostAndBoundThere) {
    LayoutResult result = windows.Instantiate("Host", canvas);
    ASSERT_TRUE(result.Ok()) << result.Describe();
    GameObject* root = result.Root();

    // Placed under a new name; bound relative to its own controller's object.
    GameObject* inner = root->FindChild("Frame/Inner");
    ASSERT_NE(inner, nullptr);
    auto* innerController = inner->GetComponent<Controller>();
    EXPECT_EQ(innerController->title.Get(),
              inner->FindChild("Content/Title")->GetComponent<Label>());
    EXPECT_TRUE(innerController->awakeSawTitle);

    // The placement's "active" overrides the placed file's own flag.
    GameObject* hidden = root->FindChild("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->ActiveInHierarchy());
    EXPECT_TRUE(hidden->GetComponent<Controller>()->awakeSawTitle);
}

// Only the exact name counts. "good" must fail even on a file system that ignores case, and
// "../windows/Good" must fail although, joined to the windows folder, it would lead to a real
// file.
TEST_F(LayoutLoaderTest, LibraryFindsWindowsByExactPlainName) {
    EXPECT_TRUE(windows.Exists("Good"));
    EXPECT_FALSE(windows.Exists("good"));
    EXPECT_FALSE(windows.Exists("NoSuchWindow"));
    EXPECT_FALSE(windows.Exists("../windows/Good"));
    EXPECT_FALSE(windows.Exists(""));
    const std::vector<std::string> names = windows.Names();
    // A superset check, so further fixture windows can be added without touching this test.
    EXPECT_THAT(names, ::testing::IsSupersetOf({"Good", "Host", "Hidden", "Twins"}));
}

// Every broken window fails as a whole: the errors name the file and the object path, and
// nothing is left in the tree, and no hook of the broken tree ever ran.
TEST_F(LayoutLoaderTest, BrokenWindowsFailWithFileAndPathAndLeaveNothing) {
    // Every fragment must appear in the description, in no particular order. TwoErrors uses this
    // to show that one load reports both mistakes, and MissingPicture to leave the middle of its
    // message open.
    struct Case {
        std::string window;
        std::vector<std::string> fragments;
    };
    const std::vector<Case> cases = {
        {"UnknownType",
         {"windows/UnknownType.json: UnknownType/Panel/BtnOk: unknown component type "
          "\"Buton\""}},
        {"UnknownKey", {"windows/UnknownKey.json: UnknownKey/Title: unknown property \"txt\""}},
        {"IllTyped", {"windows/IllTyped.json: IllTyped/Title: Label.text: expected a string"}},
        {"TwoErrors",
         {"TwoErrors/A: unknown property \"txt\"", "TwoErrors/B: unknown component type"}},
        {"UnknownObjectKey",
         {"UnknownObjectKey.json: UnknownObjectKey/List: unknown object property \"childs\""}},
        {"Malformed", {"windows/Malformed.json: malformed JSON at line 4, column"}},
        {"DuplicateKey",
         {"windows/DuplicateKey.json: DuplicateKey/Title: duplicate key \"text\" in "
          "components/0"}},
        {"MissingElement",
         {"windows/MissingElement.json: MissingElement: Controller binds missing element "
          "\"Content/Title\""}},
        {"WrongElement",
         {"windows/WrongElement.json: WrongElement: Controller binds element \"Title\" as "
          "Label, but it has none"}},
        {"BindThrows", {"windows/BindThrows.json: BindThrows: Controller failed to bind: boom"}},
        {"LateError", {"windows/LateError.json: LateError/Tail: unknown property \"colour\""}},
        {"Misnamed",
         {"windows/Misnamed.json: SomethingElse: the root object is named \"SomethingElse\""}},
        {"PlacesMissing",
         {"windows/PlacesMissing.json: PlacesMissing/Slot/NoSuchWindow: placed window "
          "\"NoSuchWindow\": no packaged window \"NoSuchWindow\""}},
        {"LoopA",
         {"windows/LoopA.json: LoopA/LoopB/LoopA: window \"LoopA\" places itself (LoopA -> "
          "LoopB -> LoopA)"}},
        {"BadPlacement",
         {"windows/BadPlacement.json: BadPlacement/Good: unknown property \"rect\" of a "
          "placed window"}},
        {"MissingHandler",
         {"windows/MissingHandler.json: MissingHandler/Panel/BtnGo: Button handler \"OnGo\" is "
          "offered by no controller on this object or above it"}},
        {"MissingPicture",
         {"windows/MissingPicture.json: MissingPicture/Icon: ",
          "cannot load picture \"ui/nothing\""}},
        {"MissingEvent",
         {"windows/MissingEvent.json: MissingEvent: Animator event handler \"OnBlink\" is "
          "offered by no controller"}},
        {"NoSuchWindow", {"no packaged window \"NoSuchWindow\""}},
        {"../windows/Good", {"\"../windows/Good\" is not a window name"}},
    };
    // Settles anything pending from the setup first, so that the baseline count is stable. The
    // canvas is part of it.
    Step();
    const std::size_t liveBefore = world.LiveObjectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // Bind entries may turn up even for a broken window, since binding is the step that
        // discovers missing or mistyped elements.
        hookLog.clear();
        LayoutResult result = windows.Instantiate(c.window, canvas);
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.Root(), nullptr);
        const std::string text = result.Describe();
        for (const std::string& fragment : c.fragments)
            EXPECT_THAT(text, HasSubstr(fragment));
        // Checked before the Step below: the broken tree must be off the canvas at once, not a
        // frame later.
        EXPECT_EQ(canvas->ChildCount(), 0u);
        for (const std::string& entry : hookLog)
            EXPECT_THAT(entry, HasSubstr("Bind")) << "a hook ran on a broken tree";
        // Gives destroyed objects a frame to go away before they are counted. Each case compares
        // with the same baseline, so a leftover from any case makes the count differ.
        Step();
        EXPECT_EQ(world.LiveObjectCount(), liveBefore);
    }
}

TEST_F(LayoutLoaderTest, ParseRejectsMalformedDocumentsWithTheirPlace) {
    using Kind = LayoutDocument::Kind;
    // Text goes straight to the parser with no file behind it; "t.json" is just the name the
    // errors should carry. A window is a single object tree, while a scene has a name and an array
    // of roots.
    struct Case {
        Kind kind;
        std::string text;
        std::string fragment;
    };
    std::vector<Case> cases = {
        {Kind::Window, "", "t.json: malformed JSON at line 1, column 1"},
        {Kind::Window, "{\"name\": \"A\",\n \"children\": [\n ]]}",
         "t.json: malformed JSON at line 3"},
        {Kind::Window, "[1, 2]", "t.json: a window file holds one object tree"},
        {Kind::Window, "{\"layer\": 1}", "t.json: the root object has no \"name\""},
        {Kind::Window, "{\"name\": \"A\", \"active\": 1}", "t.json: A: \"active\": expected"},
        {Kind::Window, "{\"window\": \"B\", \"name\": \"A\"}",
         "t.json: A: a window file's root cannot place another window"},
        {Kind::Window, "{\"name\": \"A\", \"children\": [{\"window\": 3}]}",
         "t.json: A/?: \"window\": expected the name of a packaged window"},
        {Kind::Scene, "{\"name\": \"S\"}", "t.json: \"roots\" must be an array"},
        {Kind::Scene, "{\"name\": \"S\", \"roots\": [], \"root\": []}",
         "t.json: unknown scene property \"root\""},
        {Kind::Scene, "{\"roots\": []}", "t.json: the scene has no \"name\""},
        {Kind::Scene, "{\"name\": \"S\", \"roots\": [3]}", "t.json: root #0 must be an object"},
        {Kind::Scene,
         "{\"name\": \"S\", \"roots\": [{\"name\": \"A\", \"children\": [{\"name\": \"B\", "
         "\"layer\": 1, \"layer\": 2}]}]}",
         "t.json: A/B: duplicate key \"layer\""},
    };
    // One object plus 200 nested ones, closed by 201 endings, so the text is well formed and only
    // too deep. Each object adds two levels, itself and its "children" array: 201 * 2 = 402, over
    // the limit of 256. Counting objects alone would give 201 and let it through.
    std::string deep = "{\"name\": \"A\", \"children\": [";
    for (int i = 0; i < 200; ++i)
        deep += "{\"name\": \"A\", \"children\": [";
    for (int i = 0; i < 201; ++i)
        deep += "]}";
    cases.push_back({Kind::Window, deep, "t.json: nested deeper than 256 levels"});
    for (const Case& c : cases) {
        // Cut short because the deep case is thousands of characters long.
        SCOPED_TRACE(c.text.substr(0, 80));
        ParsedLayout parsed = LayoutLoader::Parse(c.text, "t.json", c.kind);
        EXPECT_EQ(parsed.document, nullptr);
        std::string text;
        for (const LayoutError& error : parsed.errors)
            text += error.Text() + "\n";
        EXPECT_THAT(text, HasSubstr(c.fragment));
    }
}

TEST_F(LayoutLoaderTest, SceneFilesBuildRootsAndPlacedWindowsOnLoad) {
    // Loading a scene destroys the canvas. A Ref turns empty when its object goes, so it can be
    // tested afterwards, which the raw pointer in the fixture cannot.
    Ref<GameObject> previous(canvas);
    // Connects the scene files to the scene manager; from here on a load by name builds its roots
    // from the fixture.
    scenes.Install(world.Scenes());
    world.Scenes().LoadScene("TwoRoots");
    ASSERT_TRUE(scenes.LastResult().Ok()) << scenes.LastResult().Describe();

    Scene& scene = world.Scenes().ActiveScene();
    EXPECT_EQ(scene.Name(), "TwoRoots");
    ASSERT_EQ(scene.RootCount(), 3u);
    EXPECT_EQ(scene.GetRoot(0)->Name(), "Canvas");
    EXPECT_EQ(scene.GetRoot(1)->Name(), "Holder");
    // A placed window keeps its own name and, unless the placement says otherwise, its
    // file's active flag.
    EXPECT_EQ(scene.GetRoot(2)->Name(), "Hidden");
    EXPECT_FALSE(scene.GetRoot(2)->ActiveSelf());
    EXPECT_TRUE(scene.GetRoot(2)->GetComponent<Controller>()->title);

    GameObject* good = scene.GetRoot(0)->FindChild("Good");
    ASSERT_NE(good, nullptr);
    EXPECT_TRUE(good->GetComponent<Controller>()->awakeSawTitle);
    EXPECT_FALSE(previous);  // the previous scene's objects went
}

TEST_F(LayoutLoaderTest, SceneFilesBuildBackgroundLoads) {
    scenes.Install(world.Scenes());
    auto operation = world.Scenes().LoadSceneAsync("TwoRoots");
    // A background load needs engine frames to move on. The limit of 20 makes a load that never
    // finishes fail the test instead of hanging it.
    for (int i = 0; i < 20 && !operation->IsDone(); ++i)
        Step();
    ASSERT_TRUE(operation->IsDone());
    EXPECT_EQ(world.Scenes().ActiveScene().Name(), "TwoRoots");
    EXPECT_EQ(world.Scenes().ActiveScene().RootCount(), 3u);
}

TEST_F(LayoutLoaderTest, BrokenScenesLoadEmptyAndKeepTheirErrors) {
    struct Case {
        std::string scene;
        std::string fragment;
    };
    const std::vector<Case> cases = {
        {"BrokenScene", "scenes/BrokenScene.json: Other: unknown component type \"Nope\""},
        {"Misnamed", "scenes/Misnamed.json: the scene is named \"Renamed\""},
        {"NoSuchScene", "no scene file for \"NoSuchScene\""},
    };
    scenes.Install(world.Scenes());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        world.Scenes().LoadScene(c.scene);
        // A failed load still switches scenes: the active scene carries the requested name, even
        // for the file that calls itself "Renamed", but has no roots. The cases share one world,
        // so this also shows that a failure does not block the next load.
        EXPECT_EQ(world.Scenes().ActiveScene().Name(), c.scene);
        EXPECT_EQ(world.Scenes().ActiveScene().RootCount(), 0u);
        EXPECT_FALSE(scenes.LastResult().Ok());
        EXPECT_THAT(scenes.LastResult().Describe(), HasSubstr(c.fragment));
    }
}

}  // namespace
}  // namespace engine

/*
 * Checks trees of game objects inside an ObjectWorld: path lookup, sibling order, reparenting,
 * activation, component queries, cloning and building from JSON. The static calls such as
 * GameObject::Create take no world, yet their results appear in the fixture's world, so that world
 * has to exist first. Component types are registered by name in the fixture, which adding by name,
 * building and cloning depend on. Counter records what happens to it, so tests can tell whether
 * its properties were read, whether a clone source was present and how often Awake ran.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"
#include "engine/TreeSerializer.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct Marker : Component {
    int value = 0;
};
// Lets the queries show that asking for Marker also matches a derived type, while asking for the
// derived type doesn't match a plain Marker. It isn't registered, so it is added only through the
// template form of AddComponent.
struct SpecialMarker : Marker {};

// A serialisable behaviour with one property and a runtime-only callback.
struct Counter : Behaviour {
    int count = 0;
    std::string label;
    std::function<void()> onChange;  // runtime-bound: never copied
    // Not written to the properties, so a clone counts its own Awake calls from 0.
    int awakeCount = 0;
    // Set while properties are read, which lets a test prove that cloning goes through
    // ReadProperties with a clone source present.
    bool sawCloneSource = false;

    void Awake() override { ++awakeCount; }
    void WriteProperties(nlohmann::json& out) const override {
        out["count"] = count;
        out["label"] = label;
    }
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override {
        // Lists the accepted keys, so that a misspelling such as "cuont" becomes a load issue
        // instead of silently leaving count at 0. A key added to WriteProperties has to be added
        // here too. The "type" key of a component entry needs no mention: the build tests expect
        // no complaint about it.
        ctx.ReportUnknownKeys(in, {"count", "label"});
        // A missing key yields the default, but a value of an unconvertible type makes the JSON
        // library throw.
        count = in.value("count", 0);
        label = in.value("label", "");
        sawCloneSource = ctx.CloneSource() != nullptr;
    }
};

// Keeps the order of the input, so the result can be compared with an expected sibling order.
std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> names;
    for (const GameObject* o : objects)
        names.push_back(o->Name());
    return names;
}

class GameObjectTest : public ::testing::Test {
  protected:
    // Runs before each test body, and both members are already constructed by then, so the
    // registry is ready for use.
    GameObjectTest() {
        world.Components().Register<Counter>("Counter");
        world.Components().Register<Marker>("Marker");
    }

    Engine engine;
    // Declared after the engine it is built from, so it is also destroyed before it.
    ObjectWorld world{engine};
};

TEST_F(GameObjectTest, FindChildResolvesRelativePathsThroughInactiveChildren) {
    GameObject* root = GameObject::Create("Window");
    GameObject* safeArea = GameObject::Create("SafeArea", root);
    GameObject* content = GameObject::Create("MainContent", safeArea);
    GameObject* duplicate = GameObject::Create("MainContent", safeArea);
    safeArea->SetActive(false);

    EXPECT_EQ(root->FindChild("SafeArea/MainContent"), content);  // first of duplicate names
    EXPECT_NE(root->FindChild("SafeArea/MainContent"), duplicate);
    EXPECT_EQ(root->FindChild("SafeArea"), safeArea);
    // Empty segments match nothing, whether leading, trailing or doubled. "Window" is the root's
    // own name and "MainContent" is a grandchild, so they show that the first segment must name a
    // direct child.
    for (const char* bad : {"", "Missing", "SafeArea/", "/SafeArea", "SafeArea//MainContent",
                            "Window", "MainContent"})
        EXPECT_EQ(root->FindChild(bad), nullptr) << bad;
}

// Unlike FindChild, the static lookup accepts a bare name at any depth or a path from a root, with
// or without a leading slash. The last check shows that path segments must run from parent to
// child.
TEST_F(GameObjectTest, StaticFindSeesOnlyActiveObjects) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root);
    GameObject* hidden = GameObject::Create("Hidden", root);
    hidden->SetActive(false);

    EXPECT_EQ(GameObject::Find("Child"), child);
    EXPECT_EQ(GameObject::Find("Root/Child"), child);
    EXPECT_EQ(GameObject::Find("/Root/Child"), child);
    EXPECT_EQ(GameObject::Find("Root"), root);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("Root/Hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("Child/Root"), nullptr);
}

TEST_F(GameObjectTest, SiblingOrderOperations) {
    GameObject* parent = GameObject::Create("P");
    for (const char* name : {"a", "b", "c", "d"})
        GameObject::Create(name, parent);
    GameObject* c = parent->FindChild("c");

    struct Case {
        const char* description;
        std::function<void()> move;
        std::vector<std::string> expected;
    };
    // The index is the final position, counted after c has been taken out. Removing c leaves a, b,
    // d; inserting at 1 gives a, c, b, d, and inserting at 2 gives back a, b, c, d. Index 99 ends
    // up at the last position, 3.
    const std::vector<Case> cases = {
        {"to first", [c] { c->SetAsFirstSibling(); }, {"c", "a", "b", "d"}},
        {"to last", [c] { c->SetAsLastSibling(); }, {"a", "b", "d", "c"}},
        {"to index 1", [c] { c->SetSiblingIndex(1); }, {"a", "c", "b", "d"}},
        {"to index 2 from the end", [c] { c->SetSiblingIndex(2); }, {"a", "b", "c", "d"}},
        {"index past the end clamps", [c] { c->SetSiblingIndex(99); }, {"a", "b", "d", "c"}},
    };
    // The cases share one parent. Moving a, b, c and d to the end in turn yields that order
    // whatever the previous case left behind.
    for (const Case& tc : cases) {
        // Restore a, b, c, d.
        for (const char* name : {"a", "b", "c", "d"})
            parent->FindChild(name)->SetAsLastSibling();
        tc.move();
        EXPECT_EQ(Names(parent->Children()), tc.expected) << tc.description;
        // The reported index and lookup by index must agree after each move.
        EXPECT_EQ(parent->GetChild(c->GetSiblingIndex()), c) << tc.description;
    }

    // Roots of a scene obey the same operations.
    GameObject* other = GameObject::Create("Q");
    // Q was created after P, so it comes first only if the move works on scene roots, which have
    // no parent object.
    other->SetAsFirstSibling();
    EXPECT_THAT(Names(world.Scenes().ActiveScene().GetRootGameObjects()), ElementsAre("Q", "P"));
}

TEST_F(GameObjectTest, SetParentRefusesCyclesAndKeepsLocalLayout) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a);
    GameObject* c = GameObject::Create("c", b);
    // c is a grandchild of a, so accepting this would close a loop. A refusal returns false and
    // leaves the parent unchanged.
    EXPECT_FALSE(a->SetParent(c));
    EXPECT_FALSE(a->SetParent(a));
    EXPECT_EQ(a->Parent(), nullptr);

    GameObject* other = GameObject::Create("other");
    // The new parent sits away from the origin, so a reparent that kept the position on screen
    // would have to change c's anchored position. Finding (10, 20) afterwards proves that the
    // local value is kept.
    other->rect().SetAnchoredPosition({300, 300});
    c->rect().SetAnchoredPosition({10, 20});
    ASSERT_TRUE(c->SetParent(other));
    EXPECT_EQ(c->Parent(), other);
    EXPECT_EQ(b->ChildCount(), 0u);
    EXPECT_EQ(c->rect().AnchoredPosition(), (Vector2{10, 20}));

    // A null parent turns the object into a root of the active scene.
    ASSERT_TRUE(c->SetParent(nullptr));
    EXPECT_EQ(c->Parent(), nullptr);
    EXPECT_EQ(c->GetScene(), &world.Scenes().ActiveScene());
}

TEST_F(GameObjectTest, SetParentUnderHiddenParentRunsOnDisable) {
    struct Flag : Behaviour {
        bool enabledNow = false;
        void OnEnable() override { enabledNow = true; }
        void OnDisable() override { enabledNow = false; }
    };
    GameObject* hiddenParent = GameObject::Create("hidden");
    hiddenParent->SetActive(false);
    GameObject* object = GameObject::Create("o");
    auto* flag = object->AddComponent<Flag>();
    // Adding a component to an active object runs OnEnable before AddComponent returns.
    ASSERT_TRUE(flag->enabledNow);
    // The object's own active flag isn't touched; it becomes inactive through its new ancestor
    // alone, and that must still run OnDisable. Moving it back to the root runs OnEnable again.
    object->SetParent(hiddenParent);
    EXPECT_FALSE(flag->enabledNow);
    EXPECT_FALSE(object->ActiveInHierarchy());
    object->SetParent(nullptr);
    EXPECT_TRUE(flag->enabledNow);
}

TEST_F(GameObjectTest, ComponentQueriesAcrossTheTree) {
    GameObject* root = GameObject::Create("root");
    GameObject* hidden = GameObject::Create("hidden", root);
    GameObject* leaf = GameObject::Create("leaf", hidden);
    GameObject* shown = GameObject::Create("shown", root);
    auto* leafMarker = leaf->AddComponent<SpecialMarker>();
    auto* shownMarker = shown->AddComponent<Marker>();
    // The root's marker is added last but expected first below, so the results must follow the
    // tree and not the order of creation.
    auto* rootMarker = root->AddComponent<Marker>();
    hidden->SetActive(false);

    EXPECT_EQ(leaf->GetComponent<Marker>(), leafMarker);  // derived types match
    EXPECT_EQ(shown->GetComponent<SpecialMarker>(), nullptr);
    EXPECT_TRUE(leaf->HasComponent<SpecialMarker>());
    EXPECT_FALSE(root->HasComponent<Counter>());

    // Self first, then tree order; inactive subtrees only on request.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), rootMarker);
    // The only SpecialMarker sits under the inactive branch, so the default search misses it.
    EXPECT_EQ(root->GetComponentInChildren<SpecialMarker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<SpecialMarker>(true), leafMarker);
    EXPECT_THAT(root->GetComponentsInChildren<Marker>(), ElementsAre(rootMarker, shownMarker));
    EXPECT_THAT(root->GetComponentsInChildren<Marker>(true),
                ElementsAre(rootMarker, leafMarker, shownMarker));

    // Upwards: the inactive leaf finds nothing unless asked, then itself first.
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), rootMarker);
    // With inactive objects included, the search begins at the leaf itself; without them it passed
    // over both leaf and hidden and reached the root.
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(true), leafMarker);
    EXPECT_EQ(shown->GetComponentInParent<Marker>(), shownMarker);

    // Across the world: active objects only.
    EXPECT_EQ(Object::FindObjectOfType<SpecialMarker>(), nullptr);
    EXPECT_THAT(Object::FindObjectsOfType<Marker>(), ElementsAre(rootMarker, shownMarker));
    // Reactivating the branch makes its leaf visible to world-wide searches again, with no change
    // to the leaf itself.
    hidden->SetActive(true);
    EXPECT_EQ(Object::FindObjectOfType<SpecialMarker>(), leafMarker);
}

TEST_F(GameObjectTest, AddComponentByRegisteredName) {
    GameObject* object = GameObject::Create("o");
    Component* added = object->AddComponent("Counter");
    ASSERT_NE(added, nullptr);
    EXPECT_NE(dynamic_cast<Counter*>(added), nullptr);
    // The type name is the registered key, the same string that JSON uses for "type".
    EXPECT_EQ(added->TypeName(), "Counter");
    EXPECT_EQ(dynamic_cast<Counter*>(added)->awakeCount, 1);
    // An unknown name returns null and adds nothing, which is why the count below stays at 1.
    EXPECT_EQ(object->AddComponent("Countr"), nullptr);
    EXPECT_EQ(object->ComponentCount(), 1u);

    // A name already taken by another type is refused; the same pair again is accepted.
    EXPECT_FALSE(world.Components().Register<Marker>("Counter"));
    EXPECT_TRUE(world.Components().Register<Counter>("Counter"));
}

TEST_F(GameObjectTest, InstantiateKeepsLocalValuesAndNamesTheClone) {
    GameObject* parent = GameObject::Create("list");
    GameObject* templ = GameObject::Create("Row", parent);
    templ->SetLayer(5);
    templ->rect().SetAnchorMin({0, 1});
    templ->rect().SetAnchorMax({1, 1});
    templ->rect().SetPivot({0.5f, 1});
    templ->rect().SetAnchoredPosition3D({4, -30, 2});
    templ->rect().SetSizeDelta({-20, 60});
    templ->rect().SetLocalScale({2, 2, 1});
    // Kept outside the range 0 to 360 on purpose: the clone must hold -270 as given, not the
    // equivalent 90.
    templ->rect().SetLocalEulerAngles({0, 0, -270});
    auto* counter = templ->AddComponent<Counter>();
    counter->count = 3;
    counter->label = "three";
    // Given a target here so that an empty callback on the clone proves it wasn't copied, rather
    // than never having been set.
    counter->onChange = [] {};
    counter->SetEnabled(false);
    GameObject* icon = GameObject::Create("Icon", templ);
    icon->SetActive(false);
    icon->AddComponent<Marker>();

    GameObject* target = GameObject::Create("target");
    GameObject* clone = Object::Instantiate(*templ, target);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Name(), "Row(Clone)");
    EXPECT_EQ(clone->Parent(), target);
    EXPECT_EQ(clone->Layer(), 5);
    const RectTransform& r = clone->rect();
    EXPECT_EQ(r.AnchorMin(), (Vector2{0, 1}));
    EXPECT_EQ(r.AnchorMax(), (Vector2{1, 1}));
    EXPECT_EQ(r.Pivot(), (Vector2{0.5f, 1}));
    EXPECT_EQ(r.AnchoredPosition3D(), (Vector3{4, -30, 2}));
    EXPECT_EQ(r.SizeDelta(), (Vector2{-20, 60}));
    EXPECT_EQ(r.LocalScale(), (Vector3{2, 2, 1}));
    EXPECT_EQ(r.LocalEulerAngles(), (Vector3{0, 0, -270}));

    auto* copied = clone->GetComponent<Counter>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, counter);
    EXPECT_EQ(copied->count, 3);
    EXPECT_EQ(copied->label, "three");
    EXPECT_FALSE(copied->Enabled());
    EXPECT_FALSE(copied->onChange);
    EXPECT_TRUE(copied->sawCloneSource);
    // Awake ran exactly once on the clone even though the component was copied as disabled.
    EXPECT_EQ(copied->awakeCount, 1);

    GameObject* clonedIcon = clone->FindChild("Icon");
    ASSERT_NE(clonedIcon, nullptr);
    EXPECT_FALSE(clonedIcon->ActiveSelf());
    EXPECT_TRUE(clonedIcon->HasComponent<Marker>());
    // The original is untouched.
    EXPECT_EQ(templ->Name(), "Row");
    // The clone went under the target, so the source's parent still has only the original row.
    EXPECT_EQ(parent->ChildCount(), 1u);

    // The component overload returns the clone's matching component.
    Counter* fromComponent = Object::Instantiate(*counter, target);
    ASSERT_NE(fromComponent, nullptr);
    // Cloning through a component copies the object that holds it, which is why the result has an
    // owner under the target.
    EXPECT_EQ(fromComponent->gameObject()->Parent(), target);
    EXPECT_EQ(fromComponent->count, 3);
}

TEST_F(GameObjectTest, InstantiateOfUnregisteredComponentFailsCleanly) {
    // Never registered, so the template can hold it but it can't be recreated by name for a clone.
    struct Unregistered : Component {};
    GameObject* templ = GameObject::Create("T");
    templ->AddComponent<Unregistered>();
    // Taken after the template exists, so an equal count later means that no part of the failed
    // clone remains.
    const std::size_t before = world.LiveObjectCount();
    LoadContext ctx;
    EXPECT_EQ(Object::Instantiate(*templ, nullptr, ctx), nullptr);
    EXPECT_TRUE(ctx.HasErrors());
    // Issues are reported under the clone's name, suffix included, not the template's.
    EXPECT_THAT(ctx.Describe(), HasSubstr("T(Clone)"));
    EXPECT_EQ(world.LiveObjectCount(), before);
    EXPECT_EQ(world.Scenes().ActiveScene().RootCount(), 1u);
}

TEST_F(GameObjectTest, BuildReportsEveryProblemWithItsPathAndCreatesNothing) {
    // Holds five mistakes in four nodes: an unknown key, an unknown component type, a misspelled
    // property, and both a one-number pivot and a non-boolean "active" on Badge. The root's own
    // Counter is valid, so a build that kept its good parts would leave objects behind.
    const auto tree = nlohmann::json::parse(R"({
        "name": "Popup",
        "components": [{"type": "Counter", "count": 1}],
        "children": [
            {"name": "Body", "colour": 1, "children": [
                {"name": "Button", "components": [{"type": "Buton"}]},
                {"name": "Label", "components": [{"type": "Counter", "cuont": 2}]},
                {"name": "Badge", "rect": {"pivot": [0.5]}, "active": "yes"}
            ]}
        ]})");
    LoadContext ctx("Popup.json");
    EXPECT_EQ(TreeSerializer::Build(world, tree, nullptr, ctx), nullptr);
    std::vector<std::string> problems;
    for (const LoadIssue& issue : ctx.Issues())
        problems.push_back(issue.path + ": " + issue.message);
    // Label precedes Badge in the JSON, yet its issue comes last: object settings and component
    // types are checked across the whole tree before component properties are read. Changing those
    // passes changes this order.
    EXPECT_THAT(problems,
                ElementsAre("Popup/Body: unknown object property \"colour\"",
                            "Popup/Body/Button: unknown component type \"Buton\"",
                            "Popup/Body/Badge: \"active\": expected true or false",
                            "Popup/Body/Badge: rect.pivot: expected an array of 2 numbers, "
                            "got [0.5]",
                            "Popup/Body/Label: unknown property \"cuont\""));
    EXPECT_EQ(world.LiveObjectCount(), 0u);
    EXPECT_EQ(world.Scenes().ActiveScene().RootCount(), 0u);
}

TEST_F(GameObjectTest, BuildRunsAwakeOnlyAfterEveryPropertyIsRead) {
    // An Awake reading a sibling's property must see the loaded value.
    struct Peer : Behaviour {
        // Stays -1 if Awake never runs, which differs from both the default count of 0 and the
        // loaded 42.
        int seen = -1;
        void Awake() override {
            seen = gameObject()->Parent()->FindChild("Data")->GetComponent<Counter>()->count;
        }
    };
    world.Components().Register<Peer>("Peer");
    // Reader comes before Data, so an Awake run as soon as Reader was built would miss the 42.
    const auto tree = nlohmann::json::parse(R"({
        "name": "W", "children": [
            {"name": "Reader", "components": [{"type": "Peer"}]},
            {"name": "Data", "components": [{"type": "Counter", "count": 42}]}]})");
    LoadContext ctx;
    GameObject* root = TreeSerializer::Build(world, tree, nullptr, ctx);
    ASSERT_NE(root, nullptr) << ctx.Describe();
    EXPECT_EQ(root->FindChild("Reader")->GetComponent<Peer>()->seen, 42);
}

// Hiding an object isn't the same as deactivating it: the flag only removes it from the list of
// roots, while searches by type and by name still return it.
TEST_F(GameObjectTest, HiddenHoldersAreFoundByTypeButNotListed) {
    GameObject* holder = GameObject::Create("Holder");
    holder->SetHideFlags(HideFlags::HideInHierarchy);
    auto* marker = holder->AddComponent<Marker>();
    GameObject::Create("Visible");
    EXPECT_THAT(Names(world.Scenes().ActiveScene().GetRootGameObjects()), ElementsAre("Visible"));
    EXPECT_EQ(Object::FindObjectOfType<Marker>(), marker);
    EXPECT_EQ(GameObject::Find("Holder"), holder);
}

}  // namespace
}  // namespace engine

// The hit test keeps the graphics that take hits, with their screen rectangles, from one test
// to the next: every change to the trees or the transforms must reach the next hit test.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/LayoutGroup.h"
#include "engine/LayoutPass.h"
#include "engine/ObjectWorld.h"

namespace engine {
namespace {

// A window on a 640 x 1136 screen: a root canvas with a scaler at the screen's size and a tap
// receiver, a back panel over the whole screen and a few boxes on it.
struct Window {
    // Siblings are created bottom to top: Back comes first so that the other boxes lie over it,
    // and Over follows Under so that it wins where they overlap, x 290 to 370. Reordering these
    // calls changes the names the tests expect.
    Window() {
        world.SetScreenSize(640, 1136);
        root = GameObject::Create("Window");
        canvas = root->AddComponent<Canvas>();
        scaler = root->AddComponent<CanvasScaler>();  // 640 x 1136 by width: scale 1
        receiver = root->AddComponent<GraphicRaycaster>();
        GameObject* back = GameObject::Create("Back", root);
        // Anchors at opposite corners with a zero size delta tie the panel to its parent's size,
        // so it still fills the window after a screen or scale change.
        back->rect().SetAnchorMin({0, 0});
        back->rect().SetAnchorMax({1, 1});
        back->rect().SetSizeDelta({0, 0});
        back->AddComponent<Image>();
        a = Box("A", {100, 100});
        group = Box("Group", {400, 400}, false);
        g = GameObject::Create("G", group);
        g->rect().SetSizeDelta({100, 100});
        g->AddComponent<Image>();
        Box("Under", {320, 900});
        Box("Over", {340, 900});
        bare = Box("Bare", {300, 300}, false);
        corner = GameObject::Create("Corner", root);
        corner->rect().SetAnchorMin({1, 1});
        corner->rect().SetAnchorMax({1, 1});
        // 50 in from the top right corner puts the centre at (590, 1086), so at scale 1 the box
        // covers x 540 to 640 and y 1036 to 1136.
        corner->rect().SetAnchoredPosition({-50, -50});
        corner->AddComponent<Image>();
    }

    // A 100 x 100 box centred on the screen point `centre`.
    GameObject* Box(const std::string& name, Vector2 centre, bool image = true) {
        GameObject* o = GameObject::Create(name, root);
        o->rect().SetSizeDelta({100, 100});
        // Anchored positions count from the centre of the root, (320, 568) at the starting screen
        // size and scale 1, so {100, 100} becomes (-220, -468).
        o->rect().SetAnchoredPosition(centre - Vector2{320, 568});
        if (image)
            o->AddComponent<Image>();
        return o;
    }
    std::string Top(Vector2 p) const {
        const RaycastResult hit = events.RaycastTopmost(p);
        return hit ? hit.name : "";
    }

    // The world, input and event system are built from objects declared above them, so this order
    // must stay: members are constructed downwards and destroyed upwards.
    Engine engine;
    ObjectWorld world{engine};
    Input input{engine};
    EventSystem events{world, input};
    GameObject* root = nullptr;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
    GraphicRaycaster* receiver = nullptr;
    GameObject* a = nullptr;
    GameObject* group = nullptr;
    GameObject* g = nullptr;
    GameObject* bare = nullptr;
    GameObject* corner = nullptr;
};

// Each row hit tests one point, applies a change and tests the same point again. The point is
// chosen so that the two answers differ, which means a list kept from the first test without an
// update fails the row.
TEST(HitListTest, EveryChangeReachesTheNextHitTest) {
    struct Case {
        const char* change;
        Vector2 point;
        const char* before;
        const char* after;
        std::function<void(Window&)> apply;
        std::function<void(Window&)> prepare = nullptr;  // before the first hit test
    };
    const std::vector<Case> cases = {
        {"moved",
         {300, 300},
         "Back",
         "A",
         [](Window& w) {
             w.a->rect().SetAnchoredPosition({-20, -268});
         }},
        {"moved by its parent",
         {600, 400},
         "Back",
         "G",
         [](Window& w) {
             // Only the parent moves, to (600, 400). G keeps its own values, so its rectangle must
             // be refreshed through its ancestor.
             w.group->rect().SetAnchoredPosition({280, -168});
         }},
        {"scaled",
         {200, 100},
         "Back",
         "A",
         [](Window& w) {
             // Three times the size about its centre, A reaches x 250 instead of 150, so 200 falls
             // inside.
             w.a->rect().SetLocalScale({3, 3, 1});
         }},
        {"turned",
         {100, 165},
         "Back",
         "A",
         [](Window& w) {
             // The point is 65 above A's centre. Upright, A reaches only 50; turned by 45 degrees
             // its corner reaches about 70.7.
             w.a->rect().SetLocalEulerAngles({0, 0, 45});
         }},
        {"resized",
         {100, 170},
         "Back",
         "A",
         [](Window& w) {
             w.a->rect().SetSizeDelta({100, 150});
         }},
        {"re-parented, at its new place",
         {320, 568},
         "Back",
         "G",
         [](Window& w) { w.g->SetParent(w.root); }},
        {"re-parented, gone from its old place",
         {400, 400},
         "G",
         "Back",
         [](Window& w) { w.g->SetParent(w.root); }},
        {"deactivated", {100, 100}, "A", "Back", [](Window& w) { w.a->SetActive(false); }},
        {"its parent deactivated",
         {400, 400},
         "G",
         "Back",
         [](Window& w) { w.group->SetActive(false); }},
        {"newly added",
         {300, 300},
         "Back",
         "New",
         [](Window& w) {
             w.Box("New", {300, 300});
         }},
        {"given an image",
         {300, 300},
         "Back",
         "Bare",
         [](Window& w) { w.bare->AddComponent<Image>(); }},
        {"destroyed", {100, 100}, "A", "Back", [](Window& w) { Object::Destroy(w.a); }},
        {"its image destroyed",
         {100, 100},
         "A",
         "Back",
         [](Window& w) { Object::Destroy(w.a->GetComponent<Image>()); }},
        {"its image disabled",
         {100, 100},
         "A",
         "Back",
         [](Window& w) { w.a->GetComponent<Image>()->SetEnabled(false); }},
        {"no longer a raycast target",
         {100, 100},
         "A",
         "Back",
         [](Window& w) { w.a->GetComponent<Image>()->SetRaycastTarget(false); }},
        {"sibling order changed",
         {330, 900},
         "Over",
         "Under",
         [](Window& w) { w.root->FindChild("Under")->SetAsLastSibling(); }},
        {"sibling index changed",
         {330, 900},
         "Over",
         "Under",
         [](Window& w) { w.root->FindChild("Over")->SetSiblingIndex(0); }},
        {"tap receiver disabled",
         {100, 100},
         "A",
         "",
         [](Window& w) { w.receiver->SetEnabled(false); }},
        {"canvas disabled", {100, 100}, "A", "", [](Window& w) { w.canvas->SetEnabled(false); }},
        {"under a group that stops blocking",
         {400, 400},
         "G",
         "Back",
         [](Window& w) { w.group->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }},
        {"lifted by its own canvas",
         {330, 900},
         "Over",
         "Under",
         [](Window& w) {
             // Under is the earlier sibling, so only the sorting order of 1 can lift it over Over.
             // It gets no tap receiver of its own; the one on the root still serves it.
             auto* lift = w.root->FindChild("Under")->AddComponent<Canvas>();
             lift->SetOverrideSorting(true);
             lift->SetSortingOrder(1);
         }},
        {"another window sorted above",
         {100, 100},
         "A",
         "Popup",
         [](Window& w) {
             // The popup starts below the window and is hit tested there once, so that it is
             // already known when its order changes. The second SetSortingOrder is then the change
             // under test, not the creation.
             GameObject* popup = GameObject::Create("Popup");
             popup->AddComponent<Canvas>()->SetSortingOrder(-1);
             popup->AddComponent<Image>();
             EXPECT_EQ(w.Top({100, 100}), "A") << "below the window while sorted below it";
             popup->GetComponent<Canvas>()->SetSortingOrder(1);
         }},
        {"the screen widened",
         {1230, 1086},
         "",
         "Corner",
         [](Window& w) { w.world.SetScreenSize(1280, 1136); }},
        {"the scaler's reference halved",
         {560, 1000},
         "Back",
         "Corner",
         [](Window& w) {
             // 640 over a reference width of 320 gives scale 2, so Corner grows to x 440 to 640
             // and y 936 to 1136 and takes in (560, 1000). A failed ASSERT leaves only this
             // lambda; the checks after it still run.
             ASSERT_TRUE(w.scaler->SetReferenceResolution({320, 568}));
         }},
        {"the scaler's mode and factor changed",
         {560, 1000},
         "Back",
         "Corner",
         [](Window& w) {
             // The larger screen is hit tested and then undone, so the kept rectangles must follow
             // both ways. Back at 640 x 1136, matching by height gives scale 1 again, and the
             // constant factor of 2 then makes Corner cover the point.
             w.world.SetScreenSize(1280, 2272);  // scale 2: the corner 200 pixels wide
             EXPECT_EQ(w.Top({560, 1000}), "Back") << "the window fills the larger screen";
             w.world.SetScreenSize(640, 1136);
             w.scaler->SetMatchWidthOrHeight(1.0f);
             w.scaler->SetScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
             ASSERT_TRUE(w.scaler->SetScaleFactor(2.0f));
         }},
        // Survivors are walked after the loaded scenes: tree order puts them above.
        {"a root kept across scenes",
         {100, 100},
         "Late",
         "A",
         [](Window& w) { Object::DontDestroyOnLoad(w.root); },
         [](Window&) {
             // Late has to exist before the first hit test, where it covers A by tree order alone.
             // Keeping the window's root across scenes then moves that root behind it in the walk,
             // so A comes out on top.
             GameObject* late = GameObject::Create("Late");  // later in the tree, same order
             late->AddComponent<Canvas>();
             late->AddComponent<Image>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A new window for each case keeps changes from adding up, and the old one is gone before
        // the next is built.
        auto window = std::make_unique<Window>();
        if (c.prepare)
            c.prepare(*window);
        // This test is needed even where its answer seems obvious: it fills the kept list that the
        // change must then update.
        EXPECT_EQ(window->Top(c.point), c.before);
        c.apply(*window);
        EXPECT_EQ(window->Top(c.point), c.after);
        const std::vector<RaycastResult> all = window->events.RaycastAll(c.point);
        EXPECT_EQ(all.empty() ? "" : all.front().name, c.after) << "the full list agrees";
    }
}

TEST(HitListTest, HitsFollowALayoutPassThatMovesTheRows) {
    Window w;
    GameObject* list = w.Box("List", {320, 568}, false);
    list->rect().SetSizeDelta({200, 400});  // top edge at 768
    list->AddComponent<LayoutGroup>();
    auto row = [list](const std::string& name) {
        GameObject* o = GameObject::Create(name, list);
        o->rect().SetSizeDelta({200, 100});
        o->AddComponent<Image>();
        return o;
    };
    row("First");
    row("Second");
    // Places the rows at once, without a frame. They stack down from the top edge at 768, each 100
    // high, so their centres are 718 and 618.
    LayoutPass::RunNow(w.world);
    const Vector2 topSlot{320, 718};
    const Vector2 secondSlot{320, 618};
    EXPECT_EQ(w.Top(topSlot), "First");
    EXPECT_EQ(w.Top(secondSlot), "Second");

    // A row put in front: until the pass places it, it sits where it was made.
    GameObject* added = row("Added");
    // Added still sits at the list's centre, covering y 518 to 618, while Second ends at 568. At
    // 540 only Added can answer.
    added->SetAsFirstSibling();
    EXPECT_EQ(w.Top({320, 540}), "Added");
    EXPECT_EQ(w.Top(topSlot), "First");
    LayoutPass::RunNow(w.world);
    EXPECT_EQ(w.Top(topSlot), "Added");
    EXPECT_EQ(w.Top(secondSlot), "First");
    EXPECT_EQ(w.Top({320, 518}), "Second");

    // Taps routed by the frame: the pass of the frame that hides a row moves the rest up
    // before the next frame's tap is tested.
    auto* button = w.root->FindChild("List/Second")->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&clicks] { ++clicks; });
    // Hiding Added leaves First at 618 until the pass inside the first Step moves it to 718 and
    // Second to 618. The tap is queued only after that Step, so a click on Second shows that the
    // new places were used.
    added->SetActive(false);
    w.engine.Step(1.0 / 60.0);
    w.input.PointerDown(secondSlot);
    w.input.PointerUp(secondSlot);
    w.engine.Step(1.0 / 60.0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(w.Top(topSlot), "First");
}

// Positions are read before and after each change, so a matrix kept from the earlier read would
// give the old centre. The values stay whole numbers, which lets them be compared exactly.
TEST(HitListTest, KeptWorldMatricesFollowTheirAncestors) {
    Window w;
    const auto centreOf = [](const GameObject* o) { return o->rect().Position().XY(); };
    EXPECT_EQ(centreOf(w.g), (Vector2{400, 400}));
    // G's offset of 10 is doubled by its parent's scale: 400 + 10 * 2 = 420.
    w.group->rect().SetLocalScale({2, 2, 1});
    w.g->rect().SetAnchoredPosition({10, 0});
    EXPECT_EQ(centreOf(w.g), (Vector2{420, 400}));
    w.root->rect().SetLocalScale({5, 5, 5});  // a root canvas's own values do not apply
    EXPECT_EQ(centreOf(w.g), (Vector2{420, 400}));
    // At scale 2 the group's offset (80, -168) becomes (160, -336) from the centre (640, 1136),
    // and G's 10 counts four times: 640 + 160 + 40 = 840.
    w.world.SetScreenSize(1280, 2272);  // the canvas doubles, centred on the screen
    EXPECT_EQ(centreOf(w.g), (Vector2{840, 800}));
    // No frame runs before the next read, so removing the scaler must take effect at once. At
    // scale 1 the sum is 640 + 80 + 20 = 740, and 1136 - 168 = 968.
    Object::Destroy(w.scaler);
    EXPECT_EQ(centreOf(w.g), (Vector2{740, 968})) << "unscaled, centred on the larger screen";
}

}  // namespace
}  // namespace engine

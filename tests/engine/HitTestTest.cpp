#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/ObjectWorld.h"
#include "engine/ScrollRect.h"
#include "engine/Toggle.h"
#include "engine/TouchGestures.h"

namespace engine {
namespace {

class HitTestTest : public ::testing::Test {
  protected:
    HitTestTest() { world.SetScreenSize(640, 1136); }

    // A box centred on the screen point `centre` (for a root) or at `centre` from its
    // parent's centre, with an image unless told otherwise.
    GameObject* Box(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size,
                    bool image = true) {
        GameObject* o = GameObject::Create(name, parent);
        o->rect().SetSizeDelta(size);
        o->rect().SetAnchoredPosition(parent == nullptr ? centre - Vector2{320, 568} : centre);
        if (image)
            o->AddComponent<Image>();
        return o;
    }
    // A child at screen point `at`, whatever its parent's position (parents unrotated).
    GameObject* BoxAt(const std::string& name, GameObject* parent, Vector2 at, Vector2 size,
                      bool image = true) {
        const Vector2 parentCentre = parent->rect().Position().XY();
        return Box(name, parent, at - parentCentre, size, image);
    }
    GameObject* Stretched(const std::string& name, GameObject* parent) {
        GameObject* o = GameObject::Create(name, parent);
        o->rect().SetAnchorMin({0, 0});
        o->rect().SetAnchorMax({1, 1});
        o->rect().SetSizeDelta({0, 0});
        o->AddComponent<Image>();
        return o;
    }
    std::string TopName(Vector2 p) const {
        RaycastResult hit = events.RaycastTopmost(p);
        return hit ? hit.name : "";
    }
    std::vector<std::string> AllNames(Vector2 p) const {
        std::vector<std::string> names;
        for (const auto& hit : events.RaycastAll(p))
            names.push_back(hit.name);
        return names;
    }
    void Tap(Vector2 p) {
        input.PointerDown(p);
        input.PointerUp(p);
        engine.Step(1.0 / 60.0);
    }
    void Frame() { engine.Step(1.0 / 60.0); }

    Engine engine;
    ObjectWorld world{engine};
    Input input{engine};
    EventSystem events{world, input};
};

TEST_F(HitTestTest, TopmostTakesHitsAndSkipsWhatMustNot) {
    GameObject* back = Box("Back", nullptr, {320, 568}, {640, 1136});
    BoxAt("Front", back, {100, 100}, {100, 100});
    BoxAt("Hidden", back, {300, 100}, {100, 100})->SetActive(false);
    BoxAt("Mark", back, {500, 100}, {100, 100})->GetComponent<Image>()->SetRaycastTarget(false);
    BoxAt("Dimmed", back, {100, 300}, {100, 100})->GetComponent<Image>()->SetEnabled(false);
    GameObject* muted = BoxAt("Muted", back, {300, 300}, {100, 100}, false);
    muted->AddComponent<GraphicRaycaster>()->SetEnabled(false);
    BoxAt("MutedChild", muted, {300, 300}, {100, 100});
    // The nearest receiver decides: one of its own lets a child of a muted window take hits.
    GameObject* ownReceiver = BoxAt("OwnReceiver", muted, {300, 420}, {100, 100});
    ownReceiver->AddComponent<GraphicRaycaster>();
    GameObject* passive = BoxAt("Passive", back, {500, 400}, {200, 300}, false);
    passive->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    BoxAt("PassiveChild", passive, {500, 300}, {100, 100});
    GameObject* rescued = BoxAt("Rescued", passive, {500, 500}, {100, 100});
    auto* own = rescued->AddComponent<CanvasGroup>();
    own->SetIgnoreParentGroups(true);
    BoxAt("Under", back, {300, 700}, {100, 100});
    BoxAt("Over", back, {320, 700}, {100, 100});  // later sibling: drawn above

    struct Case {
        Vector2 point;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{100, 100}, "Front"},
        {{50, 50}, "Front"},   // lower-left corner belongs to the rect
        {{150, 150}, "Back"},  // upper-right corner does not
        {{300, 100}, "Back"},  // inactive
        {{500, 100}, "Back"},  // takes no hits
        {{100, 300}, "Back"},  // disabled image
        {{300, 300}, "Back"},  // under a disabled receiver
        {{300, 420}, "OwnReceiver"},
        {{500, 300}, "Back"},  // under a group that does not block
        {{500, 500}, "Rescued"},
        {{260, 700}, "Under"},
        {{300, 700}, "Over"},
        {{-1, 10}, ""},
        {{640, 10}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TopName(c.point), c.expected) << c.point.x << ", " << c.point.y;

    // Settings change what the next hit test sees.
    own->SetBlocksRaycasts(false);
    EXPECT_EQ(TopName({500, 500}), "Back");
    back->GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_EQ(TopName({500, 500}), "");
    EXPECT_EQ(events.RaycastTopmost({100, 100}).object.Get(), back->GetChild(0));
}

TEST_F(HitTestTest, CanvasSortOrderBeatsTreeOrder) {
    GameObject* low = GameObject::Create("LowWindow");
    low->AddComponent<Canvas>();
    low->AddComponent<GraphicRaycaster>();
    GameObject* lowPanel = Stretched("LowPanel", low);
    // A button lifted above an overlay with a canvas layer of its own and a tap receiver.
    GameObject* raised = BoxAt("Raised", lowPanel, {100, 300}, {100, 100});
    GameObject* popup = GameObject::Create("Popup");
    popup->AddComponent<Canvas>()->SetSortingOrder(5);
    BoxAt("PopupPanel", popup, {320, 900}, {200, 100});
    GameObject* overlay = GameObject::Create("Overlay");  // later in the tree than the popup
    overlay->AddComponent<Canvas>()->SetSortingOrder(1);
    Stretched("Shade", overlay);
    GameObject* toast = GameObject::Create("Toast");
    auto* toastCanvas = toast->AddComponent<Canvas>();
    ASSERT_TRUE(toastCanvas->SetSortingLayerName("UI layer"));
    toastCanvas->SetSortingOrder(-3);
    BoxAt("ToastPanel", toast, {320, 900}, {100, 50});
    low->SetAsLastSibling();  // tree order alone would put it on top

    EXPECT_EQ(AllNames({100, 300}), (std::vector<std::string>{"Shade", "Raised", "LowPanel"}));
    auto* lift = raised->AddComponent<Canvas>();
    lift->SetOverrideSorting(true);
    lift->SetSortingOrder(2);
    raised->AddComponent<GraphicRaycaster>();
    EXPECT_EQ(AllNames({100, 300}), (std::vector<std::string>{"Raised", "Shade", "LowPanel"}));
    // A group above the lifted canvas no longer applies to it.
    low->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    EXPECT_EQ(AllNames({100, 300}), (std::vector<std::string>{"Raised", "Shade"}));

    EXPECT_EQ(TopName({320, 900}), "ToastPanel");  // higher layer beats a higher order
    EXPECT_EQ(TopName({240, 900}), "PopupPanel");
    EXPECT_EQ(TopName({500, 500}), "Shade");
    toastCanvas->SetEnabled(false);  // a disabled canvas draws nothing and takes no hits
    EXPECT_EQ(TopName({320, 900}), "PopupPanel");
    EXPECT_FALSE(toastCanvas->SetSortingLayerName("Nowhere"));
    EXPECT_EQ(toastCanvas->SortingLayerName(), "UI layer");
}

TEST_F(HitTestTest, RotatedAndScaledRectsAreTestedWhereTheyAre) {
    GameObject* pivot = Box("Pivot", nullptr, {320, 568}, {10, 10}, false);
    Box("Bar", pivot, {0, 0}, {200, 50});  // 200 wide, 50 high around the pivot
    struct Case {
        Vector3 rotation;
        Vector3 scale;
        Vector2 point;
        bool hit;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {1, 1, 1}, {410, 568}, true},
        {{0, 0, 90}, {1, 1, 1}, {410, 568}, false},  // turned upright
        {{0, 0, 90}, {1, 1, 1}, {320, 660}, true},
        {{0, 0, 45}, {1, 1, 1}, {380, 628}, true},   // along the turned bar
        {{0, 0, 45}, {1, 1, 1}, {400, 540}, false},  // beside it
        {{0, 0, 0}, {2, 1, 1}, {510, 568}, true},
        {{0, 0, 0}, {2, 1, 1}, {530, 568}, false},
        {{0, 0, 0}, {-1, 1, 1}, {410, 568}, true},  // mirrored
        {{60, 0, 0}, {1, 1, 1}, {320, 580}, true},  // tipped back: 25 high on screen
        {{60, 0, 0}, {1, 1, 1}, {320, 590}, false},
        {{0, 0, 0}, {0, 1, 1}, {320, 568}, false},  // flattened to nothing
    };
    for (const Case& c : cases) {
        pivot->rect().SetLocalEulerAngles(c.rotation);
        pivot->rect().SetLocalScale(c.scale);
        EXPECT_EQ(TopName(c.point) == "Bar", c.hit)
            << "rotation " << c.rotation.x << "/" << c.rotation.z << " scale " << c.scale.x
            << " point " << c.point.x << ", " << c.point.y;
    }
}

TEST_F(HitTestTest, TapsClickTheNearestInteractableButtonOnce) {
    GameObject* back = Box("Back", nullptr, {320, 568}, {640, 1136});
    GameObject* play = BoxAt("Play", back, {320, 200}, {200, 100});
    auto* button = play->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&clicks] { ++clicks; });
    BoxAt("Label", play, {320, 200}, {100, 40});  // taps on the label reach the button

    Tap({320, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events.CurrentSelectedGameObject(), play);
    Tap({100, 1000});  // elsewhere: no click, selection dropped
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events.CurrentSelectedGameObject(), nullptr);

    button->SetInteractable(false);
    Tap({320, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(play->GetComponent<Image>()->TintColor(), button->Colors().disabled);
    button->SetInteractable(true);
    auto* group = back->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    Tap({320, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(play->GetComponent<Image>()->TintColor(), button->Colors().disabled);
    group->SetInteractable(true);
    EXPECT_EQ(play->GetComponent<Image>()->TintColor(), button->Colors().normal);

    // Pressed on the button, released off it: no click; the press tint is lifted.
    input.PointerDown({320, 200});
    Frame();
    EXPECT_EQ(play->GetComponent<Image>()->TintColor(), button->Colors().pressed);
    input.PointerUp({320, 400});
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(play->GetComponent<Image>()->TintColor(), button->Colors().normal);

    // Moved past the drag threshold but released over the button: still a click, and the
    // events say the pointer was dragged.
    std::vector<bool> dragging;
    Subscription routed = events.PointerRouted().Subscribe(
        [&dragging](const PointerEvent& e) { dragging.push_back(e.dragging); });
    input.PointerDown({250, 200});
    input.PointerMove({255, 200});
    input.PointerMove({290, 200});
    input.PointerUp({290, 200});
    Frame();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(dragging, (std::vector<bool>{false, false, true, true}));

    // Hidden, the button takes nothing; the tap falls through to the back.
    play->SetActive(false);
    Tap({320, 200});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(events.RaycastTopmost({320, 200}).name, "Back");
}

TEST_F(HitTestTest, DragInsideAScrollAreaScrollsInsteadOfClicking) {
    GameObject* view = Box("View", nullptr, {320, 568}, {300, 300});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->SetHorizontal(false);
    GameObject* content = Box("Content", view, {0, -450}, {300, 1200}, false);
    scroll->SetContent(content);
    scroll->SetVerticalNormalizedPosition(1.0f);
    GameObject* row = BoxAt("Row", content, {320, 600}, {300, 80});
    int clicks = 0;
    row->AddComponent<Button>()->AddListener([&clicks] { ++clicks; });
    auto* toggle = BoxAt("Check", content, {320, 500}, {300, 60})->AddComponent<Toggle>();
    toggle->SetIsOn(false);

    Tap({320, 500});
    EXPECT_TRUE(toggle->IsOn());
    Tap({320, 600});
    EXPECT_EQ(clicks, 1);

    std::vector<Vector2> positions;
    scroll->OnValueChanged().AddListener([&positions](Vector2 p) { positions.push_back(p); });
    const float contentBefore = content->rect().AnchoredPosition().y;
    input.PointerDown({320, 600});
    input.PointerMove({320, 620});
    input.PointerMove({320, 690});
    input.PointerUp({320, 690});
    Frame();
    EXPECT_EQ(clicks, 1);  // the scroll area took the press over
    EXPECT_NEAR(content->rect().AnchoredPosition().y - contentBefore, 90.0f, 1e-3f);
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_NEAR(positions.back().y, 1.0f - 90.0f / 900.0f, 1e-4f);
    EXPECT_FALSE(row->GetComponent<Button>()->IsPressed());

    // Dragging past the end stops at the end.
    input.PointerDown({320, 600});
    input.PointerMove({320, 3000});
    input.PointerUp({320, 3000});
    Frame();
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-4f);
}

// A level-screen style receiver of raw pointer events.
class PointerLog : public Behaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public DragHandler {
  public:
    std::vector<std::string> log;
    void OnPointerDown(const PointerEvent& e) override { Add("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Add("up", e); }
    void OnBeginDrag(const PointerEvent& e) override { Add("begin", e); }
    void OnDrag(const PointerEvent& e) override { Add("drag", e); }
    void OnEndDrag(const PointerEvent& e) override { Add("end", e); }

  private:
    void Add(const char* what, const PointerEvent& e) {
        log.push_back(std::string(what) + " " + std::to_string(static_cast<int>(e.position.x)) +
                      (e.dragging ? " dragging" : "") + " touches " + std::to_string(e.touchCount) +
                      " on " + e.hit.name);
    }
};

TEST_F(HitTestTest, PointerHandlersSeePositionsDraggingAndTouches) {
    GameObject* level = Box("Level", nullptr, {320, 568}, {640, 1136});
    auto* receiver = level->AddComponent<PointerLog>();
    GameObject* spot = BoxAt("Spot", level, {100, 100}, {50, 50});
    input.PointerDown({100, 100});
    input.PointerMove({105, 100});
    input.PointerMove({130, 100});
    input.PointerUp({400, 100});
    Frame();
    EXPECT_EQ(receiver->log, (std::vector<std::string>{
                                 "down 100 touches 1 on Spot",
                                 "begin 130 dragging touches 1 on Level",
                                 "drag 130 dragging touches 1 on Level",
                                 "up 400 dragging touches 0 on Level",
                                 "end 400 dragging touches 0 on Level",
                             }));
    (void)spot;

    // Multi-touch: off, a second finger is not reported; on, it is.
    receiver->log.clear();
    input.PointerDown({100, 100}, 0);
    input.PointerDown({300, 300}, 1);
    Frame();
    EXPECT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(receiver->log.size(), 1u);
    input.PointerUp({300, 300}, 1);
    input.PointerUp({100, 100}, 0);
    Frame();
    input.SetMultiTouchEnabled(true);
    input.PointerDown({100, 100}, 0);
    input.PointerDown({300, 300}, 1);
    Frame();
    EXPECT_EQ(input.TouchCount(), 2);
    ASSERT_NE(input.GetTouch(1), nullptr);
    EXPECT_EQ(input.GetTouch(1)->pointerId, 1);
}

TEST_F(HitTestTest, AScrollViewTakesHitsOnItsContentOnlyInsideItsViewport) {
    GameObject* view = Box("View", nullptr, {320, 568}, {200, 100}, false);
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Box("Content", view, {0, 0}, {400, 300});
    scroll->SetContent(content);
    Box("Patch", content, {150, 0}, {40, 40});
    EXPECT_EQ(TopName({320, 568}), "Content");
    EXPECT_EQ(TopName({470, 568}), "") << "drawn clipped away, so not hit either";
    EXPECT_EQ(TopName({320, 668}), "");
    // A disabled view draws its content unclipped, and all of it takes hits.
    scroll->SetEnabled(false);
    EXPECT_EQ(TopName({470, 568}), "Patch");
}

TEST_F(HitTestTest, GestureNoticesCarryThePinchSignAndTheReleasePoint) {
    std::vector<float> pinches;
    std::vector<Vector2> releases;
    Subscription pinch = TouchGestures::OnPinch.Subscribe([&](float m) { pinches.push_back(m); });
    Subscription up =
        TouchGestures::OnTouchUp.Subscribe([&](Vector2 at) { releases.push_back(at); });
    input.Pinch(-20.0f);
    input.Pinch(0.0f);
    input.PointerDown({10, 10});
    input.PointerUp({30, 40});
    Frame();
    EXPECT_EQ(pinches, (std::vector<float>{-20.0f, 0.0f}));
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_FLOAT_EQ(releases[0].x, 30.0f);
    EXPECT_FLOAT_EQ(releases[0].y, 40.0f);
    // With multi-touch off a second finger is dropped, and so is its release.
    input.PointerDown({1, 1}, 0);
    input.PointerDown({5, 5}, 1);
    input.PointerUp({5, 5}, 1);
    Frame();
    EXPECT_EQ(releases.size(), 1u);
    // A gesture that lifts no pointer ends as a touch-up, and the pointer held stays down.
    input.EndGesture({60, 70});
    Frame();
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_FLOAT_EQ(releases[1].x, 60.0f);
    EXPECT_EQ(input.TouchCount(), 1);
}

TEST_F(HitTestTest, PolledInputHoldsForOneFrameAndTheBackKeyCountsOncePerPress) {
    input.PressBack();
    input.PressBack();
    input.PointerDown({10, 10});
    input.Pinch(-0.5f);
    input.Pinch(-0.25f);
    Frame();
    EXPECT_TRUE(input.BackKeyDownThisFrame());
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.AnyPointerDownThisFrame());
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButtonDown(1));
    EXPECT_FLOAT_EQ(input.PinchThisFrame(), -0.75f);
    Frame();  // the second press, a frame later
    EXPECT_TRUE(input.BackKeyDownThisFrame());
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FLOAT_EQ(input.PinchThisFrame(), 0.0f);
    input.PointerUp({10, 10});
    Frame();
    EXPECT_FALSE(input.BackKeyDownThisFrame());
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.TouchCount(), 0);
    // An up without a down, or a second down of a pointer already down, is ignored.
    input.PointerUp({10, 10});
    Frame();
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    EXPECT_EQ(Input::Current(), &input);
    EXPECT_EQ(EventSystem::Current(), &events);
}

}  // namespace
}  // namespace engine

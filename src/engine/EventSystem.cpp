#include "engine/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/ObjectWorld.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ScrollRect.h"
#include "engine/Selectable.h"
#include "engine/TouchGestures.h"

namespace engine {

namespace {

// What the hit test carries down the tree.
struct WalkState {
    int layer = 0;
    int order = 0;
    bool blocked = false;     // a canvas group above does not block raycasts
    bool raycasterOn = true;  // the nearest tap receiver above is on
    // The viewport of an enabled scroll view above that has not been reached yet; the point
    // must lie inside it for anything from there down to be hit, as the view clips its content.
    const GameObject* viewport = nullptr;
};

bool Inside(const GameObject& object, Vector2 point) {
    Vector2 fraction;
    return EventSystem::ScreenToRectFraction(object.rect(), point, fraction) &&
           fraction.x >= 0.0f && fraction.x < 1.0f && fraction.y >= 0.0f && fraction.y < 1.0f;
}

bool Eligible(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    return b == nullptr || b->IsActiveAndEnabled();
}

template <typename T>
bool HasHandler(const GameObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        if (dynamic_cast<T*>(c) != nullptr && Eligible(c))
            return true;
    }
    return false;
}

// The first object from `start` upwards with an eligible T.
template <typename T>
GameObject* HandlerObject(GameObject* start) {
    for (GameObject* o = start; o != nullptr; o = o->Parent()) {
        if (HasHandler<T>(*o))
            return o;
    }
    return nullptr;
}

// Calls `fn` on every eligible T of `object`; components a handler destroys are skipped.
template <typename T, typename Fn>
void Execute(GameObject* object, Fn fn) {
    if (object == nullptr)
        return;
    std::vector<Ref<Component>> components;
    for (std::size_t i = 0; i < object->ComponentCount(); ++i)
        components.emplace_back(object->GetComponentAt(i));
    for (const auto& ref : components) {
        Component* c = ref.Get();
        if (c == nullptr || !Eligible(c))
            continue;
        if (auto* handler = dynamic_cast<T*>(c))
            fn(*handler);
    }
}

void Walk(GameObject& object, WalkState state, int& depth, Vector2 point,
          std::vector<RaycastResult>& hits) {
    if (!object.ActiveInHierarchy())
        return;
    // One pass over the components; canvases apply before groups whatever their order, as an
    // overriding canvas cuts off the groups above it but not those on its own object.
    const Graphic* target = nullptr;
    bool groupsHere = false;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        if (auto* graphic = dynamic_cast<const Graphic*>(c)) {
            if (target == nullptr && graphic->TakesHits())
                target = graphic;
        } else if (auto* canvas = dynamic_cast<const Canvas*>(c)) {
            if (!canvas->Enabled())
                return;
            if (canvas->DecidesSorting()) {
                state.layer = canvas->SortingLayerOrder();
                state.order = canvas->SortingOrder();
            }
            if (canvas->OverrideSorting())
                state.blocked = false;
        } else if (auto* raycaster = dynamic_cast<const GraphicRaycaster*>(c)) {
            state.raycasterOn = raycaster->Enabled();
        } else if (dynamic_cast<const CanvasGroup*>(c) != nullptr) {
            groupsHere = true;
        } else if (auto* scroll = dynamic_cast<const ScrollRect*>(c)) {
            if (scroll->IsActiveAndEnabled() && scroll->Viewport() != nullptr)
                state.viewport = scroll->Viewport();
        }
    }
    if (state.viewport == &object) {
        if (!Inside(object, point))
            return;
        state.viewport = nullptr;
    }
    if (groupsHere) {
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            auto* group = dynamic_cast<const CanvasGroup*>(object.GetComponentAt(i));
            if (group == nullptr || !group->Enabled())
                continue;
            if (group->IgnoreParentGroups())
                state.blocked = !group->BlocksRaycasts();
            else
                state.blocked = state.blocked || !group->BlocksRaycasts();
        }
    }
    const int myDepth = depth++;
    if (target != nullptr && state.raycasterOn && !state.blocked && Inside(object, point)) {
        hits.push_back(
            {Ref<GameObject>(&object), object.Name(), point, state.layer, state.order, myDepth});
    }
    // Nothing runs during the walk, so the child list cannot change under it.
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        Walk(*object.GetChild(i), state, depth, point, hits);
}

}  // namespace

EventSystem::EventSystem(ObjectWorld& world, Input& input)
    : world_(world),
      input_(input),
      hook_(world.GetEngine().AddPhaseHook(FramePhase::Input, [this] { Process(); })) {}

EventSystem::~EventSystem() = default;

EventSystem* EventSystem::Current() {
    return CurrentInstance<EventSystem>::Get();
}

bool EventSystem::ScreenToRectFraction(const RectTransform& rect, Vector2 screenPoint,
                                       Vector2& fraction) {
    // One matrix for the three corners needed (WorldCorners would build it per corner).
    Rect local;
    const Matrix4x4 toWorld = rect.LocalToWorldMatrix(local);
    const Vector2 origin = toWorld.MultiplyPoint({local.x, local.y, 0}).XY();
    const Vector2 u = toWorld.MultiplyPoint({local.x + local.width, local.y, 0}).XY() - origin;
    const Vector2 v = toWorld.MultiplyPoint({local.x, local.y + local.height, 0}).XY() - origin;
    const float det = u.x * v.y - u.y * v.x;
    if (!(std::abs(det) > 1e-9f))
        return false;
    const Vector2 d = screenPoint - origin;
    fraction = {(d.x * v.y - d.y * v.x) / det, (u.x * d.y - u.y * d.x) / det};
    return true;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    std::vector<RaycastResult> hits;
    int depth = 0;
    std::vector<Scene*> scenes = world_.Scenes().LoadedScenes();
    scenes.push_back(&world_.Scenes().SurvivorScene());
    for (Scene* scene : scenes) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) {
            if (GameObject* root = scene->GetRoot(i))
                Walk(*root, WalkState{}, depth, screenPoint, hits);
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingLayer != b.sortingLayer)
            return a.sortingLayer > b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder)
            return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    return hits;
}

RaycastResult EventSystem::RaycastTopmost(Vector2 screenPoint) const {
    std::vector<RaycastResult> hits = RaycastAll(screenPoint);
    if (hits.empty()) {
        RaycastResult none;
        none.screenPoint = screenPoint;
        return none;
    }
    return std::move(hits.front());
}

bool EventSystem::IsPointerOverGameObject() const {
    return static_cast<bool>(RaycastTopmost(input_.MousePosition()));
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selecting_ || object == selected_.Get())
        return;
    selecting_ = true;
    Ref<GameObject> old = selected_;
    selected_ = object;
    if (GameObject* o = old.Get()) {
        Execute<Selectable>(o, [](Selectable& s) { s.OnDeselect(); });
    }
    if (object != nullptr && selected_.Get() == object)
        Execute<Selectable>(object, [](Selectable& s) { s.OnSelect(); });
    selecting_ = false;
}

PointerEvent EventSystem::MakeEvent(int id, const PointerState& state, Vector2 position,
                                    Vector2 delta) const {
    PointerEvent e;
    e.pointerId = id;
    e.position = position;
    e.pressPosition = state.pressPosition;
    e.delta = delta;
    e.dragging = state.dragging;
    e.eligibleForClick = state.eligibleForClick;
    e.pressed = state.pressed;
    e.touchCount = static_cast<int>(pointers_.size());
    e.system = const_cast<EventSystem*>(this);
    return e;
}

void EventSystem::PointerDown(int id, Vector2 position) {
    PointerState state;
    state.pressPosition = position;
    state.lastPosition = position;
    RaycastResult hit = RaycastTopmost(position);
    GameObject* target = hit.object.Get();
    state.hitAtPress = hit.object;
    pointers_[id] = state;

    // Pressing anywhere but the selection drops it; a selectable pressed takes it.
    if (HandlerObject<Selectable>(target) != selected_.Get())
        SetSelectedGameObject(nullptr);

    GameObject* downObject = HandlerObject<PointerDownHandler>(target);
    state.pressed = downObject != nullptr ? downObject : HandlerObject<PointerClickHandler>(target);
    state.dragObject = HandlerObject<DragHandler>(target);
    pointers_[id] = state;

    PointerEvent event = MakeEvent(id, state, position, {});
    event.hit = hit;
    Execute<PointerDownHandler>(downObject,
                                [&event](PointerDownHandler& h) { h.OnPointerDown(event); });
    pointerRouted_.Raise(event);
}

void EventSystem::PointerMove(int id, Vector2 position) {
    auto it = pointers_.find(id);
    if (it == pointers_.end())
        return;  // hover is not tracked
    PointerState state = it->second;
    const Vector2 delta = position - state.lastPosition;
    state.lastPosition = position;
    if (!state.dragging && (position - state.pressPosition).Magnitude() >= dragThreshold_)
        state.dragging = true;
    PointerEvent event = MakeEvent(id, state, position, delta);
    event.hit = RaycastTopmost(position);
    GameObject* drag = state.dragObject.Get();
    if (state.dragging && !state.dragStarted && drag != nullptr) {
        state.dragStarted = true;
        Execute<DragHandler>(drag, [&event](DragHandler& h) { h.OnBeginDrag(event); });
        GameObject* pressed = state.pressed.Get();
        if (pressed != nullptr && pressed != drag) {
            // The drag takes the pointer over: the press ends without a click.
            Execute<PointerUpHandler>(pressed,
                                      [&event](PointerUpHandler& h) { h.OnPointerUp(event); });
            state.pressed.Reset();
            state.eligibleForClick = false;
            event.pressed.Reset();
            event.eligibleForClick = false;
        }
    }
    if (state.dragStarted) {
        if (GameObject* d = state.dragObject.Get())
            Execute<DragHandler>(d, [&event](DragHandler& h) { h.OnDrag(event); });
    }
    if (auto again = pointers_.find(id); again != pointers_.end())
        again->second = state;
    pointerRouted_.Raise(event);
}

void EventSystem::PointerUp(int id, Vector2 position) {
    auto it = pointers_.find(id);
    if (it == pointers_.end())
        return;
    PointerState state = it->second;
    pointers_.erase(it);
    const Vector2 delta = position - state.lastPosition;
    PointerEvent event = MakeEvent(id, state, position, delta);
    event.hit = RaycastTopmost(position);
    GameObject* pressed = state.pressed.Get();
    Execute<PointerUpHandler>(pressed, [&event](PointerUpHandler& h) { h.OnPointerUp(event); });
    if (pressed != nullptr && state.eligibleForClick && state.pressed.Get() != nullptr &&
        HandlerObject<PointerClickHandler>(event.hit.object.Get()) == pressed) {
        Execute<PointerClickHandler>(pressed,
                                     [&event](PointerClickHandler& h) { h.OnPointerClick(event); });
    }
    if (state.dragStarted) {
        if (GameObject* d = state.dragObject.Get())
            Execute<DragHandler>(d, [&event](DragHandler& h) { h.OnEndDrag(event); });
    }
    pointerRouted_.Raise(event);
}

void EventSystem::RouteKey(const InputEvent& event) {
    GameObject* selected = selected_.Get();
    if (selected == nullptr)
        return;
    InputField* field = selected->GetComponent<InputField>();
    if (field == nullptr || !field->IsFocused())
        return;
    if (event.type == InputEvent::Type::Text)
        field->TypeText(event.text);
    else if (event.key == Key::Return)
        field->Submit();
    else if (event.key == Key::Backspace)
        field->EraseLast();
}

void EventSystem::Process() {
    const std::vector<InputEvent> events = input_.FrameEvents();
    for (const InputEvent& event : events) {
        switch (event.type) {
            case InputEvent::Type::PointerDown:
                PointerDown(event.pointerId, event.position);
                break;
            case InputEvent::Type::PointerMove:
                PointerMove(event.pointerId, event.position);
                break;
            case InputEvent::Type::PointerUp:
                PointerUp(event.pointerId, event.position);
                TouchGestures::OnTouchUp.Raise(event.position);
                break;
            case InputEvent::Type::KeyDown:
            case InputEvent::Type::Text:
                RouteKey(event);
                break;
            case InputEvent::Type::Pinch:
                TouchGestures::OnPinch.Raise(event.magnitude);
                break;
            case InputEvent::Type::GestureEnd:
                TouchGestures::OnTouchUp.Raise(event.position);
                break;
        }
    }
}

}  // namespace engine

/*
 * Turns the input's frame events into calls on the components of an object tree. Process takes the
 * events in order; each pointer event runs a hit test, finds the handler objects by walking up
 * from the hit, and keeps what it found in pointers_ from down to up. Hit tests search a flat,
 * sorted list that HitListBuilder fills from the loaded scenes and that is rebuilt only when the
 * tree or transform counts have moved. Handlers may change objects, the selection or the pointers
 * while they run, so the routing holds Refs and works on copies of its state.
 */
#include "engine/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// A component that is not a Behaviour cannot be switched off, so it counts as eligible. Null gives
// true as well, so callers must test the pointer themselves.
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
    // The walk includes `start` itself, and a null `start` gives null, so a press on nothing needs
    // no special case. An object whose only T is disabled is passed over and the search goes on to
    // its parent.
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
    // The list is fixed before the first call, so a component added by a handler is not called
    // this time. Eligibility is tested just before each call, so one that an earlier handler
    // disabled is skipped.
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

}  // namespace

// Walks the trees once, in the order the hit test used to visit them point by point, and
// lists every graphic that could take a hit with the screen quads it must hold the point in.
struct HitListBuilder {
    // What the walk carries down the tree.
    struct State {
        int layer = 0;
        int order = 0;
        bool blocked = false;     // a canvas group above does not block raycasts
        bool raycasterOn = true;  // the nearest tap receiver above is on
        // The viewport of an enabled scroll view above that has not been reached yet; the
        // point must lie inside it for anything from there down to be hit, as the view clips
        // its content.
        const GameObject* viewport = nullptr;
        int clip = -1;  // the innermost viewport reached
    };

    const EventSystem& events;
    int depth = 0;

    // `state` is passed by value: what an object changes in it holds for that object and its
    // descendants, and never leaks to its siblings.
    void Walk(GameObject& object, State state) {
        if (!object.ActiveInHierarchy())
            return;
        // One pass over the components; canvases apply before groups whatever their order, as
        // an overriding canvas cuts off the groups above it but not those on its own object.
        const Graphic* target = nullptr;
        bool groupsHere = false;
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Component* c = object.GetComponentAt(i);
            if (auto* graphic = dynamic_cast<const Graphic*>(c)) {
                // The first graphic that takes hits stands for the whole object, so an object gets
                // at most one entry however many graphics it has.
                if (target == nullptr && graphic->TakesHits())
                    target = graphic;
            } else if (auto* canvas = dynamic_cast<const Canvas*>(c)) {
                // Leaves before a depth is taken or a child visited, so a disabled canvas removes
                // its whole subtree from the list.
                if (!canvas->Enabled())
                    return;
                // A canvas that does not decide sorting keeps the layer and order inherited from
                // above.
                if (canvas->DecidesSorting()) {
                    state.layer = canvas->SortingLayerOrder();
                    state.order = canvas->SortingOrder();
                }
                if (canvas->OverrideSorting())
                    state.blocked = false;
            } else if (auto* raycaster = dynamic_cast<const GraphicRaycaster*>(c)) {
                // Replaces the inherited value instead of combining with it: an enabled receiver
                // below a disabled one makes its subtree hittable again.
                state.raycasterOn = raycaster->Enabled();
            } else if (dynamic_cast<const CanvasGroup*>(c) != nullptr) {
                groupsHere = true;
            } else if (auto* scroll = dynamic_cast<const ScrollRect*>(c)) {
                // Only noted here. The clip starts when the walk reaches the viewport object, so
                // parts of the scroll view outside the viewport, such as a sibling of it, are not
                // clipped by it.
                if (scroll->IsActiveAndEnabled() && scroll->Viewport() != nullptr)
                    state.viewport = scroll->Viewport();
            }
        }
        // Tested after the component loop, so a scroll view that is its own viewport clips too.
        // Clips form a chain through their indices: with one viewport inside another, the outer is
        // clip 0 with outer -1 and the inner is clip 1 with outer 0.
        if (state.viewport == &object) {
            events.hitClips_.push_back({EventSystem::QuadOf(object.rect()), state.clip});
            state.clip = static_cast<int>(events.hitClips_.size()) - 1;
            state.viewport = nullptr;
        }
        // A second pass, because a canvas listed after a group on the same object would otherwise
        // clear what that group had set. For example, below a blocked parent, a group that blocks
        // raycasts stays blocked, but with IgnoreParentGroups it becomes hittable again.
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
        // Taken before the children are walked, so a child has a higher depth than its parent and
        // a later sibling a higher one than everything under an earlier sibling. Objects without a
        // target use up a number too; only the order matters.
        const int myDepth = depth++;
        if (target != nullptr && state.raycasterOn && !state.blocked) {
            events.hitEntries_.push_back({&object, EventSystem::QuadOf(object.rect()), state.clip,
                                          state.layer, state.order, myDepth});
        }
        // Nothing runs during the walk, so the child list cannot change under it.
        for (std::size_t i = 0; i < object.ChildCount(); ++i)
            Walk(*object.GetChild(i), state);
    }
};

// The hook captures `this`, so the subscription is kept in a member and ends with the system.
// Hooks of one phase run in subscription order, so those already in the Input phase run before
// Process.
EventSystem::EventSystem(ObjectWorld& world, Input& input)
    : world_(world),
      input_(input),
      hook_(world.GetEngine().AddPhaseHook(FramePhase::Input, [this] { Process(); })) {}

EventSystem::~EventSystem() = default;

EventSystem* EventSystem::Current() {
    return CurrentInstance<EventSystem>::Get();
}

EventSystem::ScreenQuad EventSystem::QuadOf(const RectTransform& rect) {
    // One matrix for the three corners needed (WorldCorners would build it per corner).
    Rect local;
    // The call also supplies the local rect that the corners below are built from.
    const Matrix4x4 toWorld = rect.LocalToWorldMatrix(local);
    ScreenQuad quad;
    quad.origin = toWorld.MultiplyPoint({local.x, local.y, 0}).XY();
    quad.u = toWorld.MultiplyPoint({local.x + local.width, local.y, 0}).XY() - quad.origin;
    quad.v = toWorld.MultiplyPoint({local.x, local.y + local.height, 0}).XY() - quad.origin;
    // The cross product of the two edges: its size is the quad's area on the screen, and its sign
    // turns negative when the rect is seen mirrored. It is near zero for a rect that is flat,
    // empty or seen edge-on.
    quad.det = quad.u.x * quad.v.y - quad.u.y * quad.v.x;
    return quad;
}

bool EventSystem::FractionIn(const ScreenQuad& quad, Vector2 point, Vector2& fraction) {
    // Written as a negated comparison so that a NaN determinant is refused along with one too
    // small to divide by.
    if (!(std::abs(quad.det) > 1e-9f))
        return false;
    const Vector2 d = point - quad.origin;
    // Solves d = fraction.x * u + fraction.y * v, which works for rotated and skewed quads alike.
    // With u = (100, 0), v = (0, 50) and d = (25, 10), det is 5000 and the result is (1250 / 5000,
    // 1000 / 5000) = (0.25, 0.2).
    fraction = {(d.x * quad.v.y - d.y * quad.v.x) / quad.det,
                (quad.u.x * d.y - quad.u.y * d.x) / quad.det};
    return true;
}

bool EventSystem::Contains(const ScreenQuad& quad, Vector2 point) {
    Vector2 fraction;
    // Half-open on both axes, so a point on the edge shared by two rects side by side belongs to
    // one of them, not both.
    return FractionIn(quad, point, fraction) && fraction.x >= 0.0f && fraction.x < 1.0f &&
           fraction.y >= 0.0f && fraction.y < 1.0f;
}

EventSystem::HitBounds EventSystem::BoundsOf(const ScreenQuad& quad) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const HitBounds everything{-kInf, -kInf, kInf, kInf};
    // Reversed bounds: any finite point lies below minX, so NextHit drops the entry at its first
    // comparison. This agrees with FractionIn, which refuses the same quads.
    if (!(std::abs(quad.det) > 1e-9f))
        return {kInf, kInf, -kInf, -kInf};  // holds no point
    const float corners[4][2] = {
        {quad.origin.x, quad.origin.y},
        {quad.origin.x + quad.u.x, quad.origin.y + quad.u.y},
        {quad.origin.x + quad.v.x, quad.origin.y + quad.v.y},
        {quad.origin.x + quad.u.x + quad.v.x, quad.origin.y + quad.u.y + quad.v.y}};
    HitBounds b{kInf, kInf, -kInf, -kInf};
    float largest = 0.0f;
    for (const auto& c : corners) {
        b.minX = std::min(b.minX, c[0]);
        b.maxX = std::max(b.maxX, c[0]);
        b.minY = std::min(b.minY, c[1]);
        b.maxY = std::max(b.maxY, c[1]);
        largest = std::max({largest, std::abs(c[0]), std::abs(c[1])});
    }
    // The bounds only turn points away before Contains, so they must never turn away one
    // that Contains would take: they are widened by far more than its rounding can move an
    // edge (a few float steps of the coordinates, over the sine of the quad's angle), and
    // left out for quads too thin or too large to bound safely.
    const float edges = quad.u.Magnitude() + quad.v.Magnitude();
    // The area over the product of the edge lengths is the sine of the angle between them: 1 for a
    // rectangle, near 0 for a sliver. The negated tests below also send NaN to `everything`, which
    // leaves the decision to Contains.
    const float sine = std::abs(quad.det) / (quad.u.Magnitude() * quad.v.Magnitude());
    if (!(sine >= 0.01f) || !(largest + edges < 1e30f))
        return everything;
    // A 100 by 50 rect at the origin has largest 100, edges 150 and sine 1, so the margin is
    // 0.0001 * 250 + 0.001 = 0.026 pixels. A smaller sine widens it.
    const float margin = 1e-4f * (largest + edges) / sine + 1e-3f;
    b.minX -= margin;
    b.minY -= margin;
    b.maxX += margin;
    b.maxY += margin;
    return b;
}

bool EventSystem::ScreenToRectFraction(const RectTransform& rect, Vector2 screenPoint,
                                       Vector2& fraction) {
    return FractionIn(QuadOf(rect), screenPoint, fraction);
}

void EventSystem::RefreshHitList() const {
    // Read before the walk and stored after it, so a change counted during the rebuild makes the
    // next call rebuild again. The stored counts start at the largest value, which makes the first
    // call build the list.
    const std::uint64_t transforms = RectTransform::ChangeCount();
    const std::uint64_t trees = GameObject::TreeChangeCount();
    if (transforms == hitTransforms_ && trees == hitTrees_)
        return;
    // Cleared together, as the entries refer to the clips by index.
    hitEntries_.clear();
    hitClips_.clear();
    HitListBuilder builder{*this};
    std::vector<Scene*> scenes = world_.Scenes().LoadedScenes();
    // Added last. One builder walks all the scenes and its depth keeps counting, so at equal layer
    // and order the survivor scene's objects lie above those of the loaded scenes.
    scenes.push_back(&world_.Scenes().SurvivorScene());
    for (Scene* scene : scenes) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) {
            if (GameObject* root = scene->GetRoot(i))
                builder.Walk(*root, HitListBuilder::State{});
        }
    }
    // Depths are unique, so the order is total.
    std::sort(hitEntries_.begin(), hitEntries_.end(), [](const HitEntry& a, const HitEntry& b) {
        // Layer outranks order, and order outranks depth: layer 1 with order 0 comes before layer
        // 0 with order 5.
        if (a.layer != b.layer)
            return a.layer > b.layer;
        if (a.order != b.order)
            return a.order > b.order;
        return a.depth > b.depth;
    });
    // Built after the sort, because NextHit pairs bounds and entries by index.
    hitBounds_.clear();
    hitBounds_.reserve(hitEntries_.size());
    for (const HitEntry& entry : hitEntries_)
        hitBounds_.push_back(BoundsOf(entry.quad));
    hitTransforms_ = transforms;
    hitTrees_ = trees;
}

std::size_t EventSystem::NextHit(std::size_t from, Vector2 point) const {
    const std::size_t count = hitBounds_.size();
    for (std::size_t i = from; i < count; ++i) {
        const HitBounds& b = hitBounds_[i];
        // A point exactly on a bound is let through, leaving the edge to Contains.
        if (point.x < b.minX || point.x > b.maxX || point.y < b.minY || point.y > b.maxY)
            continue;
        const HitEntry& entry = hitEntries_[i];
        if (!Contains(entry.quad, point))
            continue;
        bool clipped = false;
        // The point must lie in every viewport up the chain. An outer clip is stored before the
        // clips inside it, so the indices fall with each step and the loop ends at -1.
        for (int c = entry.clip; c >= 0 && !clipped;
             c = hitClips_[static_cast<std::size_t>(c)].outer)
            clipped = !Contains(hitClips_[static_cast<std::size_t>(c)].quad, point);
        if (!clipped)
            return i;
    }
    return count;
}

RaycastResult EventSystem::ResultOf(const HitEntry& entry, Vector2 point) const {
    // The result holds a Ref rather than the entry's raw pointer, which is good only until the
    // next change to the trees.
    return {Ref<GameObject>(entry.object),
            entry.object->Name(),
            point,
            entry.layer,
            entry.order,
            entry.depth};
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    RefreshHitList();
    std::vector<RaycastResult> hits;
    for (std::size_t i = NextHit(0, screenPoint); i < hitEntries_.size();
         i = NextHit(i + 1, screenPoint))
        hits.push_back(ResultOf(hitEntries_[i], screenPoint));
    return hits;
}

RaycastResult EventSystem::RaycastTopmost(Vector2 screenPoint) const {
    RefreshHitList();
    const std::size_t top = NextHit(0, screenPoint);
    // A miss has no object but still carries the point that was tested.
    if (top == hitEntries_.size()) {
        RaycastResult none;
        none.screenPoint = screenPoint;
        return none;
    }
    return ResultOf(hitEntries_[top], screenPoint);
}

bool EventSystem::IsPointerOverGameObject() const {
    return static_cast<bool>(RaycastTopmost(input_.MousePosition()));
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    // While a change is under way, further calls from OnSelect or OnDeselect are ignored, so two
    // selectables cannot pass the selection back and forth without end.
    if (selecting_ || object == selected_.Get())
        return;
    selecting_ = true;
    Ref<GameObject> old = selected_;
    // Moved before OnDeselect runs, so a handler that asks for the selection already sees the new
    // one.
    selected_ = object;
    if (GameObject* o = old.Get()) {
        Execute<Selectable>(o, [](Selectable& s) { s.OnDeselect(); });
    }
    // OnDeselect may have destroyed the new object. The Ref then no longer yields it, and OnSelect
    // is left out.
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
    // Counts the pointers down at this moment. PointerUp erases its own first, so when one of two
    // fingers lifts, its event reports 1.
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
    // Stored before the selection changes, so the pointer already counts as down while the
    // deselect handlers run.
    pointers_[id] = state;

    // Pressing anywhere but the selection drops it; a selectable pressed takes it.
    if (HandlerObject<Selectable>(target) != selected_.Get())
        SetSelectedGameObject(nullptr);

    GameObject* downObject = HandlerObject<PointerDownHandler>(target);
    // An object that only takes clicks still becomes the pressed one, to get its click later. It
    // gets no pointer-down, as downObject is null then and Execute does nothing.
    state.pressed = downObject != nullptr ? downObject : HandlerObject<PointerClickHandler>(target);
    state.dragObject = HandlerObject<DragHandler>(target);
    // Stored again with the objects just found, before any handler runs, so that the following
    // moves and the release can use them.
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
    // A copy, because a handler that routes input itself could change the map and leave a
    // reference into it dangling. It is written back at the end.
    PointerState state = it->second;
    const Vector2 delta = position - state.lastPosition;
    state.lastPosition = position;
    // With the default threshold of 10, a press at (100, 100) moved to (106, 108) is exactly 10
    // away and starts dragging. The flag is not cleared when the pointer comes back.
    if (!state.dragging && (position - state.pressPosition).Magnitude() >= dragThreshold_)
        state.dragging = true;
    PointerEvent event = MakeEvent(id, state, position, delta);
    event.hit = RaycastTopmost(position);
    GameObject* drag = state.dragObject.Get();
    // Without a drag object, dragStarted stays false: the event reports dragging, but the press
    // keeps its chance of a click.
    if (state.dragging && !state.dragStarted && drag != nullptr) {
        state.dragStarted = true;
        Execute<DragHandler>(drag, [&event](DragHandler& h) { h.OnBeginDrag(event); });
        GameObject* pressed = state.pressed.Get();
        if (pressed != nullptr && pressed != drag) {
            // The drag takes the pointer over: the press ends without a click.
            Execute<PointerUpHandler>(pressed,
                                      [&event](PointerUpHandler& h) { h.OnPointerUp(event); });
            // Cleared in the state so that PointerUp sends no second pointer-up and no click, and
            // in the event so that the OnDrag below and the listeners see the press as cancelled.
            state.pressed.Reset();
            state.eligibleForClick = false;
            event.pressed.Reset();
            event.eligibleForClick = false;
        }
    }
    if (state.dragStarted) {
        // Looked up again, since OnBeginDrag or the pointer-up may have destroyed the drag object.
        if (GameObject* d = state.dragObject.Get())
            Execute<DragHandler>(d, [&event](DragHandler& h) { h.OnDrag(event); });
    }
    // Written back only if the pointer is still down; plain indexing would bring back one that a
    // handler had ended.
    if (auto again = pointers_.find(id); again != pointers_.end())
        again->second = state;
    pointerRouted_.Raise(event);
}

void EventSystem::PointerUp(int id, Vector2 position) {
    auto it = pointers_.find(id);
    if (it == pointers_.end())
        return;
    PointerState state = it->second;
    // Removed before the handlers run, so for them this pointer is already up. The copy above
    // carries what the rest needs.
    pointers_.erase(it);
    const Vector2 delta = position - state.lastPosition;
    PointerEvent event = MakeEvent(id, state, position, delta);
    event.hit = RaycastTopmost(position);
    GameObject* pressed = state.pressed.Get();
    Execute<PointerUpHandler>(pressed, [&event](PointerUpHandler& h) { h.OnPointerUp(event); });
    // pressed.Get() is asked again because OnPointerUp may have destroyed the object. The hit is
    // resolved to its click handler first, so releasing over a label inside a button still clicks
    // the button.
    if (pressed != nullptr && state.eligibleForClick && state.pressed.Get() != nullptr &&
        HandlerObject<PointerClickHandler>(event.hit.object.Get()) == pressed) {
        Execute<PointerClickHandler>(pressed,
                                     [&event](PointerClickHandler& h) { h.OnPointerClick(event); });
    }
    // Comes after the click, so an object that is both pressed and dragged gets pointer-up, click,
    // then OnEndDrag.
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
    // Only the selected object itself is searched, not its parents. Keys for an unfocused field,
    // or other than the two below, are dropped.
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
    // A copy of its own, so handlers that touch the input's list cannot upset the loop.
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
                // Raised after the routing, and also for a pointer that was never seen going down,
                // for which PointerUp returns early.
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

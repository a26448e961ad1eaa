#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/CurrentInstance.h"
#include "engine/GameObject.h"
#include "engine/Notice.h"
#include "engine/PointerEvents.h"
#include "engine/Ref.h"

namespace engine {

class Input;
struct InputEvent;
class ObjectWorld;
class RectTransform;

// Hit tests and pointer routing for one object world, fed by an Input; it routes the input's
// frame events in the engine's Input phase, right after the input takes them.
//
// Hit test (RaycastAll / RaycastTopmost): the graphics that take hits (raycastTarget set,
// active and enabled) whose rect contains the point, where the rect is the object's rect in
// world space with its rotation and scale, seen along the screen's depth axis (rectangle test,
// transparent pixels count; the lower and left edges belong to the rect, the upper and right
// ones do not). Skipped: graphics under a disabled canvas, under a disabled tap receiver (the
// nearest GraphicRaycaster decides; none counts as on), and under a canvas group that does not
// block raycasts (groups apply walking up until ignoreParentGroups, and not beyond a canvas
// that overrides sorting). Ordered top-most first by the canvas sort (layer order, then
// sorting order: see Canvas), then tree order (later above).
//
// The graphics that take hits are kept as a list, top-most first, with their screen rects,
// rebuilt when a tree or a transform has changed (GameObject::TreeChangeCount, RectTransform::
// ChangeCount); a hit test searches it from the top, stopping at the first that holds the point.
//
// Routing of one pointer, in the manner of the usual UI event systems:
// - down: the top-most hit is found; pointer-down goes to the first object walking up from it
//   with a PointerDownHandler, which becomes the pressed object (else the first with a
//   PointerClickHandler). The selection moves to the pressed selectable (Selectable sets it),
//   or is cleared when the press is elsewhere.
// - move: once the pointer is `DragThreshold()` screen pixels or more from where it went
//   down, the event reports dragging (and keeps doing so), and the first object walking up
//   from the pressed hit with a DragHandler gets OnBeginDrag, then OnDrag on every move. When
//   that drag object is not the pressed object, the press is cancelled: the pressed object
//   gets pointer-up and no click follows (a scroll area takes over from a button in it).
// - up: the pressed object gets pointer-up; the click goes to it when the first object with
//   a PointerClickHandler walking up from the hit under the pointer is the pressed object and
//   the press was not cancelled, so a button pressed and released over itself clicks even
//   after moving more than the threshold; the drag object gets OnEndDrag.
// Hover is not tracked. Typed text and the return and erase keys go to the selected input
// field while it is focused.
class EventSystem {
  public:
    EventSystem(ObjectWorld& world, Input& input);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The most recently constructed system still alive on this thread.
    static EventSystem* Current();

    ObjectWorld& World() const { return world_; }
    Input& GetInput() const { return input_; }

    RaycastResult RaycastTopmost(Vector2 screenPoint) const;
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    // The last reported pointer position is over something that takes hits.
    bool IsPointerOverGameObject() const;

    // Screen pixels, default 10.
    float DragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels < 0.0f ? 0.0f : pixels; }

    GameObject* CurrentSelectedGameObject() const { return selected_.Get(); }
    // Deselects the old selection's selectables and selects the new one's (null: none).
    void SetSelectedGameObject(GameObject* object);

    // Routes the input's frame events (the Input phase hook calls it).
    void Process();
    // Raised after every routed pointer event, with what it found (tests and tools).
    Notice<const PointerEvent&>& PointerRouted() { return pointerRouted_; }

    // Where `screenPoint` falls in `rect`'s world rectangle: (0, 0) at its lower-left corner,
    // (1, 1) at its upper-right. False for a degenerate rect.
    static bool ScreenToRectFraction(const RectTransform& rect, Vector2 screenPoint,
                                     Vector2& fraction);

  private:
    // A rect seen on the screen: its lower-left corner and its two edges from there.
    struct ScreenQuad {
        Vector2 origin;
        Vector2 u;
        Vector2 v;
        float det = 0.0f;
    };
    // Bounds outside which a point cannot be in a quad (everything for quads whose test the
    // bounds cannot stand in for).
    struct HitBounds {
        float minX, minY, maxX, maxY;
    };
    struct HitEntry {
        GameObject* object;  // alive while the counts stay
        ScreenQuad quad;
        int clip;  // the innermost scroll viewport the point must be in, -1 for none
        int layer;
        int order;
        int depth;
    };
    struct HitClip {
        ScreenQuad quad;
        int outer;  // the next viewport out, -1 for none
    };
    friend struct HitListBuilder;

    static ScreenQuad QuadOf(const RectTransform& rect);
    static bool FractionIn(const ScreenQuad& quad, Vector2 point, Vector2& fraction);
    static bool Contains(const ScreenQuad& quad, Vector2 point);
    static HitBounds BoundsOf(const ScreenQuad& quad);
    // Rebuilds the hit list when the counts have moved since it was built.
    void RefreshHitList() const;
    // The index in the hit list of the first entry at or after `from` that holds the point;
    // the list's size when none does.
    std::size_t NextHit(std::size_t from, Vector2 point) const;
    RaycastResult ResultOf(const HitEntry& entry, Vector2 point) const;

    struct PointerState {
        Vector2 pressPosition;
        Vector2 lastPosition;
        bool dragging = false;
        bool eligibleForClick = true;
        bool dragStarted = false;
        Ref<GameObject> hitAtPress;
        Ref<GameObject> pressed;
        Ref<GameObject> dragObject;
    };

    void PointerDown(int id, Vector2 position);
    void PointerMove(int id, Vector2 position);
    void PointerUp(int id, Vector2 position);
    void RouteKey(const InputEvent& event);
    PointerEvent MakeEvent(int id, const PointerState& state, Vector2 position,
                           Vector2 delta) const;

    ObjectWorld& world_;
    Input& input_;
    float dragThreshold_ = 10.0f;
    std::map<int, PointerState> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    Notice<const PointerEvent&> pointerRouted_;
    Subscription hook_;
    CurrentInstance<EventSystem> current_{this};

    // The hit list: bounds and entries side by side, top-most first.
    mutable std::vector<HitBounds> hitBounds_;
    mutable std::vector<HitEntry> hitEntries_;
    mutable std::vector<HitClip> hitClips_;
    mutable std::uint64_t hitTransforms_ = ~std::uint64_t{0};
    mutable std::uint64_t hitTrees_ = ~std::uint64_t{0};
};

}  // namespace engine

#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class EventSystem;

// The top-most element under a screen point that takes hits; empty when nothing does.
struct RaycastResult {
    Ref<GameObject> object;
    std::string name;      // the object's name when it was hit
    Vector2 screenPoint;   // screen pixels, origin bottom-left
    int sortingLayer = 0;  // order of the hit's canvas layer (Canvas::SortingLayerOrder)
    int sortingOrder = 0;  // order of the hit's canvas inside its layer
    int depth = 0;         // draw position in tree order: higher draws above

    explicit operator bool() const { return object.Get() != nullptr; }
};

// One step of a pointer (a touch or the mouse) as the event system routes it to handlers.
// Valid only during the handler call that receives it.
struct PointerEvent {
    int pointerId = 0;
    Vector2 position;       // now, screen pixels, origin bottom-left
    Vector2 pressPosition;  // where the pointer went down
    Vector2 delta;          // since this pointer's previous event
    // The pointer has moved at least the drag threshold away from where it went down, at
    // some point since then (stays true until it goes up).
    bool dragging = false;
    // The press can still become a click: false once a drag handler other than the pressed
    // object took the pointer over.
    bool eligibleForClick = true;
    RaycastResult hit;              // the top-most hit under `position`
    Ref<GameObject> pressed;        // the object that took the press (null when none did)
    int touchCount = 0;             // pointers down after this event
    EventSystem* system = nullptr;  // the system routing the event
};

// Interfaces a component implements to receive pointer events; the event system calls them
// on every active-and-enabled component of the first object, walking up from the hit, that
// has one (components that are not behaviours always count as enabled).
class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};

// Called on the object that took the press, wherever the pointer is now.
class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};

// The pointer went up over the object (or a descendant) that took the press.
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};

// Drags: OnBeginDrag once the pointer passes the drag threshold, OnDrag on every move after
// that (the first one included), OnEndDrag when it goes up.
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& event) { (void)event; }
    virtual void OnDrag(const PointerEvent& event) = 0;
    virtual void OnEndDrag(const PointerEvent& event) { (void)event; }
};

}  // namespace engine

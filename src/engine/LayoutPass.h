#pragma once

#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Notice.h"

namespace engine {

class Behaviour;
class GameObject;
class LayoutController;
class ObjectWorld;

// The layout pass of one object world, run in the engine's Layout phase (after value
// animations, before end-of-frame waits, so those read laid-out sizes).
//
// Layout controllers join while active and enabled and leave when disabled; the pass exists
// while any has joined. Each frame it applies every joined controller, ancestors before
// descendants (by depth; on one object fitters before groups; otherwise in joining order),
// so a group sees the sizes its own fitter gave it and places children that then lay out
// their own children in their final rects. Sizes that depend on children are measured on
// demand (PreferredSize), so one pass settles nested groups and fitters.
class LayoutPass {
  public:
    ~LayoutPass();
    LayoutPass(const LayoutPass&) = delete;
    LayoutPass& operator=(const LayoutPass&) = delete;

    // The pass of `world`, created on first use. Hold the pointer while joined.
    static std::shared_ptr<LayoutPass> Join(ObjectWorld& world, LayoutController& controller,
                                            Behaviour& behaviour);
    void Leave(LayoutController& controller);

    // Applies every controller now.
    void Run();
    // Runs the pass of `world` now, if it has one (tests, or code that must read sizes
    // before the frame's pass).
    static void RunNow(ObjectWorld& world);

    // The size an object's content asks for: what an active and enabled layout controller on
    // it measures, else a text's preferred size, else its current rect size.
    static Vector2 PreferredSize(const GameObject& object);
    // The size a parent group reserves for `child` when it does not set the child's size: the
    // preferred size on the axes the child's own size fitter fits, the rect size on the others.
    static Vector2 LayoutSize(const GameObject& child);
    // The children a group lays out: active ones, in order.
    static std::vector<GameObject*> LayoutChildren(const GameObject& parent);
    // Places `child` with its top-left corner `offset` (x right, y down) from the top-left of
    // its parent's rect, at `size`; anchors become the parent's top-left corner.
    static void PlaceChild(GameObject& child, Vector2 offset, Vector2 size);

  private:
    explicit LayoutPass(ObjectWorld& world);

    struct Entry {
        LayoutController* controller;
        Behaviour* behaviour;
    };
    ObjectWorld& world_;
    std::vector<Entry> entries_;
    Subscription hook_;
};

}  // namespace engine

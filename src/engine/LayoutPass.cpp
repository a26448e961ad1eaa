/*
 * Runs a world's layout controllers in the engine's Layout phase, parents before children, and
 * offers the measuring and placing helpers such controllers need. One pass serves each world: Join
 * creates it or finds it, and it lives as long as someone holds the pointer Join returned. RunNow
 * does the same work at once, outside the phase.
 */
#include "engine/LayoutPass.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Behaviour.h"
#include "engine/ContentSizeFitter.h"
#include "engine/Engine.h"
#include "engine/LayoutController.h"
#include "engine/ObjectWorld.h"
#include "engine/Text.h"

namespace engine {

namespace {

// Weak pointers, so the map does not keep a pass alive. Each thread has its own map, so Join and
// RunNow meet only when called on the same thread.
thread_local std::unordered_map<ObjectWorld*, std::weak_ptr<LayoutPass>> passes;

int Depth(const GameObject& object) {
    int depth = 0;
    for (const GameObject* o = object.Parent(); o != nullptr; o = o->Parent())
        ++depth;
    return depth;
}

const ContentSizeFitter* ActiveFitter(const GameObject& object) {
    const ContentSizeFitter* fitter = object.GetComponent<ContentSizeFitter>();
    return fitter != nullptr && fitter->IsActiveAndEnabled() ? fitter : nullptr;
}

}  // namespace

// The callback holds `this`, so the pass must stay at one address; Join creates it on the heap and
// hands out shared pointers.
LayoutPass::LayoutPass(ObjectWorld& world)
    : world_(world), hook_(world.GetEngine().AddPhaseHook(FramePhase::Layout, [this] { Run(); })) {}

LayoutPass::~LayoutPass() {
    auto it = passes.find(&world_);
    // By now the weak pointer to this pass has expired. A slot that still locks belongs to a newer
    // pass of the same world and must stay.
    if (it != passes.end() && it->second.expired())
        passes.erase(it);
}

std::shared_ptr<LayoutPass> LayoutPass::Join(ObjectWorld& world, LayoutController& controller,
                                             Behaviour& behaviour) {
    std::weak_ptr<LayoutPass>& slot = passes[&world];
    std::shared_ptr<LayoutPass> pass = slot.lock();
    if (!pass) {
        pass = std::shared_ptr<LayoutPass>(new LayoutPass(world));
        slot = pass;
    }
    // Leaving first means a controller that joins twice has one entry, moved to the end of the
    // join order.
    pass->Leave(controller);
    pass->entries_.push_back({&controller, &behaviour});
    return pass;
}

void LayoutPass::Leave(LayoutController& controller) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(),
                       [&controller](const Entry& e) { return e.controller == &controller; }),
        entries_.end());
}

void LayoutPass::Run() {
    struct Item {
        int depth;
        int rank;
        LayoutController* controller;
    };
    // Collected before any ApplyLayout runs: a Join or Leave made during the run changes entries_
    // but not this list, and takes effect at the next run.
    std::vector<Item> items;
    items.reserve(entries_.size());
    for (const Entry& e : entries_) {
        if (e.behaviour->IsActiveAndEnabled())
            items.push_back(
                {Depth(*e.behaviour->gameObject()), e.controller->LayoutRank(), e.controller});
    }
    // Depth comes first, so a controller at depth 1 with rank 5 runs before one at depth 2 with
    // rank 0, and a child starts from the size its parent gave it. Equal items keep their join
    // order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.rank < b.rank;
    });
    for (const Item& item : items)
        item.controller->ApplyLayout();
}

void LayoutPass::RunNow(ObjectWorld& world) {
    auto it = passes.find(&world);
    if (it == passes.end())
        return;
    if (auto pass = it->second.lock())
        pass->Run();
}

Vector2 LayoutPass::PreferredSize(const GameObject& object) {
    // The first active controller that can measure its content decides, in component order. One
    // that answers false is passed over; then the text is asked, and last the current rectangle.
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        auto* controller = dynamic_cast<LayoutController*>(c);
        auto* behaviour = dynamic_cast<Behaviour*>(c);
        if (controller == nullptr || behaviour == nullptr || !behaviour->IsActiveAndEnabled())
            continue;
        Vector2 size;
        if (controller->MeasureContent(size))
            return size;
    }
    if (const Text* text = object.GetComponent<Text>();
        text != nullptr && text->IsActiveAndEnabled()) {
        // A text whose width is fitted asks for its unwrapped width.
        const ContentSizeFitter* fitter = ActiveFitter(object);
        if (fitter != nullptr && fitter->FitsWidth())
            return text->PreferredSize(0.0f);
        return text->PreferredSize();
    }
    return object.rect().Rect().Size();
}

Vector2 LayoutPass::LayoutSize(const GameObject& child) {
    Vector2 size = child.rect().Rect().Size();
    // A parent lays out before its deeper children, so a fitted child's rectangle may still be out
    // of date and the preferred size is used on the fitted axes. With a rectangle of 100 x 30, a
    // preferred size of 140 x 50 and only the width fitted, the result is 140 x 30.
    if (const ContentSizeFitter* fitter = ActiveFitter(child)) {
        const Vector2 preferred = PreferredSize(child);
        if (fitter->FitsWidth())
            size.x = preferred.x;
        if (fitter->FitsHeight())
            size.y = preferred.y;
    }
    return size;
}

std::vector<GameObject*> LayoutPass::LayoutChildren(const GameObject& parent) {
    std::vector<GameObject*> out;
    for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
        GameObject* child = parent.GetChild(i);
        // Looks at the child's own flag, so children are still listed while an ancestor is hidden.
        if (child->ActiveSelf())
            out.push_back(child);
    }
    return out;
}

void LayoutPass::PlaceChild(GameObject& child, Vector2 offset, Vector2 size) {
    RectTransform& r = child.rect();
    // With both anchors on the parent's top left corner the size delta is the size itself.
    // `offset` runs right and down from that corner, while positions run up, hence the minus sign.
    // Offset (10, 20), size (100, 40) and a centred pivot give x = 10 + 50 = 60 and y = -(20 + 20)
    // = -40.
    r.SetAnchorMin({0.0f, 1.0f});
    r.SetAnchorMax({0.0f, 1.0f});
    r.SetSizeDelta(size);
    const Vector2 pivot = r.Pivot();
    r.SetAnchoredPosition({offset.x + pivot.x * size.x, -(offset.y + (1.0f - pivot.y) * size.y)});
}

}  // namespace engine

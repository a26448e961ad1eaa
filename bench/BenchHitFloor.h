#pragma once

// The hit benchmarks' floor: the graphics a hit test considers, as plain screen rectangles
// worked out beforehand, in the hit test's order (see the comment at the top of each program).

#include <algorithm>
#include <vector>

#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/GraphicRaycaster.h"
#include "engine/ObjectWorld.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ScrollRect.h"

namespace benchhit {

using engine::GameObject;
using engine::Vector2;

// An axis-aligned screen rectangle; the lower and left edges belong to it, as in the hit test.
struct ScreenRect {
    float x0, y0, x1, y1;
    bool Contains(Vector2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
};

inline ScreenRect RectOf(const GameObject& object) {
    const auto corners = object.rect().WorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

// The floor's copy of what the hit test considers: the graphics that take hits, top-most
// first, each with the viewport rectangle it must also be in (-1: none).
struct FloorList {
    struct Entry {
        ScreenRect rect;
        int clip;
        const GameObject* object;
    };
    std::vector<Entry> entries;
    std::vector<ScreenRect> clips;

    // Gathered once with the engine's public calls, by the rules the hit test states.
    void Gather(engine::ObjectWorld& world) {
        struct Found {
            Entry entry;
            int layer, order, index;
        };
        std::vector<Found> found;
        struct State {
            int layer = 0, order = 0;
            bool blocked = false, receiverOn = true;
            const GameObject* viewport = nullptr;
            int clip = -1;
        };
        auto walk = [&](auto& self, const GameObject& o, State state) -> void {
            if (!o.ActiveInHierarchy())
                return;
            if (const auto* canvas = o.GetComponent<engine::Canvas>()) {
                if (!canvas->Enabled())
                    return;
                if (canvas->DecidesSorting()) {
                    state.layer = canvas->SortingLayerOrder();
                    state.order = canvas->SortingOrder();
                }
                if (canvas->OverrideSorting())
                    state.blocked = false;
            }
            if (const auto* receiver = o.GetComponent<engine::GraphicRaycaster>())
                state.receiverOn = receiver->Enabled();
            if (const auto* scroll = o.GetComponent<engine::ScrollRect>();
                scroll != nullptr && scroll->IsActiveAndEnabled())
                state.viewport = scroll->Viewport();
            if (state.viewport == &o) {
                clips.push_back(RectOf(o));
                state.clip = static_cast<int>(clips.size()) - 1;
                state.viewport = nullptr;
            }
            for (const auto* group : o.GetComponents<engine::CanvasGroup>()) {
                if (group->Enabled())
                    state.blocked = group->IgnoreParentGroups()
                                        ? !group->BlocksRaycasts()
                                        : state.blocked || !group->BlocksRaycasts();
            }
            const auto* graphic = o.GetComponent<engine::Graphic>();
            if (graphic != nullptr && graphic->TakesHits() && state.receiverOn && !state.blocked)
                found.push_back({{RectOf(o), state.clip, &o},
                                 state.layer,
                                 state.order,
                                 static_cast<int>(found.size())});
            for (std::size_t i = 0; i < o.ChildCount(); ++i)
                self(self, *o.GetChild(i), state);
        };
        std::vector<engine::Scene*> scenes = world.Scenes().LoadedScenes();
        scenes.push_back(&world.Scenes().SurvivorScene());
        for (engine::Scene* scene : scenes)
            for (std::size_t i = 0; i < scene->RootCount(); ++i)
                if (const GameObject* root = scene->GetRoot(i))
                    walk(walk, *root, State{});
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
            if (a.layer != b.layer)
                return a.layer > b.layer;
            if (a.order != b.order)
                return a.order > b.order;
            return a.index > b.index;
        });
        for (const Found& f : found)
            entries.push_back(f.entry);
    }

    // The top-most entry holding `p`, or null.
    const GameObject* Top(Vector2 p) const {
        for (const Entry& e : entries)
            if (e.rect.Contains(p) &&
                (e.clip < 0 || clips[static_cast<std::size_t>(e.clip)].Contains(p)))
                return e.object;
        return nullptr;
    }
};

}  // namespace benchhit

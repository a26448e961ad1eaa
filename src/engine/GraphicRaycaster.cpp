/*
 * Decides whether a graphic may take hits by walking up the tree to the closest raycaster.
 */
#include "engine/GraphicRaycaster.h"

#include "engine/PropertyReader.h"

namespace engine {

bool GraphicRaycaster::AllowsHits(const GameObject& object) {
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        // A disabled raycaster still ends the walk, so an enabled one further up cannot override
        // it.
        if (const GraphicRaycaster* r = o->GetComponent<GraphicRaycaster>())
            return r->IsActiveAndEnabled();
    }
    return true;
}

void GraphicRaycaster::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "GraphicRaycaster");
    reader.ReportUnknownKeys();
}

}  // namespace engine

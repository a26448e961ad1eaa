/*
 * Removes the whole object, not just this component, through a coroutine that waits out the delay
 * first.
 */
#include "frame/effects/DeleteObject.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/PropertyReader.h"

namespace spotdiff {

// Start runs once per component; beginning the wait in OnEnable instead would launch another one
// at each showing.
void DeleteObject::Start() {
    StartCoroutine(DestroyAfterDelay());
}

engine::Routine DeleteObject::DestroyAfterDelay() {
    co_await engine::WaitForSeconds(Delay);
    engine::Object::Destroy(gameObject());
}

void DeleteObject::WriteProperties(nlohmann::json& out) const {
    out["Delay"] = Delay;
}

void DeleteObject::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "DeleteObject");
    reader.Float("Delay", Delay, 0.0f, 86400.0f);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff

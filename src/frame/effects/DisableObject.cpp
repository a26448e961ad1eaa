/*
 * Switches the object off through a coroutine that OnEnable begins at each showing.
 */
#include "frame/effects/DisableObject.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/PropertyReader.h"

namespace spotdiff {

void DisableObject::OnEnable() {
    StartCoroutine(HideAfterDelay());
}

engine::Routine DisableObject::HideAfterDelay() {
    co_await engine::WaitForSeconds(delayForDisable);
    // Only the active state changes, so the object and this component live on and the next
    // OnEnable can begin the wait again.
    gameObject()->SetActive(false);
}

void DisableObject::WriteProperties(nlohmann::json& out) const {
    out["delayForDisable"] = delayForDisable;
}

void DisableObject::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "DisableObject");
    reader.Float("delayForDisable", delayForDisable, 0.0f, 86400.0f);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff

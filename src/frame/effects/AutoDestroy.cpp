/*
 * Schedules one delayed call per showing, either the destroying or the hiding method, and cancels
 * it by name when the object is disabled. The flag and the delay are read in OnEnable, so a change
 * made while the object is shown counts from the next showing.
 */
#include "frame/effects/AutoDestroy.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/PropertyReader.h"

namespace spotdiff {

void AutoDestroy::DestoryThis() {
    engine::Object::Destroy(gameObject());
}

void AutoDestroy::DeactivateThis() {
    gameObject()->SetActive(false);
}

void AutoDestroy::OnEnable() {
    CancelPending();
    // A delay of -2 becomes 0, while 0.5 stays 0.5.
    const double delay = std::max(0.0f, delayToDestory);
    if (doDestroyObject)
        Invoke("DestoryThis", delay, [this] { DestoryThis(); });
    else
        Invoke("DeactivateThis", delay, [this] { DeactivateThis(); });
}

void AutoDestroy::OnDisable() {
    CancelPending();
}

void AutoDestroy::CancelPending() {
    // Both names: the flag may have changed since the call was scheduled.
    CancelInvoke("DestoryThis");
    CancelInvoke("DeactivateThis");
}

void AutoDestroy::WriteProperties(nlohmann::json& out) const {
    out["doDestroyObject"] = doDestroyObject;
    out["delayToDestory"] = delayToDestory;
}

void AutoDestroy::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "AutoDestroy");
    reader.Bool("doDestroyObject", doDestroyObject);
    // The lower bound of 0 covers loaded values only; a negative delay set from code is clamped in
    // OnEnable.
    reader.Float("delayToDestory", delayToDestory, 0.0f, 86400.0f);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff

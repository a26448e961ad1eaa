/*
 * Start launches a coroutine that waits DelayTime seconds and then enables the animator on the
 * same object, or logs a warning when there is none.
 */
#include "frame/effects/animationTime.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PropertyReader.h"

namespace spotdiff {

void animationTime::Start() {
    StartCoroutine(EnableAnimatorAfterDelay());
}

engine::Routine animationTime::EnableAnimatorAfterDelay() {
    co_await engine::WaitForSeconds(DelayTime);
    // Looked up after the wait, so an animator added during the delay is found too.
    if (auto* animator = gameObject()->GetComponent<engine::Animator>())
        animator->SetEnabled(true);
    else
        engine::LogWarning("animationTime")
            << "animationTime on \"" << Name() << "\" has no animator to start";
}

void animationTime::WriteProperties(nlohmann::json& out) const {
    out["DelayTime"] = DelayTime;
}

void animationTime::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "animationTime");
    // The accepted range is 0 to 86400 seconds, that is up to 24 hours.
    reader.Float("DelayTime", DelayTime, 0.0f, 86400.0f);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff

/*
 * Update works out one destination and one factor per frame and passes them to Attract, for the
 * single system or for each live entry of the list. Attract sizes the shared buffer and hands its
 * leading part to PullToward. Because the buffer and numParticlesAlive are reused from system to
 * system, after a frame they reflect the last one handled.
 */
#include "frame/effects/particleAttractorLinear_1.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/ParticleSystem.h"
#include "engine/PropertyReader.h"

namespace spotdiff {

void particleAttractorLinear_1::PullToward(std::span<engine::Vector3> positions, engine::Vector3 to,
                                           float factor) {
    // With a factor of 0.1 and a target at 0, a coordinate of 10 becomes 9, then 8.1; a factor of
    // exactly 1 lands on the target.
    for (engine::Vector3& p : positions)
        p = p + (to - p) * factor;
}

void particleAttractorLinear_1::Start() {
    CollectSystems();
}

void particleAttractorLinear_1::CollectSystems() {
    if (AttractRecursive) {
        // Emptied first, so collecting again cannot list a system twice.
        psList.clear();
        for (engine::ParticleSystem* system :
             gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
            psList.emplace_back(system);
    } else {
        ps = gameObject()->GetComponent<engine::ParticleSystem>();
    }
}

void particleAttractorLinear_1::Update() {
    engine::GameObject* destination = target.Get();
    if (destination == nullptr)
        return;
    const engine::Vector3 to = destination->rect().Position();
    const float factor = speed * static_cast<float>(World().GetEngine().GetClock().DeltaTime());
    if (!AttractRecursive) {
        if (!ps)
            ps = gameObject()->GetComponent<engine::ParticleSystem>();
        if (engine::ParticleSystem* system = ps.Get())
            Attract(*system, to, factor);
        return;
    }
    const bool anyLeft =
        std::any_of(psList.begin(), psList.end(), [](const auto& system) { return bool(system); });
    // A single surviving entry prevents a new collection; dead entries beside it are passed over
    // in the loop below.
    if (!anyLeft)
        CollectSystems();
    for (const auto& entry : psList) {
        if (engine::ParticleSystem* system = entry.Get())
            Attract(*system, to, factor);
    }
}

void particleAttractorLinear_1::Attract(engine::ParticleSystem& system, engine::Vector3 to,
                                        float factor) {
    // A negative maximum becomes 0 here; cast directly to size_t it would turn into a huge buffer
    // size.
    const auto capacity = static_cast<std::size_t>(std::max(0, system.MaxParticles()));
    if (m_Particles.size() < capacity)
        m_Particles.resize(capacity);
    // The count may not exceed the buffer, as first() requires: 120 particles with a maximum of
    // 100 give 100.
    numParticlesAlive = std::min(system.ParticleCount(), static_cast<int>(capacity));
    PullToward(std::span(m_Particles).first(static_cast<std::size_t>(numParticlesAlive)), to,
               factor);
}

void particleAttractorLinear_1::WriteProperties(nlohmann::json& out) const {
    out["speed"] = speed;
    out["AttractRecursive"] = AttractRecursive;
}

void particleAttractorLinear_1::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "particleAttractorLinear_1");
    reader.Float("speed", speed);
    reader.Bool("AttractRecursive", AttractRecursive);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff

/*
 * Models an emitter as a queue of birth times on a private clock. Update feeds the frame's delta
 * into Simulate, which advances the clock, drops expired births and then, while playing, turns
 * elapsed time into new ones. Each birth is stamped with the current clock and appended, so the
 * queue stays sorted with the oldest at the front, and trimming or expiry needs to look only
 * there.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"
#include "engine/PropertyReader.h"

namespace engine {

void ParticleSystem::Play() {
    playing_ = true;
    // The clock is left alone, since resetting it would change the age of particles that are still
    // alive.
    age_ = 0.0;
    emitDebt_ = 0.0;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitDebt_ = 0.0;
    if (clear)
        Clear();
}

void ParticleSystem::Clear() {
    births_.clear();
}

void ParticleSystem::SetMaxParticles(int max) {
    maxParticles_ = max < 0 ? 0 : max;
    while (static_cast<int>(births_.size()) > maxParticles_)
        births_.pop_front();  // the oldest go first
}

void ParticleSystem::SetParticleCount(int count) {
    count = std::clamp(count, 0, maxParticles_);
    while (static_cast<int>(births_.size()) > count)
        births_.pop_front();
    while (static_cast<int>(births_.size()) < count)
        births_.push_back(clock_);
}

void ParticleSystem::Simulate(float seconds) {
    // Written as a negated test so that NaN is refused along with zero and negative steps.
    if (!(seconds > 0.0f))
        return;
    clock_ += seconds;
    // Expiry runs before the playing check, so particles left behind by Stop still die on time.
    while (!births_.empty() && clock_ - births_.front() >= lifetime_)
        births_.pop_front();
    if (!playing_)
        return;
    const double emitting = loop_ ? seconds : std::clamp(duration_ - age_, 0.0, double{seconds});
    age_ += seconds;
    emitDebt_ += emitting * emissionRate_;
    // At 10 per second a 0.25 s step owes 2.5: two are born and 0.5 carries over, so the next such
    // step gives three. Whole particles that the cap turns away are dropped, not owed.
    const double whole = std::floor(emitDebt_);
    emitDebt_ -= whole;
    for (double i = 0; i < whole && static_cast<int>(births_.size()) < maxParticles_; ++i)
        births_.push_back(clock_);
    // A finished burst counts as playing until its last particle dies.
    if (!loop_ && age_ >= duration_ && births_.empty())
        playing_ = false;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake_)
        Play();
}

void ParticleSystem::OnDisable() {
    Stop(false);
}

void ParticleSystem::Update() {
    Simulate(static_cast<float>(World().GetEngine().GetClock().DeltaTime()));
}

void ParticleSystem::WriteProperties(nlohmann::json& out) const {
    out["playOnAwake"] = playOnAwake_;
    out["loop"] = loop_;
    out["duration"] = duration_;
    out["maxParticles"] = maxParticles_;
    out["emissionRate"] = emissionRate_;
    out["startLifetime"] = lifetime_;
    out["startColor"] = PropertyReader::ColorToJson(startColor_);
}

void ParticleSystem::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "ParticleSystem");
    reader.Bool("playOnAwake", playOnAwake_);
    reader.Bool("loop", loop_);
    float duration = duration_;
    if (reader.Float("duration", duration, 0.0001f, 1e6f))
        duration_ = duration;
    reader.Int("maxParticles", maxParticles_, 0, 1000000);
    reader.Float("emissionRate", emissionRate_, 0.0f, 1e6f);
    float lifetime = lifetime_;
    if (reader.Float("startLifetime", lifetime, 0.0001f, 1e6f))
        lifetime_ = lifetime;
    reader.ColorValue("startColor", startColor_);
    reader.ReportUnknownKeys();
}

}  // namespace engine

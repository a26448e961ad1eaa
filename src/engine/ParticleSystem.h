#pragma once

#include <deque>

#include "engine/Behaviour.h"

namespace engine {

// A particle emitter, headless: only counts are kept (a particle is its birth time).
//
// While playing, it emits emissionRate particles per second of scaled time, never more than
// maxParticles alive; a particle dies startLifetime seconds after its birth. Without loop,
// emission stops after duration seconds and the system stops playing once its last particle
// has died. Stop stops emitting
// (and with clear also removes the particles), Clear removes them, Play (re)starts the
// emission clock. The live count can be set directly (it is capped by maxParticles); set
// particles are born now. playOnAwake plays when the object is shown; hiding stops emission.
//
// JSON: "playOnAwake", "loop", "duration", "maxParticles" (>= 0), "emissionRate" (>= 0),
// "startLifetime" (> 0), "startColor".
class ParticleSystem : public Behaviour {
  public:
    void Play();
    void Stop(bool clear = false);
    void Clear();
    bool IsPlaying() const { return playing_; }

    int MaxParticles() const { return maxParticles_; }
    void SetMaxParticles(int max);
    int ParticleCount() const { return static_cast<int>(births_.size()); }
    void SetParticleCount(int count);
    float EmissionRate() const { return emissionRate_; }
    void SetEmissionRate(float rate) { emissionRate_ = rate < 0.0f ? 0.0f : rate; }
    Color StartColor() const { return startColor_; }
    void SetStartColor(Color color) { startColor_ = color; }
    float StartLifetime() const { return lifetime_; }
    void SetStartLifetime(float seconds) { lifetime_ = seconds > 0.0f ? seconds : lifetime_; }
    float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds > 0.0f ? seconds : duration_; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

    // Advances by `seconds` (what Update does with the frame's scaled time).
    void Simulate(float seconds);

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    bool playing_ = false;
    bool playOnAwake_ = true;
    bool loop_ = true;
    float duration_ = 5.0f;
    int maxParticles_ = 1000;
    float emissionRate_ = 10.0f;
    float lifetime_ = 5.0f;
    Color startColor_{1, 1, 1, 1};
    double age_ = 0.0;       // time since Play
    double clock_ = 0.0;     // local time of births
    double emitDebt_ = 0.0;  // fractional particles owed
    std::deque<double> births_;
};

}  // namespace engine

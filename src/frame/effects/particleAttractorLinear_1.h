#pragma once

#include <span>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class ParticleSystem;
}

namespace spotdiff {

// Pulls the live particles of its object's particle system (or, with `AttractRecursive`, of
// every system on the object and its children) toward `target` each frame.
//
// The pull is proportional: each frame every particle moves the fraction
// `speed` x frame time of its remaining distance, by unclamped linear interpolation, so a
// factor above 1 overshoots the target. At 5 and 60 frames per second that is a twelfth.
//
// The systems are taken on the first frame; a missing own system is taken again each frame,
// and an empty or missing list is collected again, so systems added later are found.
//
// The engine's particle systems keep counts, not positions: each frame the buffer is sized to
// the system's maximum count and the live count is read into `numParticlesAlive`; the positions
// pulled are those of the buffer (PullToward), which a system holding positions would fill and
// take back.
class particleAttractorLinear_1 : public engine::Behaviour {
  public:
    engine::Ref<engine::ParticleSystem> ps;
    std::vector<engine::Ref<engine::ParticleSystem>> psList;
    // Particle positions of the system being pulled; kept between frames, as large as the
    // largest maximum count met.
    std::vector<engine::Vector3> m_Particles;
    engine::Ref<engine::GameObject> target;
    float speed = 5.0f;
    int numParticlesAlive = 0;
    bool AttractRecursive = false;

    // Moves each position to the unclamped interpolation toward `to` by `factor`.
    static void PullToward(std::span<engine::Vector3> positions, engine::Vector3 to, float factor);

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void Start() override;
    void Update() override;

  private:
    void CollectSystems();
    void Attract(engine::ParticleSystem& system, engine::Vector3 to, float factor);
};

}  // namespace spotdiff

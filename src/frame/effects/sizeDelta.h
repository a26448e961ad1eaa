#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace spotdiff {

// Keeps a glow the size of its own object: every frame `glow`'s size delta becomes this
// object's size delta (both are expected to share anchors, as the glow sits over its owner).
// Nothing happens while `glow` is unset or destroyed.
class sizeDelta : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> glow;

  protected:
    void Update() override;
};

}  // namespace spotdiff

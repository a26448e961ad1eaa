#pragma once

#include "engine/Behaviour.h"

namespace engine {

// The tap receiver of a window: while it is disabled, nothing below it takes hits. The nearest
// receiver above a graphic (its own object included) decides; a graphic with no receiver
// above it takes hits, so trees built in code need none.
//
// JSON: no keys of its own ("enabled" switches it).
class GraphicRaycaster : public Behaviour {
  public:
    // Whether the receiver nearest above `object` lets it take hits.
    static bool AllowsHits(const GameObject& object);

    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;
};

}  // namespace engine

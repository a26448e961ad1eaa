#pragma once

#include "levelgen/SceneItem.h"
#include "levelgen/SeededRandom.h"

namespace tools::levelgen {

// Under the sea: fish in the water, seaweed, coral, starfish and a chest on the sand, bubbles
// rising.
class ReefComposer {
  public:
    static Scene Compose(SeededRandom& random);
};

}  // namespace tools::levelgen

#pragma once

#include "levelgen/SceneItem.h"
#include "levelgen/SeededRandom.h"

namespace tools::levelgen {

// Outdoor scenes: a sky at some hour of the day over hills, with a sun or moon, clouds,
// trees, houses, bushes, flowers, rocks and a fence.
class LandscapeComposer {
  public:
    static Scene Compose(SeededRandom& random);
};

}  // namespace tools::levelgen

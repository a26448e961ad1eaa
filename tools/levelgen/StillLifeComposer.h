#pragma once

#include "levelgen/SceneItem.h"
#include "levelgen/SeededRandom.h"

namespace tools::levelgen {

// Still lifes: a table with vases, bottles, teapots, cups and fruit in two rows before a wall
// with pictures and a clock.
class StillLifeComposer {
  public:
    static Scene Compose(SeededRandom& random);
};

}  // namespace tools::levelgen

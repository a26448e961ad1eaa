#pragma once

#include "levelgen/SceneItem.h"
#include "levelgen/SeededRandom.h"

namespace tools::levelgen {

// A beach: sky with sun, clouds and birds, boats on the sea, umbrellas, a castle, palms and
// beach things on the sand.
class CoastComposer {
  public:
    static Scene Compose(SeededRandom& random);
};

}  // namespace tools::levelgen

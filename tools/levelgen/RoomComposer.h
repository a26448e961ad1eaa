#pragma once

#include "levelgen/SceneItem.h"
#include "levelgen/SeededRandom.h"

namespace tools::levelgen {

// Living rooms: a papered wall with a window, shelves, pictures and a clock over a wooden
// floor with a sofa, a lamp and a potted plant.
class RoomComposer {
  public:
    static Scene Compose(SeededRandom& random);
};

}  // namespace tools::levelgen

#pragma once

#include "levelgen/SceneCanvas.h"
#include "levelgen/SceneItem.h"

namespace tools::levelgen {

// Draws the room kinds (walls down to sofas). Returns false for a kind it does not know.
class RoomPainter {
  public:
    static bool Paint(SceneCanvas& canvas, const SceneItem& item);
};

}  // namespace tools::levelgen

#pragma once

#include "levelgen/SceneCanvas.h"
#include "levelgen/SceneItem.h"

namespace tools::levelgen {

// Draws the town-street kinds (the street down to the bench). Returns false for a kind it does
// not know.
class StreetPainter {
  public:
    static bool Paint(SceneCanvas& canvas, const SceneItem& item);
};

}  // namespace tools::levelgen

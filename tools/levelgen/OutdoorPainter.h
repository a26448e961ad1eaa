#pragma once

#include "levelgen/SceneCanvas.h"
#include "levelgen/SceneItem.h"

namespace tools::levelgen {

// Draws the landscape kinds (sky down to fences). Returns false for a kind it does not know.
class OutdoorPainter {
  public:
    static bool Paint(SceneCanvas& canvas, const SceneItem& item);
};

}  // namespace tools::levelgen

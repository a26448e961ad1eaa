#pragma once

#include "levelgen/SceneCanvas.h"
#include "levelgen/SceneItem.h"

namespace tools::levelgen {

// Draws the seaside kinds (the beach down to the bucket). Returns false for a kind it does not
// know.
class CoastPainter {
  public:
    static bool Paint(SceneCanvas& canvas, const SceneItem& item);
};

}  // namespace tools::levelgen

#pragma once

#include "levelgen/SceneCanvas.h"
#include "levelgen/SceneItem.h"

namespace tools::levelgen {

// Draws the table and what stands on it (fruit, bowls, vases, cups, bottles, candles,
// teapots). Returns false for a kind it does not know.
class TablePainter {
  public:
    static bool Paint(SceneCanvas& canvas, const SceneItem& item);
};

}  // namespace tools::levelgen

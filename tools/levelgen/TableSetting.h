#pragma once

#include "levelgen/SceneItem.h"
#include "levelgen/SeededRandom.h"

namespace tools::levelgen {

// Makes the small things that stand on tables and shelves (fruit, cups, candles, bowls) and
// the tall ones (vases, bottles, teapots), with colours from one palette so a scene's objects
// belong together. Holds a reference to the scene's random stream.
class TableSetting {
  public:
    explicit TableSetting(SeededRandom& random);

    // An item whose foot is at (x, y), `scale` times its natural size.
    SceneItem Small(double x, double y, double scale);
    SceneItem Tall(double x, double y, double scale);
    SceneItem Fruit(double x, double y, double scale);

  private:
    Colour Glaze();

    SeededRandom& random_;
    double baseHue_;
    int glazeCount_ = 0;
};

}  // namespace tools::levelgen

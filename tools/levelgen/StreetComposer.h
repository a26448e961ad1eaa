#pragma once

#include "levelgen/SceneItem.h"
#include "levelgen/SeededRandom.h"

namespace tools::levelgen {

// A town street: a row of house fronts, lamps, lights, trees and benches on the pavement, cars on
// the road, clouds and birds above.
class StreetComposer {
  public:
    static Scene Compose(SeededRandom& random);
};

}  // namespace tools::levelgen

#pragma once

#include <functional>
#include <vector>

#include "levelgen/SeededRandom.h"

#include "levelgen/SceneItem.h"

namespace tools::levelgen {

// Axis-aligned pixel box, right and bottom exclusive.
struct Box {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    bool Overlaps(const Box& other, double gap) const {
        return left < other.right + gap && other.left < right + gap && top < other.bottom + gap &&
               other.top < bottom + gap;
    }
};

// Keeps the changeable items of a scene from piling onto one another while it is composed,
// so that every one of them can later carry a difference of its own.
class Placement {
  public:
    // The area an item is expected to cover, including what it may grow (a chimney's smoke,
    // a vase's flowers, a sun's glow).
    static Box Footprint(const SceneItem& item);

    // True when the item's footprint keeps `gap` pixels from every taken one and lies inside
    // `bounds`.
    bool Fits(const SceneItem& item, double gap, const Box& bounds) const;
    void Take(const SceneItem& item) { taken_.push_back(Footprint(item)); }
    // Up to 40 items made by `make`; the first that fits `gap` from the others inside `bounds`
    // is taken and appended to `out`. False when none fitted.
    bool PlaceOne(SeededRandom& random, std::vector<SceneItem>& out,
                  const std::function<SceneItem(SeededRandom&)>& make, const Box& bounds,
                  double gap);

  private:
    std::vector<Box> taken_;
};

}  // namespace tools::levelgen

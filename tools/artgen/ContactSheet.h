#pragma once

#include <string>
#include <vector>

#include "engine/Picture.h"

namespace tools::artgen {

// A review picture: every generated picture on one grid, scaled to fit its cell, over a
// checkerboard so transparency shows, each labelled with its path. For people only; nothing in the
// game reads it.
class ContactSheet {
  public:
    struct Item {
        std::string label;
        engine::Picture picture;
    };

    static constexpr int kColumns = 8;
    static constexpr int kCell = 224;  // square picture area of a cell, in pixels
    static constexpr int kLabel = 22;  // label strip under it
    static constexpr int kGap = 12;

    static engine::Picture Render(const std::vector<Item>& items);
};

}  // namespace tools::artgen

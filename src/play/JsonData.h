#pragma once

#include <string>
#include <utility>

#include "engine/Math.h"

namespace spotdiff {

// A named point of the level-author test mode.
struct JsonData {
    JsonData() = default;
    JsonData(std::string name, float x, float y)
        : differenceName(std::move(name)), position{x, y} {}

    std::string differenceName;
    engine::Vector2 position;
};

}  // namespace spotdiff

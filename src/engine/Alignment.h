#pragma once

#include <array>

#include "engine/Math.h"
#include "engine/PropertyReader.h"

namespace engine {

// Where content sits inside a box: a row (upper, middle, lower) and a column (left, centre,
// right). Used by texts and layout groups.
enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

inline constexpr std::array<EnumName<Alignment>, 9> kAlignmentNames{{
    {"upperLeft", Alignment::UpperLeft},
    {"upperCenter", Alignment::UpperCenter},
    {"upperRight", Alignment::UpperRight},
    {"middleLeft", Alignment::MiddleLeft},
    {"middleCenter", Alignment::MiddleCenter},
    {"middleRight", Alignment::MiddleRight},
    {"lowerLeft", Alignment::LowerLeft},
    {"lowerCenter", Alignment::LowerCenter},
    {"lowerRight", Alignment::LowerRight},
}};

// x: 0 left, 0.5 centre, 1 right; y: 0 upper, 0.5 middle, 1 lower (measured from the top, as
// layouts stack downwards).
constexpr Vector2 AlignmentFraction(Alignment a) {
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

}  // namespace engine

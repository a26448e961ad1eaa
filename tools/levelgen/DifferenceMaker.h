#pragma once

#include <string>
#include <vector>

#include "levelgen/SceneItem.h"
#include "levelgen/SeededRandom.h"

namespace tools::levelgen {

// How hard one variant of a difference is to spot.
enum class Variant { Easy, Medium, Hard };

// The letter a variant carries in picture names: e, m or h.
char VariantLetter(Variant variant);

// One way to change an item: the changed copy and a few words for logs.
struct Change {
    SceneItem item;
    std::string what;
};

// Proposes the changes that make the variants of a difference, graded by what a player has to
// look for. Easy: the whole object taken away or in a bold new colour; medium: a part of it
// (a part added or taken away, recoloured or reshaped); hard: a small shape, a pattern or a
// count (a detail added or taken away, another pattern, one more or one fewer of a repeated
// part, a small shape, a clock hand turned). Every change touches only the given item, so the
// difference stays where the item is.
class DifferenceMaker {
  public:
    // Alternatives in the order they should be tried (shuffled by `random`); the caller draws
    // each and keeps the first that reads as the variant it wants.
    static std::vector<Change> Options(const SceneItem& item, Variant variant,
                                       SeededRandom& random);
};

}  // namespace tools::levelgen

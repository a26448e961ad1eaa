/*
 * Resolves a paragraph's embedding levels once with FriBidi, then orders single lines from them.
 * The constructor stores types, levels and base level; VisualOrder slices these per line, so a
 * line keeps the direction its whole paragraph gave it.
 */
#include "app/BidiParagraph.h"

#include <fribidi.h>

#include <numeric>

namespace desktop {

BidiParagraph::BidiParagraph(const std::u32string& text) {
    const auto length = static_cast<FriBidiStrIndex>(text.size());
    // Filled before any early return, so there is one level per character even when the analysis
    // fails.
    levels_.assign(text.size(), 0);
    if (length == 0)
        return;
    std::vector<FriBidiChar> chars(text.begin(), text.end());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    fribidi_get_bidi_types(chars.data(), length, types.data());
    fribidi_get_bracket_types(chars.data(), length, types.data(), brackets.data());
    // A neutral start lets the first strong character choose the direction; the call writes the
    // result back here.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    const FriBidiLevel max = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(),
                                                                 length, &direction, levels.data());
    // FriBidi returns the highest level plus one, so plain left-to-right text gives 1 and only
    // failure gives 0. The types stay empty then, which VisualOrder reads as logical order.
    if (max == 0)
        return;  // out of memory: everything stays left to right
    baseLevel_ = FRIBIDI_DIR_TO_LEVEL(direction);
    types_.assign(types.begin(), types.end());
    levels_.assign(levels.begin(), levels.end());
}

std::vector<std::size_t> BidiParagraph::VisualOrder(std::size_t begin, std::size_t end) const {
    std::vector<std::size_t> order(end - begin);
    std::iota(order.begin(), order.end(), begin);
    if (types_.empty() || end <= begin)
        return order;
    const auto length = static_cast<FriBidiStrIndex>(end - begin);
    std::vector<FriBidiCharType> types(types_.begin() + static_cast<std::ptrdiff_t>(begin),
                                       types_.begin() + static_cast<std::ptrdiff_t>(end));
    // A copy, because the reordering may reset levels of trailing whitespace in place.
    std::vector<FriBidiLevel> levels(levels_.begin() + static_cast<std::ptrdiff_t>(begin),
                                     levels_.begin() + static_cast<std::ptrdiff_t>(end));
    std::vector<FriBidiStrIndex> map(order.size());
    // FriBidi permutes this map in place, so it must start as the identity.
    std::iota(map.begin(), map.end(), 0);
    const FriBidiParType direction = RightToLeft() ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (fribidi_reorder_line(0, types.data(), length, 0, direction, levels.data(), nullptr,
                             map.data()) == 0)
        return order;
    // Map entries count from the line's start: for begin 5, end 8 and all levels 1, the map 2, 1,
    // 0 becomes 7, 6, 5.
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = begin + static_cast<std::size_t>(map[i]);
    return order;
}

}  // namespace desktop

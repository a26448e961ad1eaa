/*
 * Computes the pixel box each scene item may cover and uses it to scatter items without
 * collisions. Footprint turns an item into a box, Fits tests that box against the bounds and every
 * box already held in taken_, and PlaceOne keeps making candidates until one fits, then records it
 * with Take. Because taken_ grows over the life of a Placement, lists filled through the same
 * object also keep clear of each other.
 */
#include "levelgen/Placement.h"

namespace tools::levelgen {

Box Placement::Footprint(const SceneItem& item) {
    const double halfW = item.w / 2.0;
    switch (item.kind) {
        case ItemKind::Sun:
        case ItemKind::Moon:
            return {item.x - item.w * 0.9, item.y - item.w * 0.9, item.x + item.w * 0.9,
                    item.y + item.w * 0.9};
        // Kinds that stand on the ground keep y at their foot, so the box reaches far up and only
        // a few pixels down.
        case ItemKind::House:
            return {item.x - item.w * 0.62, item.y - item.h * 2.0, item.x + item.w * 0.62,
                    item.y + 4};
        case ItemKind::Vase:
            return {item.x - item.h * 0.55, item.y - item.h * 1.85, item.x + item.h * 0.55,
                    item.y + 4};
        case ItemKind::Window:
            return {item.x - halfW - 24, item.y - item.h / 2 - 18, item.x + halfW + 24,
                    item.y + item.h / 2 + 8};
        case ItemKind::Cup:
            return {item.x - halfW, item.y - item.h * 1.5, item.x + halfW, item.y + 3};
        case ItemKind::Candle:
            return {item.x - halfW, item.y - item.h * 1.1, item.x + halfW, item.y + 3};
        case ItemKind::Balloon:
            return {item.x - halfW - 2, item.y - item.h * 0.9, item.x + halfW + 2,
                    item.y + item.h * 0.75};
        case ItemKind::Umbrella:
            return {item.x - halfW - 3, item.y - item.h - 8, item.x + halfW + 3, item.y + 4};
        case ItemKind::Palm:
            return {item.x - item.w * 0.75, item.y - item.h, item.x + item.w * 0.75, item.y + 4};
        // The box is lopsided: it reaches 1.3 widths to the right but only half a width plus 3 to
        // the left.
        case ItemKind::Bucket:
            return {item.x - halfW - 3, item.y - item.h * 1.3, item.x + item.w * 1.3, item.y + 4};
        case ItemKind::Sandcastle:
            return {item.x - halfW - 3, item.y - item.h - 20, item.x + halfW + 3, item.y + 4};
        case ItemKind::Fish:
            return {item.x - halfW - 6, item.y - item.h * 0.8, item.x + halfW + 6,
                    item.y + item.h * 0.6};
        case ItemKind::StreetLamp:
            return {item.x - item.w * 1.2, item.y - item.h - 10, item.x + item.w * 1.2, item.y + 4};
        case ItemKind::Car:
            return {item.x - halfW - 3, item.y - item.h * 1.15, item.x + halfW + 3, item.y + 4};
        case ItemKind::Tree:
        case ItemKind::Pine:
            return {item.x - halfW - 4, item.y - item.h, item.x + halfW + 4, item.y + 4};
        default:
            break;
    }
    // A standing item of w 80 and h 56 at (100, 400) gets 57..143 by 341..404; any other is
    // centred on y and gets 369..431 vertically.
    if (SceneItemTraits::Of(item.kind).standing) {
        return {item.x - halfW - 3, item.y - item.h - 3, item.x + halfW + 3, item.y + 4};
    }
    return {item.x - halfW - 3, item.y - item.h / 2 - 3, item.x + halfW + 3,
            item.y + item.h / 2 + 3};
}

bool Placement::Fits(const SceneItem& item, double gap, const Box& bounds) const {
    const Box box = Footprint(item);
    // The gap applies only between items: a box may touch the bounds exactly.
    if (box.left < bounds.left || box.top < bounds.top || box.right > bounds.right ||
        box.bottom > bounds.bottom) {
        return false;
    }
    for (const Box& other : taken_) {
        if (box.Overlaps(other, gap)) {
            return false;
        }
    }
    return true;
}

bool Placement::PlaceOne(SeededRandom& random, std::vector<SceneItem>& out,
                         const std::function<SceneItem(SeededRandom&)>& make, const Box& bounds,
                         double gap) {
    // Rejected candidates still use up random numbers, so changing a size, gap or bound shifts
    // everything drawn afterwards for that seed.
    for (int attempt = 0; attempt < 40; ++attempt) {
        SceneItem item = make(random);
        if (Fits(item, gap, bounds)) {
            Take(item);
            out.push_back(item);
            return true;
        }
    }
    return false;
}

}  // namespace tools::levelgen

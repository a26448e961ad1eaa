#include "levelgen/Placement.h"

namespace tools::levelgen {

Box Placement::Footprint(const SceneItem& item) {
    const double halfW = item.w / 2.0;
    switch (item.kind) {
        case ItemKind::Sun:
        case ItemKind::Moon:
            return {item.x - item.w * 0.9, item.y - item.w * 0.9, item.x + item.w * 0.9,
                    item.y + item.w * 0.9};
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
        case ItemKind::Tree:
        case ItemKind::Pine:
            return {item.x - halfW - 4, item.y - item.h, item.x + halfW + 4, item.y + 4};
        default:
            break;
    }
    if (SceneItemTraits::Of(item.kind).standing) {
        return {item.x - halfW - 3, item.y - item.h - 3, item.x + halfW + 3, item.y + 4};
    }
    return {item.x - halfW - 3, item.y - item.h / 2 - 3, item.x + halfW + 3,
            item.y + item.h / 2 + 3};
}

bool Placement::Fits(const SceneItem& item, double gap, const Box& bounds) const {
    const Box box = Footprint(item);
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

}  // namespace tools::levelgen

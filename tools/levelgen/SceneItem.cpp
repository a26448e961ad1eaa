#include "levelgen/SceneItem.h"

#include <array>

namespace tools::levelgen {

namespace {

constexpr std::size_t kKindCount = static_cast<std::size_t>(ItemKind::Teapot) + 1;

std::array<KindTraits, kKindCount> MakeTraits() {
    std::array<KindTraits, kKindCount> t{};
    auto set = [&t](ItemKind kind, KindTraits traits) {
        t[static_cast<std::size_t>(kind)] = traits;
    };
    // Extras bits, per kind:
    // Sun 1 rays; Moon 1 craters; Balloon 1 stripes 2 flag; Tree 1 fruit 2 bird-house;
    // House 1 chimney 2 door 4 windows 8 smoke 16 flower box; Bush 1 berries; Fence 1..128
    // pickets; Window 1 curtains 2 bars 4 pot on the sill; Books 1..32 one bit per book;
    // Plant 1 flower; Lamp 1 light on 2 tassel; Clock 1 numerals; Sofa 1 left cushion
    // 2 right cushion; Apple/Pear 1 leaf; Orange 1 leaf; Bowl 1 rim band; Vase 1 flowers
    // 2 band; Cup 1 saucer 2 steam 4 spoon; Bottle 1 label 2 cork; Candle 1 flame;
    // Teapot 1 lid knob 2 band.
    set(ItemKind::Sky, {1, 0, false, false, false});
    set(ItemKind::Stars, {1, 0, false, false, false});
    set(ItemKind::Mountain, {1, 0, false, false, true});
    set(ItemKind::Hill, {1, 0, false, false, true});
    set(ItemKind::Lake, {1, 0, false, false, false});
    set(ItemKind::Sun, {2, 1, true, false, false});
    set(ItemKind::Moon, {2, 1, true, false, false});
    set(ItemKind::Cloud, {3, 0, true, false, false});
    set(ItemKind::Balloon, {2, 3, true, false, false});
    set(ItemKind::Bird, {2, 0, true, false, false});
    set(ItemKind::Tree, {3, 3, true, false, true});
    set(ItemKind::Pine, {2, 0, true, false, true});
    set(ItemKind::House, {2, 31, true, false, true});
    set(ItemKind::Bush, {2, 1, true, false, true});
    set(ItemKind::Flowers, {2, 0, true, false, true});
    set(ItemKind::Rock, {2, 0, true, false, true});
    set(ItemKind::Fence, {2, 255, false, false, true});
    set(ItemKind::Wall, {1, 0, false, false, false});
    set(ItemKind::Floor, {1, 0, false, false, false});
    set(ItemKind::Rug, {1, 0, false, false, false});
    set(ItemKind::Window, {2, 7, false, false, false});
    set(ItemKind::Frame, {3, 0, true, false, false});
    set(ItemKind::Shelf, {1, 0, false, false, false});
    set(ItemKind::Books, {2, 63, true, false, true});
    set(ItemKind::Plant, {2, 1, true, false, true});
    set(ItemKind::Lamp, {2, 3, true, false, true});
    set(ItemKind::Clock, {2, 1, true, true, false});
    set(ItemKind::Sofa, {1, 3, false, false, true});
    set(ItemKind::TableTop, {1, 0, false, false, false});
    set(ItemKind::Apple, {2, 1, true, false, true});
    set(ItemKind::Orange, {1, 1, true, false, true});
    set(ItemKind::Pear, {2, 1, true, false, true});
    set(ItemKind::Grapes, {2, 0, true, false, true});
    set(ItemKind::Bowl, {2, 1, true, false, true});
    set(ItemKind::Vase, {3, 3, true, false, true});
    set(ItemKind::Cup, {2, 7, true, false, true});
    set(ItemKind::Bottle, {2, 3, true, false, true});
    set(ItemKind::Candle, {2, 1, true, false, true});
    set(ItemKind::Teapot, {2, 3, true, false, true});
    return t;
}

}  // namespace

const KindTraits& SceneItemTraits::Of(ItemKind kind) {
    static const std::array<KindTraits, kKindCount> table = MakeTraits();
    return table[static_cast<std::size_t>(kind)];
}

void SceneItemTraits::Centre(const SceneItem& item, double& cx, double& cy) {
    cx = item.x;
    cy = Of(item.kind).standing ? item.y - item.h / 2.0 : item.y;
}

}  // namespace tools::levelgen

#include "levelgen/SceneItem.h"

#include <array>

namespace tools::levelgen {

namespace {

constexpr std::size_t kKindCount = static_cast<std::size_t>(ItemKind::Bench) + 1;

std::array<KindTraits, kKindCount> MakeTraits() {
    std::array<KindTraits, kKindCount> t{};
    auto set = [&t](ItemKind kind, KindTraits traits) {
        t[static_cast<std::size_t>(kind)] = traits;
    };
    // Fields: styles, extras, removable, turns, standing, details, smallStyles, minCount,
    // maxCount, patterns. Extras bits, per kind (details marked *):
    // Sun 1 rays; Moon 1 craters*; Balloon 1 stripes* 2 flag; Tree 1 fruit* 2 bird-house;
    // House 1 chimney 2 door 4 windows 8 smoke* 16 flower box*; Bush 1 berries*; Fence 1..128
    // pickets*; Window 1 curtains 2 bars* 4 pot on the sill; Books 1..32 one bit per book*;
    // Plant 1 flower*; Lamp 1 light on 2 tassel*; Clock 1 numerals*; Sofa 1 left cushion
    // 2 right cushion; Frame 1 cloud in the picture*; Apple/Pear/Orange 1 leaf 2 sticker*; Bowl 1
    // rim band*; Vase 1 flowers 2 band*; Cup 1 saucer 2 steam* 4 spoon*; Bottle 1 label 2 cork*;
    // Candle 1 flame*; Teapot 1 lid knob* 2 band*; Umbrella 1 top knob* 2 towel; Sailboat 1 flag*;
    // Sandcastle 1 flag*; Bucket 1 spade; Fish 1 fin*; Chest 1 open lid 2 lock*; Car 1 roof box 2
    // hub caps*; StreetLamp 1 light on 2 banner; TrafficLight 1 sign*; Bench 1 armrests*. Counts:
    // Flowers blooms, Cloud puffs (as its styles), Sandcastle towers, Palm coconuts, Seaweed
    // fronds, Coral branches, Bubbles, Starfish dots, Building window columns, Car windows,
    // TrafficLight lit lamp. Patterns: Umbrella panels, BeachBall middle band, Sailboat sail
    // stripe, Fish stripes, Bucket bands, Building awning stripes.
    set(ItemKind::Sky, {1, 0, false, false, false});
    set(ItemKind::Stars, {1, 0, false, false, false});
    set(ItemKind::Mountain, {1, 0, false, false, true});
    set(ItemKind::Hill, {1, 0, false, false, true});
    set(ItemKind::Lake, {1, 0, false, false, false});
    set(ItemKind::Sun, {2, 1, true, false, false, 0, true});
    set(ItemKind::Moon, {2, 1, true, false, false, 1});
    set(ItemKind::Cloud, {3, 0, true, false, false, 0, true});
    set(ItemKind::Balloon, {2, 3, true, false, false, 1});
    set(ItemKind::Bird, {2, 0, true, false, false, 0, true});
    set(ItemKind::Tree, {3, 3, true, false, true, 1});
    set(ItemKind::Pine, {2, 0, true, false, true, 0, true});
    set(ItemKind::House, {2, 31, true, false, true, 8 | 16});
    set(ItemKind::Bush, {2, 1, true, false, true, 1});
    set(ItemKind::Flowers, {2, 0, true, false, true, 0, false, 2, 4});
    set(ItemKind::Rock, {2, 0, true, false, true, 0, true});
    set(ItemKind::Fence, {2, 255, false, false, true, 255});
    set(ItemKind::Wall, {1, 0, false, false, false});
    set(ItemKind::Floor, {1, 0, false, false, false});
    set(ItemKind::Rug, {1, 0, false, false, false});
    set(ItemKind::Window, {2, 7, false, false, false, 2});
    set(ItemKind::Frame, {3, 1, true, false, false, 1});
    set(ItemKind::Shelf, {1, 0, false, false, false});
    set(ItemKind::Books, {2, 63, true, false, true, 63});
    set(ItemKind::Plant, {2, 1, true, false, true, 1});
    set(ItemKind::Lamp, {2, 3, true, false, true, 2});
    set(ItemKind::Clock, {2, 1, true, true, false, 1});
    set(ItemKind::Sofa, {1, 3, false, false, true});
    set(ItemKind::TableTop, {1, 0, false, false, false});
    set(ItemKind::Apple, {2, 3, true, false, true, 2});
    set(ItemKind::Orange, {1, 3, true, false, true, 2});
    set(ItemKind::Pear, {2, 3, true, false, true, 2});
    set(ItemKind::Grapes, {2, 0, true, false, true});
    set(ItemKind::Bowl, {2, 1, true, false, true, 1});
    set(ItemKind::Vase, {3, 3, true, false, true, 2});
    set(ItemKind::Cup, {2, 7, true, false, true, 2 | 4});
    set(ItemKind::Bottle, {2, 3, true, false, true, 2});
    set(ItemKind::Candle, {2, 1, true, false, true, 1});
    set(ItemKind::Teapot, {2, 3, true, false, true, 1 | 2});
    set(ItemKind::Beach, {1, 0, false, false, false});
    set(ItemKind::Umbrella, {2, 3, true, false, true, 1, false, 0, 0, 3});
    set(ItemKind::Sailboat, {2, 1, true, false, false, 1, false, 0, 0, 2});
    set(ItemKind::BeachBall, {1, 0, true, false, true, 0, false, 0, 0, 3});
    set(ItemKind::Sandcastle, {2, 1, true, false, true, 1, false, 1, 3});
    set(ItemKind::Palm, {2, 0, true, false, true, 0, false, 0, 3});
    set(ItemKind::Bucket, {1, 1, true, false, true, 0, false, 0, 0, 3});
    set(ItemKind::Seabed, {1, 0, false, false, false});
    set(ItemKind::Fish, {2, 1, true, false, false, 1, false, 0, 0, 3});
    set(ItemKind::Seaweed, {1, 0, true, false, true, 0, false, 2, 4});
    set(ItemKind::Coral, {2, 0, true, false, true, 0, false, 2, 4});
    set(ItemKind::Starfish, {1, 0, true, false, false, 0, false, 0, 3});
    set(ItemKind::Bubbles, {1, 0, true, false, false, 0, false, 3, 6});
    set(ItemKind::Chest, {1, 3, true, false, true, 2});
    set(ItemKind::Street, {1, 0, false, false, false});
    set(ItemKind::Building, {2, 0, false, false, true, 0, false, 2, 4, 3});
    set(ItemKind::Car, {2, 3, true, false, true, 2, false, 1, 3});
    set(ItemKind::StreetLamp, {1, 3, true, false, true});
    set(ItemKind::TrafficLight, {1, 1, true, false, true, 1, false, 0, 2});
    set(ItemKind::Bench, {2, 1, true, false, true, 1});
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

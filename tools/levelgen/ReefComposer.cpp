/*
 * Builds an underwater scene as a list of items, with every choice drawn from the given random
 * source. The seabed comes first and fixes the sand line; then things on the floor and things in
 * the water are tried in turn against one shared Placement. Floor items are sorted by depth before
 * both groups are appended after the seabed. Since the draws form one sequence, adding or
 * reordering one changes the whole rest of the scene for a given seed.
 */
#include "levelgen/ReefComposer.h"

#include <algorithm>

#include "levelgen/Placement.h"

namespace tools::levelgen {

Scene ReefComposer::Compose(SeededRandom& random) {
    Scene scene;
    // Everything below is laid out from this height: floor things stand at least 20 pixels under
    // it, and fish centres stay at least 40 above it.
    const double sandY = random.Range(345, 375);
    const double waterHue = random.Range(0.5, 0.58);
    SceneItem seabed{.kind = ItemKind::Seabed,
                     .y = sandY,
                     .main = ColourTools::FromHsl(waterHue, 0.6, 0.55),
                     .second = ColourTools::FromHsl(waterHue + 0.04, 0.65, 0.28),
                     .third = ColourTools::FromHsl(random.Range(0.1, 0.13), 0.45, 0.68),
                     .accent = Colour::Hex(0xffffff),
                     .seed = random.Next(),
                     .fixed = true};
    scene.items.push_back(seabed);

    auto bright = [](SeededRandom& r) {
        return ColourTools::FromHsl(r.Pick(std::vector<double>{0.0, 0.07, 0.13, 0.8, 0.9, 0.33}),
                                    0.8, 0.56);
    };
    // Shared by floor and water on purpose, so that a fish does not end up in front of a tall
    // frond or a chest.
    Placement placement;
    std::vector<SceneItem> floor;
    const Box floorBounds{6, 60, 634, 476};
    // Repeats set how many of a kind are tried. Order matters too: a kind late in the list meets a
    // fuller floor and is more likely to find no place, in which case it is left out.
    const std::vector<ItemKind> floorThings{ItemKind::Seaweed,  ItemKind::Coral,   ItemKind::Chest,
                                            ItemKind::Starfish, ItemKind::Seaweed, ItemKind::Coral,
                                            ItemKind::Starfish, ItemKind::Seaweed};
    for (ItemKind kind : floorThings) {
        placement.PlaceOne(
            random, floor,
            [&](SeededRandom& r) {
                // y is the foot for most of these kinds, but the starfish painter takes it as the
                // centre.
                const double foot = r.Range(sandY + 20, 466);
                SceneItem it{.kind = kind, .x = r.Range(30, 610), .y = foot};
                it.seed = r.Next();
                switch (kind) {
                    case ItemKind::Seaweed:
                        it.w = r.Range(44, 56);
                        it.h = r.Range(120, 170);
                        it.main = ColourTools::FromHsl(r.Range(0.25, 0.36), 0.55, 0.38);
                        it.second = ColourTools::FromHsl(r.Range(0.12, 0.17), 0.75, 0.6);
                        it.count = r.Int(2, 4);
                        break;
                    case ItemKind::Coral:
                        it.w = r.Range(80, 100);
                        it.h = r.Range(80, 100);
                        it.main = ColourTools::FromHsl(r.Pick(std::vector<double>{0.95, 0.03, 0.8}),
                                                       0.7, 0.62);
                        it.second = ColourTools::FromHsl(0.08, 0.15, 0.5);
                        it.style = r.Int(0, 1);
                        it.count = r.Int(2, 4);
                        break;
                    case ItemKind::Chest:
                        it.w = r.Range(76, 90);
                        it.h = it.w * 0.7;
                        it.main = ColourTools::FromHsl(0.07, 0.55, 0.36);
                        it.second = ColourTools::FromHsl(0.12, 0.75, 0.55);
                        it.accent = Colour::Hex(0xffd43b);
                        // Bit 1 opens the lid over the coins and bit 2 adds the lock; PaintChest
                        // reads both.
                        it.extras = (r.Chance(0.5) ? 1u : 0u) | (r.Chance(0.6) ? 2u : 0u);
                        break;
                    default:  // starfish, lying flat
                        it.w = r.Range(40, 50);
                        it.h = it.w;
                        it.main = bright(r);
                        it.second = ColourTools::FromHsl(r.Range(0.1, 0.15), 0.8, 0.82);
                        it.count = r.Int(1, 3);
                        break;
                }
                return it;
            },
            floorBounds, 12);
    }
    // Orders floor things from far to near by their lowest edge, so nearer ones come later in the
    // list. A starfish is centred on y, so half its height is added: one at y 400 with h 44 counts
    // as 422 and sorts before a coral standing at 430. Equal edges keep their placing order.
    std::stable_sort(floor.begin(), floor.end(), [](const SceneItem& a, const SceneItem& b) {
        const double ay = a.kind == ItemKind::Starfish ? a.y + a.h / 2 : a.y;
        const double by = b.kind == ItemKind::Starfish ? b.y + b.h / 2 : b.y;
        return ay < by;
    });

    std::vector<SceneItem> water;
    // The water area ends 10 pixels below the sand line, which leaves some slack for the lower
    // edge of a footprint.
    const Box waterBounds{8, 8, 632, sandY + 10};
    // An upper limit, not a promise: the result of PlaceOne is ignored, so a crowded scene simply
    // has fewer fish.
    const int fish = random.Int(5, 6);
    for (int i = 0; i < fish; ++i) {
        placement.PlaceOne(
            random, water,
            [&](SeededRandom& r) {
                SceneItem it{.kind = ItemKind::Fish,
                             .x = r.Range(50, 590),
                             .y = r.Range(50, sandY - 40),
                             .w = r.Range(62, 84)};
                it.h = it.w * 0.55;
                it.main = bright(r);
                it.second = bright(r);
                it.third = r.Chance(0.5) ? Colour::Hex(0xfdfbf3) : Colour::Hex(0x2a2440);
                it.style = r.Int(0, 1);
                it.extras = r.Chance(0.6) ? 1u : 0u;
                it.pattern = r.Int(0, 2);
                // PaintFish takes the swimming direction from the lowest bit of this seed.
                it.seed = r.Next();
                return it;
            },
            waterBounds, 14);
    }
    // Bubbles are tried last and need tall free columns, so they are the first to be missing when
    // the water is full.
    for (int i = 0; i < 2; ++i) {
        placement.PlaceOne(
            random, water,
            [&](SeededRandom& r) {
                SceneItem it{.kind = ItemKind::Bubbles,
                             .x = r.Range(40, 600),
                             .y = r.Range(80, sandY - 70),
                             .w = r.Range(34, 42),
                             .h = r.Range(110, 130)};
                it.main = Colour::Hex(0xeaf8ff);
                it.second = Colour::Hex(0xbfe8ff);
                it.count = r.Int(4, 5);
                return it;
            },
            waterBounds, 14);
    }
    // Water things follow floor things, so in a list painted in order they lie on top.
    scene.items.insert(scene.items.end(), floor.begin(), floor.end());
    scene.items.insert(scene.items.end(), water.begin(), water.end());
    return scene;
}

}  // namespace tools::levelgen

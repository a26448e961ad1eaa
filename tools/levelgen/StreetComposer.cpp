/*
 * Builds a street scene from back to front: the street backdrop, the row of houses, clouds and a
 * bird, then pavement things and cars together. Two random heights, pavement and kerb, govern the
 * layout, and the feet and bounds further down are measured from them. One Placement is shared by
 * the sky, pavement and road things, while the houses are left out of it and are spaced by a
 * running x instead. What an item's extras, count and pattern stand for here is settled by the
 * painters, so the values chosen must stay within what those can draw.
 */
#include "levelgen/StreetComposer.h"

#include <algorithm>

#include "levelgen/Placement.h"

namespace tools::levelgen {

Scene StreetComposer::Compose(SeededRandom& random) {
    Scene scene;
    // The pavement line falls between 300 and 320 and the kerb 60 to 72 below it, so a pavement at
    // 310 with a depth of 66 puts the kerb at 376.
    const double pavement = random.Range(300, 320);
    const double kerb = pavement + random.Range(60, 72);
    // For this kind h is not a height but the y of the kerb, which is where PaintStreet begins the
    // road.
    SceneItem street{.kind = ItemKind::Street,
                     .y = pavement,
                     .h = kerb,
                     .main = Colour::Hex(0x6fb2ea),
                     .second = Colour::Hex(0xd6eefb),
                     .third = ColourTools::FromHsl(random.Range(0.05, 0.1), 0.15, 0.72),
                     .accent = Colour::Hex(0x55575e),
                     .fixed = true};
    scene.items.push_back(street);

    // The house fronts stand side by side along the whole street; what stands on the pavement
    // may cover their feet, so they take no room from it.
    std::vector<SceneItem> houses;
    // x is the left edge of the next house. Starting up to 30 pixels outside the picture and going
    // on until x reaches 640 leaves no empty end; the first and last house may be cut by the
    // picture's edge. Each step is 136 to 176 pixels, which gives four or five houses.
    double x = random.Range(-30, 0);
    while (x < 640) {
        SceneItem it{.kind = ItemKind::Building, .w = random.Range(130, 160)};
        // The item's x is its middle: a left edge at -20 and a width of 140 give 50.
        it.x = x + it.w / 2;
        // The foot lies 2 pixels below the pavement line, so no sky shows under the house.
        it.y = pavement + 2;
        it.h = random.Range(150, 200);
        it.main = ColourTools::FromHsl(
            random.Pick(std::vector<double>{0.02, 0.08, 0.12, 0.55, 0.35, 0.95}),
            random.Range(0.3, 0.5), random.Range(0.62, 0.75));
        it.second = ColourTools::FromHsl(random.Range(0.0, 0.08), 0.45, 0.35);
        it.third = ColourTools::FromHsl(random.Range(0.05, 0.1), 0.5, 0.3);
        it.accent = ColourTools::FromHsl(random.Unit(), 0.7, 0.5);
        it.style = random.Int(0, 1);
        // PaintBuilding lays its windows on a grid of four columns, so 4 is the most that fits.
        it.count = random.Int(2, 4);
        it.pattern = random.Int(0, 2);
        it.seed = random.Next();
        houses.push_back(it);
        // Leaves a gap of 6 to 16 pixels between neighbours.
        x += it.w + random.Range(6, 16);
    }
    scene.items.insert(scene.items.end(), houses.begin(), houses.end());

    Placement placement;
    std::vector<SceneItem> skyItems;
    const Box skyBounds{10, 6, 630, 120};
    for (int i = 0; i < 2; ++i) {
        placement.PlaceOne(
            random, skyItems,
            [&](SeededRandom& r) {
                SceneItem cloud{.kind = ItemKind::Cloud,
                                .x = r.Range(70, 570),
                                .y = r.Range(40, 80),
                                .w = r.Range(85, 115),
                                .h = r.Range(34, 44)};
                cloud.main = Colour::Hex(0xffffff);
                cloud.second = Colour::Hex(0xc9def0);
                cloud.style = r.Int(0, 2);
                cloud.seed = r.Next();
                return cloud;
            },
            skyBounds, 14);
    }
    placement.PlaceOne(
        random, skyItems,
        [&](SeededRandom& r) {
            SceneItem bird{.kind = ItemKind::Bird,
                           .x = r.Range(40, 600),
                           .y = r.Range(30, 100),
                           .w = r.Range(28, 34),
                           .h = 14};
            bird.main = Colour::Hex(0x3a3440);
            bird.style = r.Int(0, 1);
            return bird;
        },
        skyBounds, 14);
    // Birds and clouds fly in front of the roofs.
    scene.items.insert(scene.items.end(), skyItems.begin(), skyItems.end());

    std::vector<SceneItem> front;
    const Box pavementBounds{6, 60, 634, kerb + 2};
    // Lamps, benches and trees are listed twice to get up to two of each. The list's order is the
    // order in which they are offered room.
    const std::vector<ItemKind> things{
        ItemKind::StreetLamp, ItemKind::Tree,  ItemKind::Bench, ItemKind::TrafficLight,
        ItemKind::StreetLamp, ItemKind::Bench, ItemKind::Tree};
    for (ItemKind kind : things) {
        placement.PlaceOne(
            random, front,
            [&](SeededRandom& r) {
                // Feet stay between 24 pixels below the pavement line and 6 above the kerb: 334 to
                // 370 for a pavement at 310 and a kerb at 376.
                SceneItem it{
                    .kind = kind, .x = r.Range(30, 610), .y = r.Range(pavement + 24, kerb - 6)};
                it.seed = r.Next();
                switch (kind) {
                    case ItemKind::StreetLamp:
                        it.w = 34;
                        it.h = r.Range(150, 175);
                        it.main = Colour::Hex(0x2f3440);
                        it.second = ColourTools::FromHsl(r.Unit(), 0.7, 0.5);
                        // Two separate chances: bit 1 lights the lamp and bit 2 hangs the banner,
                        // which is the only part drawn in the second colour.
                        it.extras = (r.Chance(0.5) ? 1u : 0u) | (r.Chance(0.5) ? 2u : 0u);
                        break;
                    case ItemKind::TrafficLight:
                        it.w = 30;
                        it.h = r.Range(120, 140);
                        it.main = Colour::Hex(0x3a3d44);
                        it.second = Colour::Hex(0x2f6fd0);
                        it.extras = r.Chance(0.5) ? 1u : 0u;
                        // Not a number of parts here: PaintTrafficLight takes it as the index of
                        // the lit lamp, so it must stay within 0 to 2.
                        it.count = r.Int(0, 2);
                        break;
                    case ItemKind::Bench:
                        it.w = r.Range(80, 96);
                        it.h = r.Range(40, 46);
                        it.main = ColourTools::FromHsl(r.Pick(std::vector<double>{0.07, 0.33, 0.6}),
                                                       0.5, 0.45);
                        it.third = Colour::Hex(0x33343a);
                        it.style = r.Int(0, 1);
                        it.extras = r.Chance(0.5) ? 1u : 0u;
                        break;
                    // Of the kinds listed in things only Tree gets here. A kind added to that list
                    // without its own case would be given a tree's size and colours.
                    default: {  // a street tree
                        it.w = r.Range(70, 84);
                        it.h = r.Range(140, 160);
                        it.main = ColourTools::FromHsl(r.Range(0.24, 0.32), 0.5, 0.42);
                        it.second = it.main.Darker(0.35);
                        it.third = Colour::Hex(0x7a5234);
                        it.accent =
                            ColourTools::FromHsl(r.Pick(std::vector<double>{0.0, 0.09}), 0.8, 0.52);
                        it.style = r.Int(0, 2);
                        it.extras = r.Chance(0.35) ? 1u : 0u;
                        break;
                    }
                }
                return it;
            },
            pavementBounds, 12);
    }
    // The box starts 20 pixels above the kerb because a car's wheels stand at least 50 below it
    // while the car is about 50 to 58 high, so its roof can rise past the kerb line.
    const Box roadBounds{4, kerb - 20, 636, 478};
    for (int i = 0; i < 3; ++i) {
        placement.PlaceOne(
            random, front,
            [&](SeededRandom& r) {
                SceneItem car{.kind = ItemKind::Car,
                              .x = r.Range(60, 580),
                              .y = r.Range(kerb + 50, 474),
                              .w = r.Range(104, 120)};
                car.h = car.w * 0.48;
                car.main = ColourTools::FromHsl(
                    r.Pick(std::vector<double>{0.0, 0.58, 0.13, 0.33, 0.75}), 0.65, 0.5);
                car.second = ColourTools::FromHsl(r.Unit(), 0.5, 0.35);
                car.style = r.Int(0, 1);
                // Bit 1 puts a load on the roof and bit 2 adds the pale discs in the wheels.
                car.extras = (r.Chance(0.4) ? 1u : 0u) | (r.Chance(0.6) ? 2u : 0u);
                car.count = r.Int(1, 3);
                car.seed = r.Next();
                return car;
            },
            roadBounds, 12);
    }
    // Pavement things and cars are sorted together by foot. Cars stand below the kerb and pavement
    // things above it, so a car is drawn over whatever it overlaps there.
    std::stable_sort(front.begin(), front.end(),
                     [](const SceneItem& a, const SceneItem& b) { return a.y < b.y; });
    scene.items.insert(scene.items.end(), front.begin(), front.end());
    return scene;
}

}  // namespace tools::levelgen

/*
 * Composes a beach scene as a list of items, from the far background to the near sand. Two heights
 * drawn first, the horizon and the shore, set the limits for what follows. Sky, sea and sand
 * objects are each gathered in a list of their own through Placement, then appended in that order,
 * with sea and sand sorted by depth. All choices come from one random stream, so adding, removing
 * or reordering a draw changes everything after it for the same seed.
 */
#include "levelgen/CoastComposer.h"

#include <algorithm>

#include "levelgen/Placement.h"

namespace tools::levelgen {

Scene CoastComposer::Compose(SeededRandom& random) {
    Scene scene;
    // The ranges keep at least 67 units between horizon and shore (195 against 262), which the
    // boats' range of heights below relies on.
    const double horizon = random.Range(170, 195);
    const double shore = random.Range(262, 285);
    const bool evening = random.Chance(0.3);
    SceneItem sky{.kind = ItemKind::Sky,
                  .x = random.Range(160, 480),
                  .y = horizon,
                  .main = evening ? Colour::Hex(0x4a4f9a) : Colour::Hex(0x3d8fe0),
                  .second = evening ? Colour::Hex(0xf7b58a) : Colour::Hex(0xbfe6fb),
                  .third = evening ? Colour::Hex(0xffcf8a) : Colour::Hex(0xfffbe6)};
    sky.fixed = true;
    scene.items.push_back(sky);
    const double seaHue = random.Range(0.5, 0.56);
    // Here h carries the shore's height in the picture, not the distance from the horizon.
    SceneItem beach{.kind = ItemKind::Beach,
                    .y = horizon,
                    .h = shore,
                    .main = ColourTools::FromHsl(seaHue, 0.6, 0.5),
                    .second = ColourTools::FromHsl(seaHue + 0.04, 0.65, 0.32),
                    .third = ColourTools::FromHsl(random.Range(0.1, 0.13), 0.6, 0.75),
                    .accent = Colour::Hex(0xffffff),
                    .seed = random.Next(),
                    .fixed = true};
    scene.items.push_back(beach);

    Placement placement;
    std::vector<SceneItem> skyItems;
    // Box takes edges, left, top, right and bottom, rather than a width and a height.
    const Box skyBounds{10, 8, 630, horizon - 6};
    placement.PlaceOne(
        random, skyItems,
        [&](SeededRandom& r) {
            SceneItem sun{.kind = ItemKind::Sun,
                          .x = r.Range(60, 580),
                          .y = r.Range(50, 90),
                          .w = r.Range(44, 56)};
            sun.h = sun.w;
            sun.main = Colour::Hex(0xffe36b);
            sun.second = Colour::Hex(0xffa630);
            // The same choice as the sky's third colour, so sun and sky agree by day and in the
            // evening.
            sun.third = evening ? Colour::Hex(0xffcf8a) : Colour::Hex(0xfffbe6);
            sun.style = r.Int(0, 1);
            sun.extras = r.Chance(0.6) ? 1u : 0u;
            return sun;
        },
        skyBounds, 14);
    // Clouds follow the sun into the same list, and this list is not sorted, so they also come
    // after it in the scene.
    for (int i = 0; i < 2; ++i) {
        placement.PlaceOne(
            random, skyItems,
            [&](SeededRandom& r) {
                SceneItem cloud{.kind = ItemKind::Cloud,
                                .x = r.Range(70, 570),
                                .y = r.Range(45, 120),
                                .w = r.Range(90, 125),
                                .h = r.Range(38, 50)};
                cloud.main = Colour::Hex(0xffffff);
                cloud.second = Colour::Hex(0xc9def0);
                cloud.style = r.Int(0, 2);
                cloud.seed = r.Next();
                return cloud;
            },
            skyBounds, 14);
    }
    for (int i = 0; i < 2; ++i) {
        placement.PlaceOne(
            random, skyItems,
            [&](SeededRandom& r) {
                SceneItem bird{.kind = ItemKind::Bird,
                               .x = r.Range(40, 600),
                               .y = r.Range(35, 140),
                               .w = r.Range(30, 38),
                               .h = 14};
                bird.main = Colour::Hex(0x3a3440);
                bird.style = r.Int(0, 1);
                return bird;
            },
            skyBounds, 14);
    }
    scene.items.insert(scene.items.end(), skyItems.begin(), skyItems.end());

    std::vector<SceneItem> sea;
    // The box starts 60 above the horizon so that sails can rise over it, although a boat's own y
    // lies at least 8 below. In the tightest case, horizon 195 and shore 262, y still has 203 to
    // 222 to vary in.
    const Box seaBounds{10, horizon - 60, 630, shore - 4};
    for (int i = 0; i < 2; ++i) {
        placement.PlaceOne(
            random, sea,
            [&](SeededRandom& r) {
                SceneItem boat{.kind = ItemKind::Sailboat,
                               .x = r.Range(50, 590),
                               .y = r.Range(horizon + 8, shore - 40),
                               .w = r.Range(52, 66),
                               .h = r.Range(62, 74)};
                boat.main =
                    ColourTools::FromHsl(r.Pick(std::vector<double>{0.0, 0.6, 0.08}), 0.6, 0.42);
                boat.second = ColourTools::FromHsl(r.Range(0.1, 0.15), 0.3, 0.94);
                boat.accent = ColourTools::FromHsl(r.Unit(), 0.8, 0.55);
                boat.style = r.Int(0, 1);
                boat.extras = r.Chance(0.6) ? 1u : 0u;
                boat.pattern = r.Int(0, 1);
                return boat;
            },
            seaBounds, 12);
    }
    // Smaller y is farther away and goes first. A stable sort keeps boats of equal y in placement
    // order, so one seed gives one result.
    std::stable_sort(sea.begin(), sea.end(),
                     [](const SceneItem& a, const SceneItem& b) { return a.y < b.y; });
    scene.items.insert(scene.items.end(), sea.begin(), sea.end());

    std::vector<SceneItem> sand;
    // The top edge lies 150 above the shore to make room for tall things such as palms, which
    // stand on the sand but rise past the water's edge.
    const Box sandBounds{6, shore - 150, 634, 476};
    // Each call picks again from six hues, so an item's main and accent colours can turn out the
    // same.
    auto bright = [](SeededRandom& r) {
        return ColourTools::FromHsl(r.Pick(std::vector<double>{0.0, 0.08, 0.15, 0.55, 0.75, 0.9}),
                                    0.75, 0.55);
    };
    // A kind listed twice is requested twice. The order matters, as it fixes both the placement
    // sequence and which random draws each item receives.
    const std::vector<ItemKind> things{
        ItemKind::Palm,      ItemKind::Umbrella, ItemKind::Sandcastle, ItemKind::Umbrella,
        ItemKind::BeachBall, ItemKind::Bucket,   ItemKind::Starfish,   ItemKind::Palm,
        ItemKind::BeachBall, ItemKind::Bucket,   ItemKind::Starfish};
    for (ItemKind kind : things) {
        placement.PlaceOne(
            random, sand,
            [&](SeededRandom& r) {
                const double foot = r.Range(shore + 40, 468);
                // Scale for depth, growing with foot. With the shore at 270, a foot of 310 gives
                // 0.7 + 0.3 * 40 / 200 = 0.76, so an umbrella is 76 wide; a foot of 468 gives
                // nearly 1.
                const double k = 0.7 + 0.3 * (foot - shore) / (470 - shore);
                SceneItem it{.kind = kind, .x = r.Range(30, 610), .y = foot};
                // Drawn before the switch, so every kind has a seed and uses the same first draws.
                it.seed = r.Next();
                switch (kind) {
                    case ItemKind::Palm:
                        it.w = 96 * k;
                        it.h = 170 * k;
                        it.y = r.Range(shore + 60, shore + 110);
                        it.main = ColourTools::FromHsl(r.Range(0.25, 0.33), 0.55, 0.4);
                        it.second = Colour::Hex(0x6b4a2a);
                        it.third = Colour::Hex(0xa0774a);
                        it.style = r.Int(0, 1);
                        it.count = r.Int(1, 3);
                        break;
                    case ItemKind::Umbrella:
                        it.w = 100 * k;
                        it.h = 110 * k;
                        it.main = bright(r);
                        it.second = Colour::Hex(0xfdfbf3);
                        it.accent = bright(r);
                        it.style = r.Int(0, 1);
                        // Two independent flags in one value: 0 for neither, 1 or 2 for one of
                        // them, 3 for both.
                        it.extras = (r.Chance(0.5) ? 1u : 0u) | (r.Chance(0.5) ? 2u : 0u);
                        it.pattern = r.Int(0, 2);
                        break;
                    case ItemKind::Sandcastle:
                        it.w = 96 * k;
                        it.h = 70 * k;
                        it.main = ColourTools::FromHsl(0.11, 0.5, 0.62);
                        it.second = Colour::Hex(0x6a4a32);
                        it.accent = bright(r);
                        it.style = r.Int(0, 1);
                        it.extras = r.Chance(0.6) ? 1u : 0u;
                        it.count = r.Int(2, 3);
                        break;
                    case ItemKind::BeachBall:
                        it.w = 40 * k;
                        it.h = it.w;
                        it.main = bright(r);
                        it.second = bright(r);
                        it.pattern = r.Int(0, 2);
                        break;
                    case ItemKind::Bucket:
                        it.w = 36 * k;
                        it.h = 34 * k;
                        it.main = bright(r);
                        it.second = Colour::Hex(0xfdfbf3);
                        it.accent = bright(r);
                        it.extras = r.Chance(0.5) ? 1u : 0u;
                        it.pattern = r.Int(0, 2);
                        break;
                    // Only starfish get here with the present list; a new kind added to it without
                    // its own case would take these sizes and colours.
                    default:  // starfish, lying flat
                        it.w = 40 * k;
                        it.h = it.w;
                        it.main = ColourTools::FromHsl(r.Range(0.0, 0.08), 0.75, 0.58);
                        it.second = ColourTools::FromHsl(r.Range(0.1, 0.15), 0.8, 0.8);
                        it.count = r.Int(1, 3);
                        break;
                }
                return it;
            },
            sandBounds, 12);
    }
    // Far to near; a lying starfish's y is its centre, so compare by the bottom.
    std::stable_sort(sand.begin(), sand.end(), [](const SceneItem& a, const SceneItem& b) {
        // A starfish at y = 400 with a height of 34 counts as 417, so it comes after an item
        // standing at 410 and before one at 420.
        const double ay = a.kind == ItemKind::Starfish ? a.y + a.h / 2 : a.y;
        const double by = b.kind == ItemKind::Starfish ? b.y + b.h / 2 : b.y;
        return ay < by;
    });
    // Sand goes in last, behind sky and sea in the list, as the nearest layer.
    scene.items.insert(scene.items.end(), sand.begin(), sand.end());
    return scene;
}

}  // namespace tools::levelgen

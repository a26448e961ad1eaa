/*
 * Builds one outdoor scene from a single random source and lists its items in painting order: sky,
 * mountains, sky things, hills, lake, ground things. One daylight pick sets colours and a night
 * flag that the later steps read, and a horizon drawn once anchors the backdrop and the ground.
 * Movable things go through PlaceOne, which asks a shared Placement for room, while the backdrop
 * is pushed directly and marked fixed. Adding, dropping or reordering a draw shifts the draws
 * after it, so the same seed then gives another scene.
 */
#include "levelgen/LandscapeComposer.h"

#include <algorithm>
#include <functional>

#include "levelgen/Placement.h"

namespace tools::levelgen {

namespace {

// Picked once per scene and read by the later steps, so that sky, water, clouds and grass agree on
// the hour.
struct Daylight {
    Colour skyTop;
    Colour skyLow;
    Colour glow;
    double lightness;  // applied to the ground colours
    // Chooses moon over sun, adds the stars and switches the mountain, cloud and bird colours,
    // which do not use lightness.
    bool night;
};

Daylight PickDaylight(SeededRandom& random) {
    // Both ends count, so 0 to 2 pick the special hours while 3, 4 and 5 fall to the default: the
    // clear blue day comes up about half the time.
    switch (random.Int(0, 5)) {
        case 0:
            return {Colour::Hex(0x3a3168), Colour::Hex(0xf39a6b), Colour::Hex(0xffc26b), -0.06,
                    false};
        case 1:
            return {Colour::Hex(0x86aee0), Colour::Hex(0xfcd9c8), Colour::Hex(0xffe0ec), 0.02,
                    false};
        case 2:
            return {Colour::Hex(0x0d1433), Colour::Hex(0x34406e), Colour::Hex(0x8090c0), -0.16,
                    true};
        default:
            return {Colour::Hex(0x4f8fdc), Colour::Hex(0xc6e4f7), Colour::Hex(0xfffbe0), 0.0,
                    false};
    }
}

// Tries a few spots for an item made by `make`; keeps the first that fits.
bool PlaceOne(SeededRandom& random, Placement& placement, std::vector<SceneItem>& out,
              const std::function<SceneItem(SeededRandom&)>& make, const Box& bounds) {
    // Each attempt makes a whole new item, so place, size and look are drawn again and misses use
    // up draws. After 40 misses nothing is added; the callers here ignore the result, so a crowded
    // scene ends up with fewer things.
    for (int attempt = 0; attempt < 40; ++attempt) {
        SceneItem item = make(random);
        if (placement.Fits(item, 14, bounds)) {
            // Entered before the next item is made, so later calls with the same placement have to
            // find room beside it.
            placement.Take(item);
            out.push_back(item);
            return true;
        }
    }
    return false;
}

}  // namespace

Scene LandscapeComposer::Compose(SeededRandom& random) {
    Scene scene;
    const Daylight light = PickDaylight(random);
    const double horizon = random.Range(225, 260);
    const double grassHue = random.Range(0.22, 0.33);
    // Each call draws its own small hue shift, so two grass colours in a scene differ slightly and
    // the order of the calls matters. At night a lightness of 0.55 becomes 0.55 - 0.16 = 0.39; the
    // clamp keeps the result off pure black and white.
    auto grass = [&](double s, double l) {
        return ColourTools::FromHsl(grassHue + random.Range(-0.02, 0.02), s,
                                    std::clamp(l + light.lightness, 0.05, 0.9));
    };

    SceneItem sky{.kind = ItemKind::Sky,
                  .x = random.Range(160, 480),
                  .y = horizon,
                  .main = light.skyTop,
                  .second = light.skyLow,
                  .third = light.glow};
    // LevelGenerator passes over fixed items when it picks what to change, so the backdrop never
    // carries a difference.
    sky.fixed = true;
    scene.items.push_back(sky);
    // Pushed right after the sky, so that mountains and clouds cover the stars.
    if (light.night) {
        scene.items.push_back(SceneItem{.kind = ItemKind::Stars,
                                        .y = horizon - 40,
                                        .main = Colour::Hex(0xfff8e0),
                                        .seed = random.Next(),
                                        .fixed = true});
    }
    // Mountains are not entered in the placement, so the sun, clouds and birds may overlap them;
    // those come later in the list and are painted on top.
    if (random.Chance(0.5)) {
        const Colour rock = light.night ? Colour::Hex(0x3c4466) : Colour::Hex(0x8a8fb0);
        for (int i = 0; i < 2; ++i) {
            scene.items.push_back(SceneItem{.kind = ItemKind::Mountain,
                                            .x = random.Range(60, 580),
                                            .y = horizon + 20,
                                            .w = random.Range(260, 380),
                                            .h = random.Range(110, 150),
                                            .main = rock.Lighter(0.1),
                                            .second = rock.Darker(0.15),
                                            .third = Colour::Hex(0xf4f6fb),
                                            .seed = random.Next(),
                                            .fixed = true});
        }
    }

    // Sky things come first so that they sit behind the hills.
    Placement placement;
    std::vector<SceneItem> skyItems;
    // Ends 20 above the horizon, while the ground box starts 150 above it. As the two overlap, one
    // Placement serves both, so a tall tree must also find room beside a low cloud.
    const Box skyBounds{10, 8, 630, horizon - 20};
    PlaceOne(
        random, placement, skyItems,
        [&](SeededRandom& r) {
            const bool moon = light.night;
            SceneItem body{.kind = moon ? ItemKind::Moon : ItemKind::Sun,
                           .x = r.Range(70, 570),
                           .y = r.Range(60, 110),
                           .w = r.Range(48, 64)};
            // Copied from the width and not drawn, to keep the disc round.
            body.h = body.w;
            body.main = moon ? Colour::Hex(0xf5f1dc) : Colour::Hex(0xffe36b);
            body.second = moon ? Colour::Hex(0xd8d2b8) : Colour::Hex(0xffa630);
            body.third = moon ? Colour::Hex(0xc8d4ff) : light.glow;
            body.style = r.Int(0, 1);
            // The moon has the bit set without a draw; the sun draws for it, so a day scene uses
            // one draw more here than a night scene.
            body.extras = moon ? 1u : (r.Chance(0.5) ? 1u : 0u);
            return body;
        },
        skyBounds);
    // This counts tries, not results: a cloud that finds no room in its 40 attempts is left out.
    const int clouds = random.Int(2, 3);
    for (int i = 0; i < clouds; ++i) {
        PlaceOne(
            random, placement, skyItems,
            [&](SeededRandom& r) {
                SceneItem cloud{.kind = ItemKind::Cloud,
                                .x = r.Range(70, 570),
                                .y = r.Range(50, 150),
                                .w = r.Range(95, 135),
                                .h = r.Range(40, 54)};
                cloud.main = light.night ? Colour::Hex(0x7a84a8) : Colour::Hex(0xffffff);
                // By day this is mixed from the two sky colours, so clouds pick up the tint of a
                // pink or orange sky.
                cloud.second =
                    light.night ? Colour::Hex(0x4c5680) : light.skyLow.Mix(light.skyTop, 0.35);
                cloud.style = r.Int(0, 2);
                cloud.seed = r.Next();
                return cloud;
            },
            skyBounds);
    }
    if (random.Chance(0.6)) {
        PlaceOne(
            random, placement, skyItems,
            [&](SeededRandom& r) {
                SceneItem balloon{.kind = ItemKind::Balloon,
                                  .x = r.Range(60, 580),
                                  .y = r.Range(80, 150),
                                  .w = r.Range(40, 50),
                                  .h = 86};
                // Both hues are drawn freely, so they may come out alike; the lightness of 0.55
                // against 0.85 still keeps the two colours apart.
                balloon.main = ColourTools::FromHsl(r.Unit(), 0.75, 0.55);
                balloon.second = ColourTools::FromHsl(r.Unit(), 0.7, 0.85);
                balloon.third = Colour::Hex(0xa87a48);
                balloon.style = r.Int(0, 1);
                balloon.extras = 1u;
                return balloon;
            },
            skyBounds);
    }
    // The smallest of the sky things are tried last, once the larger ones have taken their room.
    for (int i = 0; i < 2; ++i) {
        PlaceOne(
            random, placement, skyItems,
            [&](SeededRandom& r) {
                SceneItem bird{.kind = ItemKind::Bird,
                               .x = r.Range(40, 600),
                               .y = r.Range(40, 170),
                               .w = r.Range(30, 38),
                               .h = 14};
                bird.main = light.night ? Colour::Hex(0x1a1a2a) : Colour::Hex(0x3a3440);
                bird.style = r.Int(0, 1);
                return bird;
            },
            skyBounds);
    }
    scene.items.insert(scene.items.end(), skyItems.begin(), skyItems.end());

    // The far hill comes first, so the near one, 55 lower, is painted over it. Less saturation
    // (0.35 against 0.5) and more lightness (0.55 against 0.5) make the far one look hazier.
    // Braced initialisers run left to right, so main draws before second, and second before seed.
    scene.items.push_back(SceneItem{.kind = ItemKind::Hill,
                                    .y = horizon + 20,
                                    .h = 60,
                                    .main = grass(0.35, 0.55),
                                    .second = grass(0.4, 0.38),
                                    .seed = random.Next(),
                                    .fixed = true});
    scene.items.push_back(SceneItem{.kind = ItemKind::Hill,
                                    .y = horizon + 75,
                                    .h = 40,
                                    .main = grass(0.5, 0.5),
                                    .second = grass(0.55, 0.32),
                                    .seed = random.Next(),
                                    .fixed = true});
    if (random.Chance(0.45)) {
        // Water mirrors the sky but stays blue, even under a pink evening sky.
        const Colour water = Colour::Hex(0x4f8fcf).Mix(light.skyTop, 0.35);
        scene.items.push_back(SceneItem{.kind = ItemKind::Lake,
                                        .x = random.Range(180, 460),
                                        .y = horizon + 130,
                                        .w = random.Range(170, 230),
                                        .h = 46,
                                        .main = water.Lighter(0.15),
                                        .second = water.Darker(0.1),
                                        .third = Colour::Hex(0xffffff),
                                        .seed = random.Next(),
                                        .fixed = true});
        // Relies on the lake being the item pushed last. Its area is taken so that houses, trees
        // and small things keep off the water.
        placement.Take(scene.items.back());
    }

    // Ground things, placed anywhere below the hills and then drawn far to near.
    std::vector<SceneItem> ground;
    // Reaches above the horizon because y is the foot of a ground item, and houses and trees stand
    // up from it.
    const Box groundBounds{6, horizon - 150, 634, 476};
    // Size factor by distance: 0.55 for a foot on the horizon, 1 for a foot at 470. With the
    // horizon at 240, a foot at 355 gives 0.55 + 0.45 * 115 / 230 = 0.775. The horizon is at most
    // 260, so the divisor is never below 210.
    auto depth = [&](double footY) { return 0.55 + 0.45 * (footY - horizon) / (470 - horizon); };
    const int houses = random.Int(1, 2);
    // Houses claim their room before trees, and trees before the small things, so the large items
    // are not crowded out by bushes.
    for (int i = 0; i < houses; ++i) {
        PlaceOne(
            random, placement, ground,
            [&](SeededRandom& r) {
                const double foot = r.Range(horizon + 85, 420);
                const double k = depth(foot);
                SceneItem house{.kind = ItemKind::House,
                                .x = r.Range(60, 580),
                                .y = foot,
                                .w = 86 * k,
                                .h = 62 * k};
                house.main = ColourTools::FromHsl(
                    r.Pick(std::vector<double>{0.0, 0.03, 0.58, 0.08}), 0.55, 0.45);
                house.second = ColourTools::FromHsl(r.Range(0.08, 0.15), r.Range(0.2, 0.5),
                                                    r.Range(0.78, 0.9));
                house.third = Colour::Hex(0x8a5a3c);
                house.accent = Colour::Hex(0xe8506a);
                house.style = r.Int(0, 1);
                // Bits 2 and 4 are set for each house and bit 1 in about six of ten, so the value
                // is 6 or 7.
                house.extras = 2u | 4u | (r.Chance(0.6) ? 1u : 0u);
                return house;
            },
            groundBounds);
    }
    const int trees = random.Int(3, 5);
    for (int i = 0; i < trees; ++i) {
        PlaceOne(
            random, placement, ground,
            [&](SeededRandom& r) {
                const double foot = r.Range(horizon + 70, 470);
                const double k = depth(foot);
                const bool pine = r.Chance(0.35);
                SceneItem tree{.kind = pine ? ItemKind::Pine : ItemKind::Tree,
                               .x = r.Range(30, 610),
                               .y = foot,
                               .w = (pine ? 62 : 76) * k,
                               .h = 132 * k};
                // The hue strays from the scene's grass hue by -0.05 to 0.03, so foliage and
                // meadow match. At night the lightness falls from 0.42 to 0.26.
                tree.main =
                    ColourTools::FromHsl(grassHue + r.Range(-0.05, 0.03), r.Range(0.45, 0.65),
                                         std::clamp(0.42 + light.lightness, 0.1, 0.8));
                tree.second = tree.main.Darker(0.35);
                tree.third = Colour::Hex(0x7a5234);
                tree.accent =
                    ColourTools::FromHsl(r.Pick(std::vector<double>{0.0, 0.09, 0.13}), 0.8, 0.52);
                tree.style = pine ? r.Int(0, 1) : r.Int(0, 2);
                // For a pine && stops before the draw, so its extras stay 0 and the seed takes the
                // draw that a leafy tree spends here.
                tree.extras = (!pine && r.Chance(0.35)) ? 1u : 0u;
                tree.seed = r.Next();
                return tree;
            },
            groundBounds);
    }
    // Bush, Flowers and Rock have their own branches, and whatever else is passed gets the fence's
    // size and look. A new kind in the list below therefore needs a branch here.
    auto smallThing = [&](ItemKind kind, SeededRandom& r) {
        const double foot = r.Range(horizon + 90, 468);
        const double k = depth(foot);
        SceneItem thing{.kind = kind, .x = r.Range(30, 610), .y = foot};
        thing.seed = r.Next();
        if (kind == ItemKind::Bush) {
            thing.w = 70 * k;
            thing.h = 38 * k;
            // grass draws from the outer random, not from r. PlaceOne hands that same generator on
            // as r, so both advance one sequence.
            thing.main = grass(0.5, 0.4);
            thing.accent =
                ColourTools::FromHsl(r.Pick(std::vector<double>{0.95, 0.0, 0.8}), 0.7, 0.6);
            thing.style = r.Int(0, 1);
            thing.extras = r.Chance(0.4) ? 1u : 0u;
        } else if (kind == ItemKind::Flowers) {
            thing.w = 56 * k;
            thing.h = 40 * k;
            thing.main = ColourTools::FromHsl(r.Unit(), 0.75, 0.62);
            thing.second = Colour::Hex(0x3f7a34);
            thing.third = Colour::Hex(0xffd43b);
            thing.style = r.Int(0, 1);
            thing.count = r.Int(3, 4);
        } else if (kind == ItemKind::Rock) {
            thing.w = 48 * k;
            thing.h = 30 * k;
            thing.main = ColourTools::FromHsl(r.Range(0.55, 0.65), 0.08, 0.55 + light.lightness);
            thing.style = r.Int(0, 1);
        } else {
            thing.w = 120 * k;
            thing.h = 44 * k;
            // Replaces the x drawn above with one from a narrower range, since a width of up to
            // 120 needs more distance from the picture's sides. The first draw is used up all the
            // same.
            thing.x = r.Range(80, 560);
            thing.main = r.Chance(0.5) ? Colour::Hex(0xf2efe6) : Colour::Hex(0xb98a5a);
            thing.style = r.Int(0, 1);
            thing.extras = 0xFFu;
        }
        return thing;
    };
    // One try per entry, in this order, so at most three flower beds, two bushes, two rocks and
    // one fence. Later entries meet a fuller ground and miss more easily.
    const std::vector<ItemKind> extras{ItemKind::Bush,    ItemKind::Flowers, ItemKind::Rock,
                                       ItemKind::Bush,    ItemKind::Flowers, ItemKind::Fence,
                                       ItemKind::Flowers, ItemKind::Rock};
    for (ItemKind kind : extras) {
        PlaceOne(
            random, placement, ground, [&](SeededRandom& r) { return smallThing(kind, r); },
            groundBounds);
    }
    // A smaller y is a foot higher up the picture and so further away: a foot at 310 is painted
    // before one at 450. The stable sort leaves equal feet in placement order, so ties do not
    // depend on the library's sorting method.
    std::stable_sort(ground.begin(), ground.end(),
                     [](const SceneItem& a, const SceneItem& b) { return a.y < b.y; });
    scene.items.insert(scene.items.end(), ground.begin(), ground.end());
    return scene;
}

}  // namespace tools::levelgen

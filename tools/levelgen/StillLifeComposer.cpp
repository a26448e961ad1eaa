/*
 * Builds a still life by claiming room in one order and drawing in another. Tall objects and then
 * the small front ones take their places first, and the wall things have to fit around them, all
 * through one shared Placement. The item list is then put together from back to front: wall, wall
 * things, table, back row, front row. All choices come from the one random stream, so adding or
 * removing a draw changes everything chosen after it.
 */
#include "levelgen/StillLifeComposer.h"

#include <algorithm>

#include "levelgen/Placement.h"
#include "levelgen/TableSetting.h"

namespace tools::levelgen {

Scene StillLifeComposer::Compose(SeededRandom& random) {
    Scene scene;
    const double tableY = random.Range(285, 310);
    const double wallHue = random.Unit();
    // The wall's y lies 10 pixels below the table's, and the table is drawn later, over that
    // overlap.
    SceneItem wall{.kind = ItemKind::Wall, .y = tableY + 10};
    wall.main = ColourTools::FromHsl(wallHue, random.Range(0.2, 0.4), random.Range(0.7, 0.82));
    wall.second = ColourTools::Shade(wall.main, -0.15);
    wall.third = ColourTools::FromHsl(wallHue, 0.2, 0.9);
    wall.accent = wall.second;
    wall.style = random.Chance(0.35) ? 0 : 1;
    wall.fixed = true;
    scene.items.push_back(wall);

    Placement placement;
    TableSetting setting(random);
    std::vector<SceneItem> back;
    std::vector<SceneItem> front;
    const Box tableBounds{8, 8, 632, 476};
    // Makes a fresh candidate up to 40 times and keeps the first that fits. If none does, the row
    // simply stays one item shorter, so callers cannot count on a fixed number.
    auto place = [&](std::vector<SceneItem>& row, auto make) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            SceneItem item = make();
            if (placement.Fits(item, 12, tableBounds)) {
                placement.Take(item);
                row.push_back(item);
                return;
            }
        }
    };
    const int tall = random.Int(3, 4);
    // With tableY at 300 the back row asks for feet between 330 and 352 and the front row for 392
    // to 418, which leaves a clear step in depth between the rows.
    for (int i = 0; i < tall; ++i) {
        place(back, [&] {
            return setting.Tall(random.Range(50, 590), tableY + random.Range(30, 52),
                                random.Range(0.95, 1.15));
        });
    }
    for (int i = 0; i < 6; ++i) {
        place(front, [&] {
            const double foot = tableY + random.Range(92, 118);
            return random.Chance(0.55)
                       ? setting.Fruit(random.Range(40, 600), foot, random.Range(1.0, 1.2))
                       : setting.Small(random.Range(40, 600), foot, random.Range(1.0, 1.2));
        });
    }

    // Wall things go where the tall objects leave room.
    std::vector<SceneItem> onWall;
    // The lower limit keeps wall things 6 pixels above the table's y.
    const Box wallBounds{8, 8, 632, tableY - 6};
    for (int i = 0; i < 3; ++i) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            SceneItem item;
            // Only the middle round can give a clock, so there is at most one. The chance is drawn
            // again on each attempt, so a clock that found no room may be followed by a frame.
            if (i == 1 && random.Chance(0.6)) {
                item = SceneItem{.kind = ItemKind::Clock,
                                 .x = random.Range(50, 590),
                                 .y = random.Range(55, 150),
                                 .w = 62,
                                 .h = 62};
                item.main = ColourTools::FromHsl(random.Range(0.05, 0.1), 0.45, 0.38);
                item.second = Colour::Hex(0xfbf7ec);
                item.third = Colour::Hex(0x2a2a30);
                item.accent = Colour::Hex(0xc0392b);
                item.style = random.Int(0, 1);
                item.extras = 1u;
                // One of twelve steps of 30 degrees, from 0 to 330.
                item.angle = random.Int(0, 11) * 30.0;
                item.seed = random.Next();
            } else {
                item = SceneItem{.kind = ItemKind::Frame,
                                 .x = random.Range(60, 580),
                                 .y = random.Range(70, 150),
                                 .w = random.Range(80, 120),
                                 .h = random.Range(64, 100)};
                item.main = random.Pick(std::vector<Colour>{
                    Colour::Hex(0xc9a04a), Colour::Hex(0x6b4a2e), Colour::Hex(0x2f2f38)});
                item.second = ColourTools::FromHsl(random.Unit(), 0.35, 0.85);
                item.third = ColourTools::FromHsl(random.Range(0.5, 0.62), 0.55, 0.62);
                item.accent = ColourTools::FromHsl(random.Unit(), 0.6, 0.5);
                item.style = random.Int(0, 2);
            }
            // The break ends the attempts for this thing only; after 40 misses the wall goes
            // without it.
            if (placement.Fits(item, 14, wallBounds)) {
                placement.Take(item);
                onWall.push_back(item);
                break;
            }
        }
    }
    // Added before the table so that the table and everything on it are drawn over the wall
    // things.
    scene.items.insert(scene.items.end(), onWall.begin(), onWall.end());

    SceneItem table{.kind = ItemKind::TableTop, .y = tableY, .h = 135};
    const bool cloth = random.Chance(0.35);
    table.main = cloth ? ColourTools::FromHsl(random.Unit(), 0.35, 0.78)
                       : ColourTools::FromHsl(random.Range(0.06, 0.1), 0.45, 0.45);
    table.second = table.main.Darker(0.4);
    table.third = table.main.Darker(0.3);
    // Style 1 goes with the pale cloth colour and style 0 with the brown one, so the two must be
    // chosen by the same flag.
    table.style = cloth ? 1 : 0;
    table.seed = random.Next();
    table.fixed = true;
    scene.items.push_back(table);
    // A smaller y is further back and has to be drawn earlier. The stable sort keeps the order of
    // placing for equal feet.
    auto byFoot = [](const SceneItem& a, const SceneItem& b) { return a.y < b.y; };
    std::stable_sort(back.begin(), back.end(), byFoot);
    std::stable_sort(front.begin(), front.end(), byFoot);
    scene.items.insert(scene.items.end(), back.begin(), back.end());
    scene.items.insert(scene.items.end(), front.begin(), front.end());
    return scene;
}

}  // namespace tools::levelgen

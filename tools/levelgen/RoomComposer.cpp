/*
 * Builds a living room as a list of items, with every choice drawn from the given random source.
 * Wall, floor and rug come first, then three wall columns filled in shuffled order, then sofa,
 * lamp and plant, each placed from the one before. No collision test is made: items stay apart
 * because the offsets, sizes and jitter are chosen to fit a 640 pixel wide scene, so a change to
 * one of them has to be checked against its neighbours.
 */
#include "levelgen/RoomComposer.h"

#include <algorithm>

#include "levelgen/Placement.h"
#include "levelgen/TableSetting.h"

namespace tools::levelgen {

namespace {

// Makes one picture with random colours and one of the three motifs PaintFrame knows. The position
// and size come from the caller, since the column layout depends on them.
SceneItem MakeFrame(SeededRandom& random, double x, double y, double w, double h) {
    SceneItem frame{.kind = ItemKind::Frame, .x = x, .y = y, .w = w, .h = h};
    frame.main = random.Pick(std::vector<Colour>{Colour::Hex(0xc9a04a), Colour::Hex(0x6b4a2e),
                                                 Colour::Hex(0x2f2f38), Colour::Hex(0xe8e2d6)});
    frame.second = ColourTools::FromHsl(random.Unit(), 0.35, 0.85);
    frame.third = ColourTools::FromHsl(random.Range(0.5, 0.62), 0.55, 0.62);
    frame.accent = ColourTools::FromHsl(random.Unit(), 0.6, 0.5);
    frame.style = random.Int(0, 2);
    return frame;
}

}  // namespace

Scene RoomComposer::Compose(SeededRandom& random) {
    Scene scene;
    const double floorY = random.Range(320, 345);
    const double wallHue = random.Unit();
    // The wall's y is its lower edge and the floor's y its upper edge, so both must get the same
    // floorY or a strip stays unpainted or covered.
    SceneItem wall{.kind = ItemKind::Wall, .y = floorY};
    wall.main = ColourTools::FromHsl(wallHue, random.Range(0.25, 0.45), random.Range(0.78, 0.86));
    wall.second = ColourTools::Shade(wall.main, -0.08);
    wall.third = ColourTools::FromHsl(wallHue + 0.05, 0.3, 0.95);
    wall.accent = Colour::Hex(0xf4efe6);
    wall.style = random.Int(0, 1);
    wall.fixed = true;
    scene.items.push_back(wall);
    SceneItem floor{.kind = ItemKind::Floor, .y = floorY};
    floor.main = ColourTools::FromHsl(random.Range(0.06, 0.1), random.Range(0.35, 0.5),
                                      random.Range(0.42, 0.58));
    floor.second = floor.main.Darker(0.35);
    floor.fixed = true;
    scene.items.push_back(floor);
    SceneItem rug{.kind = ItemKind::Rug,
                  .x = random.Range(250, 390),
                  .y = random.Range(425, 445),
                  .w = random.Range(300, 380),
                  .h = 60};
    // Half a turn of the colour wheel away from the wall, for contrast. The sum can go past 1, so
    // this relies on FromHsl accepting such hues.
    rug.main = ColourTools::FromHsl(wallHue + 0.5, 0.45, 0.55);
    rug.second = rug.main.Darker(0.3);
    rug.third = ColourTools::FromHsl(wallHue + 0.1, 0.5, 0.8);
    rug.fixed = true;
    scene.items.push_back(rug);

    // The wall holds three columns, each with one arrangement, in a random order.
    std::vector<int> columns{0, 1, 2};
    // Shuffling a list of distinct numbers gives every room exactly one window, one pair of
    // shelves and one group of pictures; only their order changes.
    random.Shuffle(columns);
    const double columnW = 640.0 / 3.0;
    // Shared by shelves, clock, sofa feet and some windows, so the woodwork of a room matches.
    const Colour wood = ColourTools::FromHsl(random.Range(0.06, 0.1), 0.45, 0.4);
    // One object serves both shelves and is built here, after the colours; moving it could change
    // what is drawn from random before and after it.
    TableSetting setting(random);
    for (int slot = 0; slot < 3; ++slot) {
        // Column centres are about 107, 320 and 533. With 10 pixels of jitter, a shelf of width
        // 190 in the first column stays between about 2 and 212, inside its 213 pixel column, so
        // the jitter has hardly any room to grow.
        const double cx = columnW * (slot + 0.5) + random.Range(-10, 10);
        switch (columns[static_cast<std::size_t>(slot)]) {
            case 0: {
                SceneItem window{.kind = ItemKind::Window,
                                 .x = cx,
                                 .y = random.Range(140, 155),
                                 .w = random.Range(120, 140),
                                 .h = random.Range(150, 170)};
                window.main = random.Chance(0.5) ? Colour::Hex(0xf7f4ee) : wood.Lighter(0.1);
                window.second = Colour::Hex(0x8ec5f0);
                window.third = Colour::Hex(0xdff1fb);
                window.accent = ColourTools::FromHsl(random.Unit(), 0.55, 0.55);
                window.style = random.Int(0, 1);
                // Bit 2, the glazing bars, is set for every window, and bit 1, the curtains, for
                // some. Bit 4, a small pot on the sill, starts off.
                window.extras = 2u | (random.Chance(0.6) ? 1u : 0u);
                scene.items.push_back(window);
                break;
            }
            case 1: {
                for (int shelfIndex = 0; shelfIndex < 2; ++shelfIndex) {
                    // The y of a shelf is the top of its board, so the things on it use the same
                    // value as their foot.
                    const double sy =
                        shelfIndex == 0 ? random.Range(120, 130) : random.Range(232, 245);
                    SceneItem shelf{.kind = ItemKind::Shelf, .x = cx, .y = sy, .w = 190, .h = 10};
                    shelf.main = wood;
                    shelf.fixed = true;
                    scene.items.push_back(shelf);
                    if (shelfIndex == 0) {
                        SceneItem books{
                            .kind = ItemKind::Books, .x = cx - 45, .y = sy, .w = 84, .h = 62};
                        books.main = ColourTools::FromHsl(random.Unit(), 0.55, 0.45);
                        books.second = ColourTools::FromHsl(random.Unit(), 0.5, 0.5);
                        books.third = Colour::Hex(0xf0d890);
                        books.style = random.Int(0, 1);
                        // Six set bits, one for each of the six books in PaintBooks; clearing a
                        // bit takes that book out and leaves its gap.
                        books.extras = 0x3Fu;
                        books.seed = random.Next();
                        scene.items.push_back(books);
                        scene.items.push_back(setting.Small(cx + 50, sy, 0.9));
                    } else {
                        scene.items.push_back(setting.Small(cx - 58, sy, 0.85));
                        scene.items.push_back(setting.Tall(cx + 38, sy, 0.62));
                    }
                }
                break;
            }
            default: {
                const double fw = random.Range(90, 120);
                const double fh = random.Range(70, 100);
                scene.items.push_back(MakeFrame(random, cx, random.Range(85, 100), fw, fh));
                // The lower picture spans cx + 17 to cx + 73 and the clock cx - 70 to cx - 10, so
                // they cannot touch. The big picture ends at 150 at the lowest, while these two
                // start at 190 or below.
                scene.items.push_back(MakeFrame(random, cx + 45, random.Range(225, 240), 56, 70));
                SceneItem clock{.kind = ItemKind::Clock,
                                .x = cx - 40,
                                .y = random.Range(225, 240),
                                .w = 60,
                                .h = 60};
                clock.main = wood.Darker(0.1);
                clock.second = Colour::Hex(0xfbf7ec);
                clock.third = Colour::Hex(0x2a2a30);
                clock.accent = Colour::Hex(0xc0392b);
                clock.style = random.Int(0, 1);
                clock.extras = 1u;
                // Whole hours only, 30 degrees each. The seed sets the minute hand on its own, so
                // the two hands need not agree on a time.
                clock.angle = random.Int(0, 11) * 30.0;
                clock.seed = random.Next();
                scene.items.push_back(clock);
                break;
            }
        }
    }

    // The floor: a sofa under one column, a lamp and a plant beside it.
    const int sofaSlot = random.Int(0, 2);
    // The outer columns are pulled inwards, to 140 and 500, so that a sofa up to 212 wide stays at
    // least 34 pixels from the edge.
    const double sofaX = std::clamp(columnW * (sofaSlot + 0.5), 140.0, 500.0);
    SceneItem sofa{.kind = ItemKind::Sofa,
                   .x = sofaX,
                   .y = random.Range(448, 460),
                   .w = random.Range(195, 212),
                   .h = 112};
    sofa.main = ColourTools::FromHsl(wallHue + random.Range(0.3, 0.7), 0.45, 0.45);
    sofa.second = ColourTools::FromHsl(random.Unit(), 0.6, 0.62);
    sofa.third = wood.Darker(0.3);
    // One cushion, so that a second one can be added.
    sofa.extras = random.Chance(0.5) ? 1u : 2u;
    scene.items.push_back(sofa);
    // The lamp goes on the side with more room. A sofa in the middle has sofaX 320, fails this
    // test and gets its lamp on the right.
    const bool lampLeft = sofaX > 320;
    const double lampX = lampLeft ? sofaX - sofa.w / 2 - 55 : sofaX + sofa.w / 2 + 55;
    SceneItem lamp{
        .kind = ItemKind::Lamp, .x = lampX, .y = random.Range(440, 452), .w = 66, .h = 190};
    lamp.main = ColourTools::FromHsl(random.Unit(), 0.45, 0.7);
    lamp.second = Colour::Hex(0x5a5048);
    lamp.accent = Colour::Hex(0xd4a030);
    lamp.style = random.Int(0, 1);
    lamp.extras = random.Chance(0.5) ? 1u : 0u;
    scene.items.push_back(lamp);
    // The plant goes in the widest stretch of floor the sofa and the lamp leave free.
    const double sofaLeft = sofaX - sofa.w / 2;
    const double sofaRight = sofaX + sofa.w / 2;
    const double lampLeftEdge = lampX - 40;
    const double lampRightEdge = lampX + 40;
    const double busyLeft = std::min(sofaLeft, lampLeftEdge);
    const double busyRight = std::max(sofaRight, lampRightEdge);
    // Compares the free floor left and right of sofa and lamp and centres the plant in the larger
    // part. With a sofa 200 wide at 320, the lamp is at 475, leaving 220 on the left and 125 on
    // the right, so the plant goes to 110. The limits 45 and 595 keep a plant 80 wide inside the
    // scene.
    const double plantX = busyLeft > 640 - busyRight ? std::max(45.0, busyLeft / 2)
                                                     : std::min(595.0, (busyRight + 640) / 2);
    SceneItem plant{
        .kind = ItemKind::Plant, .x = plantX, .y = random.Range(455, 468), .w = 80, .h = 120};
    plant.main = Colour::Hex(0xc0643c);
    plant.second = Colour::Hex(0x4f8a3c);
    plant.accent = ColourTools::FromHsl(random.Unit(), 0.7, 0.62);
    plant.style = random.Int(0, 1);
    plant.seed = random.Next();
    scene.items.push_back(plant);
    return scene;
}

}  // namespace tools::levelgen

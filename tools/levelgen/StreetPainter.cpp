/*
 * Paints the six street kinds with cairo shapes. Paint picks a helper by kind and tells the caller
 * whether the item was drawn, which is how ScenePainter knows when to try another painter. Except
 * for the street backdrop, the helpers treat (x, y) as the middle of the foot and measure upwards
 * from it, mostly in fractions of w and h, with a few fixed pixel sizes for thin parts. Within a
 * helper later shapes cover earlier ones, so the order of the calls is part of the drawing. No
 * helper uses the seed or any random number.
 */
#include "levelgen/StreetPainter.h"

#include <algorithm>
#include <cmath>

#include "levelgen/PaintKit.h"

namespace tools::levelgen {

using namespace engine;

namespace {

// Sky down to the pavement at y, the kerb, the road from h down.
void PaintStreet(SceneCanvas& c, const SceneItem& it) {
    // The backdrop spans the whole canvas, so the item's x and w play no part. Both y and h are
    // absolute heights, and h has to lie below y.
    const double width = c.Width();
    const double height = c.Height();
    c.FillVertical(Shapes::RoundedRect(0, 0, width, it.y, 0), 0, it.main, it.y, it.second);
    c.FillVertical(Shapes::RoundedRect(0, it.y, width, it.h - it.y, 0), it.y, it.third.Darker(0.08),
                   it.h, it.third.Lighter(0.08));
    // Paving joints start 64 pixels apart and lean 14 to the left on their way down: the one from
    // x = 94 meets the kerb at 80.
    for (double x = 30; x < width; x += 64) {
        c.Stroke(Shapes::Line(x, it.y, x - 14, it.h), 1.0, it.third.Darker(0.2));
    }
    // The kerb strip runs from 4 above h to 2 below it, and the road starts exactly where it ends.
    c.Fill(Shapes::RoundedRect(0, it.h - 4, width, 6, 0), it.third.Darker(0.3));
    c.FillVertical(Shapes::RoundedRect(0, it.h + 2, width, height - it.h - 2, 0), it.h + 2,
                   it.accent.Lighter(0.08), height, it.accent.Darker(0.15));
    // The lane line sits 10 pixels below the middle of the road: with the kerb at 376 and a height
    // of 480 that is 438. Dashes of 44 pixels every 80 leave gaps of 36.
    const double lane = (it.h + height) / 2 + 10;
    for (double x = 10; x < width; x += 80) {
        c.Fill(Shapes::RoundedRect(x, lane, 44, 5, 2), Colour{0.95, 0.92, 0.8, 0.9});
    }
}

// A house front standing on the pavement: roof, rows of windows (count columns), a door under
// an awning.
void PaintBuilding(SceneCanvas& c, const SceneItem& it) {
    const double left = it.x - it.w / 2;
    const double top = it.y - it.h;
    const PathFn facade = Shapes::RoundedRect(left, top, it.w, it.h, 0);
    c.FillLinear(facade, left, 0, it.main.Lighter(0.06), left + it.w, 0, it.main.Darker(0.1));
    // Either roof reaches above the item's own height. The flat one adds 8 pixels, and the gable,
    // used for any style but 0, rises by 0.32 of the width, or 48 pixels on a house 150 wide.
    if (it.style == 0) {
        c.Fill(Shapes::RoundedRect(left - 4, top - 8, it.w + 8, 10, 1), it.second);
    } else {
        c.FillVertical(
            Shapes::Polygon(
                {{left - 4, top + 1}, {it.x, top - it.w * 0.32}, {left + it.w + 4, top + 1}}),
            top - it.w * 0.3, it.second.Lighter(0.1), top, it.second.Darker(0.15));
    }
    const Colour glass{0.72, 0.85, 0.96, 1};
    // A count of 0 still gives one column; a count above 4 would run past the right edge of the
    // front.
    const int columns = std::max(1, it.count);
    // Windows stand on a grid of four columns, filled from the left, so one more or one fewer
    // leaves the others in place.
    const double cell = it.w / 4.0;
    // On a house 160 wide a cell is 40 and a pane 23.2, which leaves 8.4 on each side, so the
    // second column starts 48.4 from the left edge.
    const double ww = cell * 0.58;
    const double wh = it.h * 0.15;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < columns; ++col) {
            const double wx = left + cell * col + (cell - ww) / 2;
            // The two rows end well above the awning: at a height of 200 the panes cover 20 to 50
            // and 68 to 98 from the top, the awning 120 to 136, and the door starts at 140.
            const double wy = top + it.h * (0.1 + 0.24 * row);
            c.Fill(Shapes::RoundedRect(wx - 2, wy - 2, ww + 4, wh + 4, 1), Colour{1, 1, 1, 1});
            c.FillVertical(Shapes::RoundedRect(wx, wy, ww, wh, 1), wy, glass, wy + wh,
                           glass.Darker(0.25));
            c.Stroke(Shapes::Line(wx + ww / 2, wy, wx + ww / 2, wy + wh), 1.2, Colour{1, 1, 1, 1});
        }
    }
    const double dw = it.w * 0.26;
    const double dh = it.h * 0.3;
    const double dx = it.x - dw / 2;
    c.FillVertical(Shapes::RoundedRect(dx, it.y - dh, dw, dh, 1), it.y - dh, it.third.Lighter(0.1),
                   it.y, it.third.Darker(0.3));
    c.Fill(Shapes::Circle(dx + dw * 0.8, it.y - dh * 0.45, 1.8), Colour{0.95, 0.85, 0.4, 1});
    const double ay = it.y - dh - it.h * 0.1;
    const double aw = dw * 1.7;
    const PathFn awning = Shapes::Polygon({{it.x - aw / 2, ay},
                                           {it.x + aw / 2, ay},
                                           {it.x + aw / 2 + 5, ay + it.h * 0.08},
                                           {it.x - aw / 2 - 5, ay + it.h * 0.08}});
    c.Fill(awning, it.accent);
    cairo_t* cr = c.Context();
    // The pattern is clipped to the awning so that stripes and dots cannot spill over its slanted
    // sides. The new path drops any leftover path that would otherwise join the clip, and the
    // restore at the end lifts the clip again.
    cairo_save(cr);
    cairo_new_path(cr);
    awning(cr);
    cairo_clip(cr);
    if (it.pattern == 1) {
        // Cuts the awning's lower width into eight strips and paints every second one white, so
        // four stripes appear over the accent colour.
        for (int i = 0; i < 8; i += 2) {
            const double sx = it.x - aw / 2 - 5 + (aw + 10) * i / 8.0;
            c.Fill(Shapes::RoundedRect(sx, ay, (aw + 10) / 8.0, it.h * 0.08, 0),
                   Colour{1, 1, 1, 1});
        }
    } else if (it.pattern == 2) {
        for (int i = 0; i < 5; ++i) {
            // Five dots spread evenly about the middle, from -0.4 to 0.4 of the awning's upper
            // width.
            c.Fill(Shapes::Circle(it.x - aw * 0.4 + aw * 0.2 * i, ay + it.h * 0.04, it.h * 0.018),
                   Colour{1, 1, 1, 1});
        }
    }
    cairo_restore(cr);
}

// A small car standing on the road: body, cabin with count side windows, wheels.
void PaintCar(SceneCanvas& c, const SceneItem& it) {
    const double left = it.x - it.w / 2;
    const double wheelR = it.h * 0.2;
    const double bodyTop = it.y - it.h * 0.55;
    // The body ends above the ground so the wheels show under it: a car 50 high has wheels of
    // radius 10 and a body that stops 6 above the foot.
    const double bodyBottom = it.y - wheelR * 0.6;
    PaintKit::GroundShadow(c, it.x, it.y, it.w * 0.55, it.h * 0.08, 0.35);
    // Style 0 has a short cabin that leaves a bonnet and a boot; any other style has a long one,
    // from 0.12 to 0.86 of the width.
    const double cabinL = left + it.w * (it.style == 0 ? 0.22 : 0.12);
    const double cabinR = left + it.w * (it.style == 0 ? 0.72 : 0.86);
    const double cabinTop = it.y - it.h * 0.95;
    // The roof load reaches 1.09 times the item's height above the foot, so a car with this bit is
    // taller than its h.
    if (it.extras & 1u) {
        c.Fill(Shapes::RoundedRect(cabinL + it.w * 0.06, cabinTop - it.h * 0.14,
                                   (cabinR - cabinL) * 0.8, it.h * 0.14, 3),
               it.second);
    }
    const PathFn cabin = Shapes::Polygon({{cabinL - it.w * 0.06, bodyTop + 1},
                                          {cabinL, cabinTop},
                                          {cabinR, cabinTop},
                                          {cabinR + it.w * 0.08, bodyTop + 1}});
    c.Fill(cabin, it.main.Darker(0.05));
    // The cabin's width is shared equally and each pane drawn 2 pixels in from both ends of its
    // share. A cabin 55 wide with two windows gives shares of 27.5 and panes of 23.5, with a
    // pillar of 4 between them.
    const int windows = std::max(1, it.count);
    const double span = cabinR - cabinL;
    for (int i = 0; i < windows; ++i) {
        const double wl = cabinL + span * i / windows + 2;
        const double wr = cabinL + span * (i + 1) / windows - 2;
        c.FillVertical(Shapes::Polygon({{wl, cabinTop + 3},
                                        {wr, cabinTop + 3},
                                        {wr + (i == windows - 1 ? it.w * 0.05 : 0), bodyTop - 1},
                                        {wl - (i == 0 ? it.w * 0.04 : 0), bodyTop - 1}}),
                       cabinTop, Colour{0.75, 0.88, 0.97, 1}, bodyTop, Colour{0.5, 0.65, 0.8, 1});
    }
    // Painted after the cabin to hide its lower edge, which reaches 1 pixel into the body.
    const PathFn body = Shapes::RoundedRect(left, bodyTop, it.w, bodyBottom - bodyTop, it.h * 0.12);
    c.FillVertical(body, bodyTop, it.main.Lighter(0.15), bodyBottom, it.main.Darker(0.2));
    // The pale light at the right end and the red one at the left make the car face right.
    c.Fill(Shapes::RoundedRect(left + it.w - 6, bodyTop + 4, 5, 5, 1.5), Colour{1, 0.95, 0.7, 1});
    c.Fill(Shapes::RoundedRect(left + 1, bodyTop + 4, 4, 5, 1.5), Colour{0.9, 0.2, 0.2, 1});
    for (double wx : {left + it.w * 0.22, left + it.w * 0.78}) {
        c.Fill(Shapes::Circle(wx, it.y - wheelR, wheelR), Colour{0.12, 0.12, 0.14, 1});
        if (it.extras & 2u) {
            c.Fill(Shapes::Circle(wx, it.y - wheelR, wheelR * 0.5), Colour{0.82, 0.83, 0.86, 1});
        }
    }
}

// A street lamp: post, head, maybe lit, maybe with a banner.
void PaintStreetLamp(SceneCanvas& c, const SceneItem& it) {
    const double top = it.y - it.h;
    const double headW = it.w * 0.7;
    PaintKit::GroundShadow(c, it.x + 4, it.y, it.w * 0.6, 3);
    // The glow goes down first so that post and head stay crisp on top of it, and it fades to
    // fully transparent at its rim.
    if (it.extras & 1u) {
        c.FillRadial(Shapes::Circle(it.x, top + 10, it.w * 1.4), it.x, top + 10, it.x, top + 10,
                     it.w * 1.4, Colour{1, 0.92, 0.55, 0.7}, Colour{1, 0.92, 0.55, 0});
    }
    // The post starts 2 pixels above the lower edge of the head, which is painted later and covers
    // the join.
    c.Fill(Shapes::RoundedRect(it.x - 2.5, top + 14, 5, it.h - 14, 2), it.main);
    c.Fill(Shapes::RoundedRect(it.x - 6, it.y - 10, 12, 10, 2), it.main.Darker(0.15));
    if (it.extras & 2u) {
        // The fourth point is higher than its two neighbours, which cuts a notch into the banner's
        // lower edge.
        c.Fill(Shapes::Polygon({{it.x + 2.5, top + it.h * 0.3},
                                {it.x + it.w * 0.75, top + it.h * 0.3},
                                {it.x + it.w * 0.75, top + it.h * 0.55},
                                {it.x + it.w * 0.45, top + it.h * 0.5},
                                {it.x + 2.5, top + it.h * 0.55}}),
               it.second);
    }
    // Reads the same bit as the glow, so the head and its halo are lit or dark together.
    const Colour light = (it.extras & 1u) ? Colour{1, 0.95, 0.65, 1} : Colour{0.78, 0.8, 0.78, 1};
    c.Fill(Shapes::Polygon({{it.x - headW / 2, top + 16},
                            {it.x - headW * 0.3, top + 2},
                            {it.x + headW * 0.3, top + 2},
                            {it.x + headW / 2, top + 16}}),
           light);
    c.Fill(Shapes::RoundedRect(it.x - headW / 2 - 2, top - 2, headW + 4, 5, 2), it.main);
}

// Traffic lights: pole, box, the lit lamp (count: 0 red, 1 amber, 2 green), maybe a sign.
void PaintTrafficLight(SceneCanvas& c, const SceneItem& it) {
    const double top = it.y - it.h;
    const double boxW = it.w * 0.8;
    const double boxH = it.h * 0.34;
    PaintKit::GroundShadow(c, it.x + 4, it.y, it.w * 0.5, 3);
    c.Fill(Shapes::RoundedRect(it.x - 2.5, top + boxH, 5, it.h - boxH, 2), it.main.Lighter(0.2));
    c.FillLinear(Shapes::RoundedRect(it.x - boxW / 2, top, boxW, boxH, 4), it.x - boxW / 2, 0,
                 it.main.Lighter(0.1), it.x + boxW / 2, 0, it.main.Darker(0.2));
    const Colour on[3] = {{0.95, 0.2, 0.18, 1}, {1.0, 0.72, 0.1, 1}, {0.2, 0.85, 0.35, 1}};
    for (int i = 0; i < 3; ++i) {
        // Lamp centres lie at 0.19, 0.5 and 0.81 of the box, evenly spaced about its middle: in a
        // box 44 high at about 8, 22 and 36.
        const double ly = top + boxH * (0.19 + 0.31 * i);
        // Unlit lamps keep a trace of their own colour, mixed with near black. A count outside 0
        // to 2 matches no index and leaves all three dark.
        const Colour lamp = i == it.count ? on[i] : on[i].Mix({0.15, 0.15, 0.15, 1}, 0.75);
        c.Fill(Shapes::Circle(it.x, ly, boxW * 0.3), lamp);
    }
    if (it.extras & 1u) {
        const double sy = top + boxH + it.h * 0.1;
        c.Fill(Shapes::RoundedRect(it.x - boxW * 0.6, sy, boxW * 1.2, it.h * 0.14, 2), it.second);
        // A white triangle with its tip on the left, so the sign reads as an arrow pointing left.
        c.Fill(Shapes::Polygon({{it.x - boxW * 0.35, sy + it.h * 0.07},
                                {it.x + boxW * 0.1, sy + it.h * 0.025},
                                {it.x + boxW * 0.1, sy + it.h * 0.115}}),
               Colour{1, 1, 1, 1});
    }
}

// A park bench: slatted seat and back, legs, maybe armrests.
void PaintBench(SceneCanvas& c, const SceneItem& it) {
    const double left = it.x - it.w / 2;
    const double seatY = it.y - it.h * 0.45;
    PaintKit::GroundShadow(c, it.x + 4, it.y, it.w * 0.55, it.h * 0.08);
    // The legs start at the seat's upper edge and are painted before it, so the seat covers their
    // tops.
    for (double lx : {left + it.w * 0.1, left + it.w * 0.86}) {
        c.Fill(Shapes::RoundedRect(lx, seatY, it.w * 0.05, it.y - seatY, 1), it.third);
    }
    // Only style 0 has a back. Its slats start at 0.95 and 0.75 of the height, the lower one
    // slightly darker, and its uprights are 0.5 of the height long, which brings them down exactly
    // to the seat at 0.45.
    if (it.style == 0) {
        for (int i = 0; i < 2; ++i) {
            const double by = it.y - it.h * (0.95 - 0.2 * i);
            c.Fill(Shapes::RoundedRect(left, by, it.w, it.h * 0.12, 2), it.main.Darker(0.08 * i));
        }
        for (double lx : {left + it.w * 0.12, left + it.w * 0.84}) {
            c.Fill(Shapes::RoundedRect(lx, it.y - it.h * 0.95, it.w * 0.04, it.h * 0.5, 1),
                   it.third);
        }
    }
    c.FillVertical(Shapes::RoundedRect(left - 3, seatY, it.w + 6, it.h * 0.13, 2), seatY,
                   it.main.Lighter(0.12), seatY + it.h * 0.13, it.main.Darker(0.15));
    if (it.extras & 1u) {
        // Each armrest is 8 pixels wide and centred on an end of the bench, with a post half as
        // wide that reaches down to the seat.
        for (double ax : {left - 4, left + it.w - 4}) {
            c.Fill(Shapes::RoundedRect(ax, seatY - it.h * 0.22, 8, it.h * 0.08, 3), it.third);
            c.Fill(Shapes::RoundedRect(ax + 2, seatY - it.h * 0.22, 4, it.h * 0.22, 1), it.third);
        }
    }
}

}  // namespace

// Returns true exactly when the item was drawn. A new case must do the same, since ScenePainter
// throws for an item that no painter accepts.
bool StreetPainter::Paint(SceneCanvas& canvas, const SceneItem& item) {
    switch (item.kind) {
        case ItemKind::Street:
            PaintStreet(canvas, item);
            return true;
        case ItemKind::Building:
            PaintBuilding(canvas, item);
            return true;
        case ItemKind::Car:
            PaintCar(canvas, item);
            return true;
        case ItemKind::StreetLamp:
            PaintStreetLamp(canvas, item);
            return true;
        case ItemKind::TrafficLight:
            PaintTrafficLight(canvas, item);
            return true;
        case ItemKind::Bench:
            PaintBench(canvas, item);
            return true;
        default:
            return false;
    }
}

}  // namespace tools::levelgen

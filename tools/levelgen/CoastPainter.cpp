/*
 * Draws seaside items with cairo, one painter function per kind, and lets Paint choose the
 * function from item.kind. For objects standing on the sand, (x, y) is the ground point and y - h
 * the top, because y grows downwards; the beach and the boat read these fields differently.
 * Nothing is kept between calls. Later fills cover earlier ones, so the order of statements is the
 * depth order. The style, pattern, extras and count fields select visible variations, and the
 * extras bits are tested separately, so they combine freely.
 */
#include "levelgen/CoastPainter.h"

#include <cmath>
#include <numbers>

#include "levelgen/PaintKit.h"

namespace tools::levelgen {

using namespace engine;

namespace {

constexpr double kPi = std::numbers::pi;

// The sea from the horizon (y) down to the shore (h), the sand below it.
void PaintBeach(SceneCanvas& c, const SceneItem& it) {
    const double width = c.Width();
    const double height = c.Height();
    // The h field is a y position here, not a height: y = 200 and h = 420 make a sea 220 deep. The
    // fill runs 12 further because the sand's wavy edge dips to 5 below the shore, and bare canvas
    // would show in the dips otherwise.
    const double shore = it.h;
    c.FillVertical(Shapes::RoundedRect(0, it.y, width, shore - it.y + 12, 0), it.y, it.second,
                   shore, it.main);
    // One generator serves the ripples, the wave phase and the grains in turn, so adding, dropping
    // or reordering a draw changes whatever is drawn after it for the same seed.
    SeededRandom random(it.seed);
    for (int i = 0; i < 14; ++i) {
        const double y = it.y + random.Range(6, shore - it.y - 6);
        const double x = random.Range(0, width);
        const double half = random.Range(10, 36);
        c.Stroke(Shapes::Line(x - half, y, x + half, y), 1.4, it.accent.WithAlpha(0.45));
    }
    const double p = random.Range(0, 2 * kPi);
    // The edge swings 5 either side of the shore and repeats about every 251 units (2 pi / 0.025),
    // with p shifting it sideways. Sand and foam both use it, so they stay aligned.
    auto edge = [=](double x) { return shore + 5.0 * std::sin(x * 0.025 + p); };
    const PathFn sand = [=](cairo_t* cr) {
        cairo_move_to(cr, 0, height);
        for (double x = 0; x <= width; x += 8) {
            cairo_line_to(cr, x, edge(x));
        }
        cairo_line_to(cr, width, height);
        cairo_close_path(cr);
    };
    // Raised by 2 and stroked 3 wide, the foam lies just on the water side of the sand. The path
    // stays open, since closing it would stroke a straight line back across the beach.
    const PathFn foam = [=](cairo_t* cr) {
        cairo_move_to(cr, 0, edge(0) - 2);
        for (double x = 8; x <= width; x += 8) {
            cairo_line_to(cr, x, edge(x) - 2);
        }
    };
    c.FillVertical(sand, shore, it.third.Lighter(0.1), height, it.third.Darker(0.12));
    c.Stroke(foam, 3.0, it.accent.WithAlpha(0.85));
    for (int i = 0; i < 60; ++i) {
        const double x = random.Range(0, width);
        // Starting 12 below the shore keeps the grains clear of the deepest dip of the edge.
        const double y = random.Range(shore + 12, height);
        c.Fill(Shapes::Circle(x, y, random.Range(0.6, 1.3)), it.third.Darker(0.25).WithAlpha(0.6));
    }
}

// A beach umbrella standing in the sand: pole, canopy of six panels, maybe a towel beside it.
void PaintUmbrella(SceneCanvas& c, const SceneItem& it) {
    const double r = it.w / 2;
    const double top = it.y - it.h;
    // Style 0 gives a deep canopy, another style a flatter one: r = 50 puts the rim 31 or 21 below
    // the tip.
    const double rim = top + (it.style == 0 ? r * 0.62 : r * 0.42);
    // The towel comes first so that the pole and canopy cover it where they overlap. Its stripes
    // are centred on one third and two thirds of its length, hence the minus 2 for a width of 4.
    if (it.extras & 2u) {
        const PathFn towel =
            Shapes::RoundedRect(it.x + r * 0.12, it.y - it.h * 0.16, r * 0.8, it.h * 0.14, 2);
        c.Fill(towel, it.accent);
        for (int i = 1; i <= 2; ++i) {
            c.Fill(Shapes::RoundedRect(it.x + r * 0.12 + r * 0.8 * i / 3.0 - 2, it.y - it.h * 0.16,
                                       4, it.h * 0.14, 0),
                   Colour{1, 1, 1, 0.85});
        }
    }
    PaintKit::GroundShadow(c, it.x + r * 0.3, it.y, r * 0.8, r * 0.12);
    // The pole starts 4 above the rim, so the canopy painted later hides its end and no gap shows
    // at the hem.
    c.Fill(Shapes::RoundedRect(it.x - 1.8, rim - 4, 3.6, it.y - rim + 4, 1.5),
           Colour::Hex(0xeeeeea));
    const PathFn canopy = [=](cairo_t* cr) {
        cairo_move_to(cr, it.x - r, rim);
        cairo_curve_to(cr, it.x - r, top + (rim - top) * 0.1, it.x - r * 0.35, top, it.x, top);
        cairo_curve_to(cr, it.x + r * 0.35, top, it.x + r, top + (rim - top) * 0.1, it.x + r, rim);
        // Scalloped hem, one scallop per panel.
        for (int i = 5; i >= 0; --i) {
            // The hem runs right to left because the outline has just reached the right rim: i = 5
            // goes from x + r to x + 2r/3, and i = 0 ends at x - r, where the path began.
            const double x0 = it.x - r + 2 * r * (i + 1) / 6.0;
            const double x1 = it.x - r + 2 * r * i / 6.0;
            cairo_curve_to(cr, x0, rim + r * 0.12, x1, rim + r * 0.12, x1, rim);
        }
        cairo_close_path(cr);
    };
    c.Shadow(canopy, 3, 5, 4, {0, 0, 0, 0.22});
    PaintKit::Rounded(c, canopy, it.x, top + r * 0.3, r, it.main);
    // cairo_save does not save the current path, so cairo_new_path must drop leftovers that would
    // otherwise join the clip. The restore lifts the clip again; without it, later drawing would
    // be cut to the canopy. The other clipped painters follow the same steps.
    cairo_t* cr = c.Context();
    cairo_save(cr);
    cairo_new_path(cr);
    canopy(cr);
    cairo_clip(cr);
    if (it.pattern == 1) {
        // Panels 1, 3 and 5 take the second colour; panel 1 spans x - 2r/3 to x - r/3. The wedges
        // run past the scallops on purpose, and the clip trims them to the hem.
        for (int i = 1; i < 6; i += 2) {
            const double x0 = it.x - r + 2 * r * i / 6.0;
            const double x1 = x0 + 2 * r / 6.0;
            c.Fill(Shapes::Polygon({{it.x, top - 2}, {x0, rim + r * 0.2}, {x1, rim + r * 0.2}}),
                   it.second);
        }
    } else if (it.pattern == 2) {
        for (int i = 0; i < 6; ++i) {
            // The six dots form a shallow arch: the outer ones sit at 0.3 of the canopy's height
            // above the rim, the middle pair at about 0.54.
            const double x = it.x - r * 0.7 + r * 1.4 * i / 5.0;
            const double y = rim - (rim - top) * (0.3 + 0.25 * std::sin(kPi * i / 5.0));
            c.Fill(Shapes::Circle(x, y, r * 0.09), it.second);
        }
    }
    cairo_restore(cr);
    // The knob rises above the tip, so it has to wait until the canopy clip is gone.
    if (it.extras & 1u) {
        c.Fill(Shapes::Circle(it.x, top - 3, 4), it.second.Darker(0.1));
    }
}

// A sailing boat on the water, centred on (x, y).
void PaintSailboat(SceneCanvas& c, const SceneItem& it) {
    const double half = it.w / 2;
    // With h = 100 the hull spans y + 18 to y + 38 and the mast rises to y - 50.
    const double hullTop = it.y + it.h * 0.18;
    const double hullH = it.h * 0.2;
    const PathFn hull = Shapes::Polygon({{it.x - half, hullTop},
                                         {it.x + half, hullTop},
                                         {it.x + half * 0.7, hullTop + hullH},
                                         {it.x - half * 0.7, hullTop + hullH}});
    const double mastTop = it.y - it.h * 0.5;
    c.Fill(Shapes::RoundedRect(it.x - 1.2, mastTop, 2.4, hullTop - mastTop, 1),
           {0.3, 0.22, 0.15, 1});
    const PathFn sail = Shapes::Polygon(
        {{it.x + 3, mastTop + 4}, {it.x + 3, hullTop - 4}, {it.x + half * 0.85, hullTop - 4}});
    c.FillLinear(sail, it.x, 0, it.second, it.x + half, 0, it.second.Darker(0.12));
    if (it.pattern == 1) {
        cairo_t* cr = c.Context();
        cairo_save(cr);
        cairo_new_path(cr);
        sail(cr);
        cairo_clip(cr);
        // On a mast 100 tall the band lies from 38 down to 26 above the hull. It is a plain
        // rectangle, and the clip cuts it to the slope of the sail.
        const double band = hullTop - (hullTop - mastTop) * 0.38;
        c.Fill(Shapes::RoundedRect(it.x, band, half, (hullTop - mastTop) * 0.12, 0), it.accent);
        cairo_restore(cr);
    }
    if (it.style == 1) {
        const PathFn jib = Shapes::Polygon(
            {{it.x - 3, mastTop + 10}, {it.x - 3, hullTop - 4}, {it.x - half * 0.6, hullTop - 4}});
        c.FillLinear(jib, it.x - half, 0, it.second.Darker(0.1), it.x, 0, it.second);
    }
    c.FillVertical(hull, hullTop, it.main.Lighter(0.1), hullTop + hullH, it.main.Darker(0.2));
    c.Fill(Shapes::RoundedRect(it.x - half, hullTop, it.w, 2.5, 0), it.main.Lighter(0.45));
    if (it.extras & 1u) {
        c.Fill(Shapes::Polygon(
                   {{it.x, mastTop - 2}, {it.x - it.w * 0.32, mastTop + 5}, {it.x, mastTop + 12}}),
               it.accent);
    }
}

// A ball lying on the sand.
void PaintBeachBall(SceneCanvas& c, const SceneItem& it) {
    const double r = it.w / 2;
    // The item's y is the lowest point of the ball, so the centre lies one radius above it.
    const double cy = it.y - r;
    PaintKit::GroundShadow(c, it.x + r * 0.3, it.y, r * 0.9, r * 0.18);
    const PathFn ball = Shapes::Circle(it.x, cy, r);
    c.Fill(ball, Colour::Hex(0xfbfaf4));
    cairo_t* cr = c.Context();
    cairo_save(cr);
    cairo_new_path(cr);
    ball(cr);
    cairo_clip(cr);
    // The side bands reach 1.04r and are trimmed by the clip. Their inner edges come in to 0.2r
    // while the middle band reaches 0.26r, so the middle one must be painted last to keep its full
    // width.
    c.Fill(Shapes::Ellipse(it.x - r * 0.62, cy, r * 0.42, r * 1.05), it.main);
    c.Fill(Shapes::Ellipse(it.x + r * 0.62, cy, r * 0.42, r * 1.05), it.main);
    c.Fill(Shapes::Ellipse(it.x, cy, r * 0.26, r * 1.05), it.second);
    // The middle band's pattern: plain, three white dots, or a white ring round its middle.
    if (it.pattern == 1) {
        for (int i = -1; i <= 1; ++i) {
            c.Fill(Shapes::Circle(it.x, cy + i * r * 0.45, r * 0.11), Colour::Hex(0xfbfaf4));
        }
    } else if (it.pattern == 2) {
        c.Stroke(Shapes::Circle(it.x, cy, r * 0.2), r * 0.1, Colour::Hex(0xfbfaf4));
    }
    // The shading goes on last, still inside the clip, so that it tints the bands and their
    // pattern too.
    c.FillRadial(ball, it.x - r * 0.4, cy - r * 0.45, it.x, cy, r * 1.1, {1, 1, 1, 0.35},
                 {0, 0, 0, 0.2});
    cairo_restore(cr);
}

// A sandcastle: a wall with one to three towers and a gate, maybe a flag on the middle tower.
void PaintSandcastle(SceneCanvas& c, const SceneItem& it) {
    const double left = it.x - it.w / 2;
    const double wallTop = it.y - it.h * 0.45;
    PaintKit::GroundShadow(c, it.x + it.w * 0.1, it.y, it.w * 0.6, it.h * 0.08);
    const Colour sand = it.main;
    // A count of zero or less still gives one tower. A fourth tower would land at 1.14 of the
    // width, outside the castle.
    const int towers = std::max(1, it.count);
    const double towerW = it.w * 0.24;
    double flagX = it.x;
    double flagTop = wallTop;
    for (int i = 0; i < towers; ++i) {
        // One tower stands in the middle, two at the ends, three everywhere.
        const double t =
            towers == 1 ? 0.5 : (towers == 2 ? (i == 0 ? 0.18 : 0.82) : 0.18 + 0.32 * i);
        const double tx = left + it.w * t - towerW / 2;
        // The tall tower is the single one or index 1, which is the right-hand one of two. The
        // flag's index, towers / 2, gives 0, 1 and 1 for one, two and three towers, so the flag
        // stands on the tall one.
        const double top = it.y - it.h * (i == 1 || towers == 1 ? 0.86 : 0.74);
        const PathFn tower = Shapes::RoundedRect(tx, top, towerW, it.y - top, 1);
        c.FillLinear(tower, tx, 0, sand.Lighter(0.12), tx + towerW, 0, sand.Darker(0.18));
        if (it.style == 0) {
            // Blocks 0.24 wide at 0.04, 0.38 and 0.72 leave equal gaps of 0.1, and each sinks
            // slightly into the tower so no seam shows.
            for (int k = 0; k < 3; ++k) {
                c.Fill(Shapes::RoundedRect(tx + towerW * (0.04 + 0.34 * k), top - towerW * 0.22,
                                           towerW * 0.24, towerW * 0.24, 1),
                       sand.Darker(0.05));
            }
        } else {
            c.FillLinear(Shapes::Polygon({{tx - 2, top + 1},
                                          {tx + towerW / 2, top - towerW * 0.8},
                                          {tx + towerW + 2, top + 1}}),
                         tx, 0, sand.Lighter(0.15), tx + towerW, 0, sand.Darker(0.2));
        }
        // The flag's foot is lifted by the height of the battlements or the cone, so the pole
        // starts at the roof's highest point.
        if (i == towers / 2) {
            flagX = tx + towerW / 2;
            flagTop = top - (it.style == 0 ? towerW * 0.22 : towerW * 0.8);
        }
    }
    // Painted after the towers, the wall hides their lower parts; the gate then goes on top of the
    // wall.
    const PathFn wall =
        Shapes::RoundedRect(left + it.w * 0.08, wallTop, it.w * 0.84, it.y - wallTop, 1);
    c.FillVertical(wall, wallTop, sand.Lighter(0.05), it.y, sand.Darker(0.15));
    const double gateW = it.w * 0.16;
    c.Fill(Shapes::RoundedTop(it.x - gateW / 2, it.y - it.h * 0.3, gateW, it.h * 0.3, gateW / 2),
           it.second);
    if (it.extras & 1u) {
        c.Stroke(Shapes::Line(flagX, flagTop, flagX, flagTop - 16), 1.4, {0.3, 0.25, 0.2, 1});
        c.Fill(Shapes::Polygon(
                   {{flagX, flagTop - 16}, {flagX + 11, flagTop - 12.5}, {flagX, flagTop - 9}}),
               it.accent);
    }
}

// A palm tree with a curved trunk, five fronds and its coconuts.
void PaintPalm(SceneCanvas& c, const SceneItem& it) {
    const double lean = (it.style == 0 ? 1.0 : -1.0) * it.w * 0.28;
    const double topX = it.x + lean;
    const double topY = it.y - it.h * 0.78;
    PaintKit::GroundShadow(c, it.x + it.w * 0.2, it.y, it.w * 0.5, it.w * 0.08);
    const int segments = 9;
    for (int i = 0; i < segments; ++i) {
        const double t0 = static_cast<double>(i) / segments;
        const double t1 = static_cast<double>(i + 1) / segments;
        // Squaring t sideways makes the trunk leave the ground upright and bend more towards the
        // crown: at t = 0.5 it has half its height but only a quarter of its lean.
        auto at = [&](double t) {
            return Shapes::Point{it.x + lean * t * t, it.y - (it.y - topY) * t};
        };
        const auto p0 = at(t0);
        const auto p1 = at(t1);
        // The trunk thins by about a third on the way up. A segment's top is narrower than the
        // base of the next, which gives the stepped rings.
        const double half = it.w * 0.07 * (1.0 - 0.35 * t0);
        c.Fill(Shapes::Polygon({{p0.first - half, p0.second},
                                {p1.first - half * 0.9, p1.second + 1},
                                {p1.first + half * 0.9, p1.second + 1},
                                {p0.first + half, p0.second}}),
               i % 2 == 0 ? it.third : it.third.Darker(0.15));
    }
    const double frond = it.w * 0.55;
    // Angles turn clockwise from the right because y grows downwards, so negative ones point up.
    const double angles[] = {-165, -120, -60, -15, 35};
    for (double degrees : angles) {
        const double a = degrees * kPi / 180.0;
        const double ex = topX + std::cos(a) * frond;
        // Flattening by 0.55 and lowering by 0.35 makes the fronds droop: at -60 degrees the tip
        // is only about 0.13 of a frond above the crown, at -165 it hangs 0.21 below.
        const double ey = topY + std::sin(a) * frond * 0.55 + frond * 0.35;
        const double mx = topX + std::cos(a) * frond * 0.5;
        const double my = topY + std::sin(a) * frond * 0.5 - frond * 0.08;
        const PathFn leaf = [=](cairo_t* cr) {
            cairo_move_to(cr, topX, topY);
            cairo_curve_to(cr, mx, my - frond * 0.16, ex, ey - frond * 0.1, ex, ey);
            cairo_curve_to(cr, ex, ey, mx, my + frond * 0.12, topX, topY + 2);
            cairo_close_path(cr);
        };
        c.FillLinear(leaf, topX, topY, it.main.Lighter(0.15), ex, ey, it.main.Darker(0.2));
    }
    const int nuts = std::max(0, it.count);
    for (int i = 0; i < nuts; ++i) {
        // Nuts 0, 1 and 2 hang left, centre and right with the middle one lower, so a single nut
        // sits left of the crown's centre.
        const double nx = topX + (i - 1) * it.w * 0.085;
        const double ny = topY + it.w * 0.09 + (i == 1 ? it.w * 0.03 : 0.0);
        PaintKit::Rounded(c, Shapes::Circle(nx, ny, it.w * 0.055), nx, ny, it.w * 0.055, it.second);
    }
}

// A sand bucket, its bands and maybe a spade leaning on it.
void PaintBucket(SceneCanvas& c, const SceneItem& it) {
    const double half = it.w / 2;
    const double top = it.y - it.h;
    PaintKit::GroundShadow(c, it.x + half * 0.3, it.y, half * 1.1, it.h * 0.1);
    // The spade is painted before the bucket, whose body then covers the edge of the blade where
    // they meet.
    if (it.extras & 1u) {
        // A spade stuck in the sand beside the bucket.
        const double sx = it.x + half * 1.35;
        c.Stroke(Shapes::Line(sx, it.y - it.h * 0.35, sx + half * 0.25, top - it.h * 0.3), 3.6,
                 it.accent.Darker(0.25));
        // The grip runs from 0.05 left to 0.55 right of sx, in units of half, which centres it on
        // the shaft's upper end at 0.25.
        c.Fill(Shapes::RoundedRect(sx - half * 0.05, top - it.h * 0.38, half * 0.6, it.h * 0.14, 3),
               it.accent.Darker(0.25));
        c.Fill(Shapes::Ellipse(sx - half * 0.05, it.y - it.h * 0.2, half * 0.38, it.h * 0.24, 10),
               it.accent);
    }
    const PathFn body = Shapes::Polygon({{it.x - half, top},
                                         {it.x + half, top},
                                         {it.x + half * 0.78, it.y},
                                         {it.x - half * 0.78, it.y}});
    c.FillLinear(body, it.x - half, 0, it.main.Lighter(0.2), it.x + half, 0, it.main.Darker(0.2));
    cairo_t* cr = c.Context();
    cairo_save(cr);
    cairo_new_path(cr);
    body(cr);
    cairo_clip(cr);
    // The pattern number is the number of bands: 0 draws none, 1 puts one at 0.3 of the height, 2
    // adds another at 0.6. The clip trims them to the bucket's taper.
    for (int i = 0; i < it.pattern; ++i) {
        const double y = top + it.h * (0.3 + 0.3 * i);
        c.Fill(Shapes::RoundedRect(it.x - half, y, it.w, it.h * 0.14, 0), it.second);
    }
    cairo_restore(cr);
    // Half of this ellipse lies above the body, so it is drawn after the clip is lifted.
    c.Fill(Shapes::Ellipse(it.x, top, half, it.h * 0.1), it.main.Darker(0.35));
    c.Stroke(Shapes::Arc(it.x, top, half * 0.9, 180, 360), 1.6, {0.25, 0.25, 0.28, 1});
}

}  // namespace

// An unlisted kind leaves the canvas untouched. The default case also keeps the compiler from
// warning about a new kind, so one added without a case here is simply not drawn.
bool CoastPainter::Paint(SceneCanvas& canvas, const SceneItem& item) {
    switch (item.kind) {
        case ItemKind::Beach:
            PaintBeach(canvas, item);
            return true;
        case ItemKind::Umbrella:
            PaintUmbrella(canvas, item);
            return true;
        case ItemKind::Sailboat:
            PaintSailboat(canvas, item);
            return true;
        case ItemKind::BeachBall:
            PaintBeachBall(canvas, item);
            return true;
        case ItemKind::Sandcastle:
            PaintSandcastle(canvas, item);
            return true;
        case ItemKind::Palm:
            PaintPalm(canvas, item);
            return true;
        case ItemKind::Bucket:
            PaintBucket(canvas, item);
            return true;
        default:
            return false;
    }
}

}  // namespace tools::levelgen

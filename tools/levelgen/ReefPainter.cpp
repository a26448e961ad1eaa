/*
 * Draws the items of the reef scene with gradient fills, strokes and cairo clips. Paint picks one
 * helper by kind, and each helper derives its shapes from the item's position, size, colours,
 * style, count and extras alone. Parts are painted from back to front, with later shapes covering
 * the joints of earlier ones. Randomness comes only from the item's own seed, so painting the same
 * item twice gives the same picture, and repeated parts mostly sit at places that do not depend on
 * their count.
 */
#include "levelgen/ReefPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "levelgen/PaintKit.h"

namespace tools::levelgen {

using namespace engine;

namespace {

constexpr double kPi = std::numbers::pi;

// Water from the surface down to the sand at y, sun rays slanting through it.
void PaintSeabed(SceneCanvas& c, const SceneItem& it) {
    const double width = c.Width();
    const double height = c.Height();
    c.FillVertical(Shapes::RoundedRect(0, 0, width, height, 0), 0, it.main, it.y, it.second);
    // Rays, the phase of the sand waves and the grains draw from this one sequence in that order;
    // another ray would move the waves and every grain.
    SeededRandom random(it.seed);
    for (int i = 0; i < 5; ++i) {
        const double x = random.Range(-40, width);
        const double w = random.Range(20, 55);
        // The top edge runs from x to x + w and the bottom edge from x + 110 to x + w + 150, so
        // each ray leans right and is 40 pixels wider where it meets the sand.
        c.Fill(Shapes::Polygon({{x, 0}, {x + w, 0}, {x + w + 150, it.y}, {x + 110, it.y}}),
               it.accent.WithAlpha(random.Range(0.06, 0.12)));
    }
    const double p = random.Range(0, 2 * kPi);
    const PathFn sand = [=](cairo_t* cr) {
        cairo_move_to(cr, 0, height);
        for (double x = 0; x <= width; x += 8) {
            // The two waves add up to at most 14 pixels either way. That is why the gradient below
            // starts at it.y - 14 and the grains start at it.y + 14, where the sand is certain to
            // reach.
            cairo_line_to(cr, x, it.y - 10.0 * std::sin(x * 0.012 + p) - 4.0 * std::sin(x * 0.05));
        }
        cairo_line_to(cr, width, height);
        cairo_close_path(cr);
    };
    c.FillVertical(sand, it.y - 14, it.third.Lighter(0.08), height, it.third.Darker(0.2));
    for (int i = 0; i < 40; ++i) {
        c.Fill(Shapes::Circle(random.Range(0, width), random.Range(it.y + 14, height),
                              random.Range(0.8, 2.0)),
               it.third.Darker(0.3).WithAlpha(0.5));
    }
}

// A fish swimming, centred on (x, y), facing right or left by its seed.
void PaintFish(SceneCanvas& c, const SceneItem& it) {
    // Every horizontal offset is multiplied by dir, so one set of numbers draws the fish facing
    // either way.
    const double dir = (it.seed & 1u) ? -1.0 : 1.0;
    const double rx = it.w * 0.36;
    const double ry = it.h * (it.style == 0 ? 0.36 : 0.5);
    // The body sits a little ahead of the centre to leave room for the tail. With w 70 at x 300
    // facing right, rx is 25.2, bx 307 and tailX 284.3, so the fish runs from about 263 to 332.
    const double bx = it.x + dir * it.w * 0.1;
    const double tailX = bx - dir * rx * 0.9;
    const PathFn tail = Shapes::Polygon({{tailX, it.y},
                                         {tailX - dir * it.w * 0.3, it.y - it.h * 0.42},
                                         {tailX - dir * it.w * 0.24, it.y},
                                         {tailX - dir * it.w * 0.3, it.y + it.h * 0.42}});
    c.Fill(tail, it.second);
    // Bit 1 adds a back fin. Its base lies inside the body ellipse and is covered when the body is
    // painted next.
    if (it.extras & 1u) {
        c.Fill(Shapes::Polygon({{bx - dir * rx * 0.5, it.y - ry * 0.8},
                                {bx - dir * rx * 0.05, it.y - ry * 1.45},
                                {bx + dir * rx * 0.35, it.y - ry * 0.85}}),
               it.second);
    }
    const PathFn body = Shapes::Ellipse(bx, it.y, rx, ry);
    PaintKit::Rounded(c, body, bx, it.y, std::max(rx, ry), it.main);
    cairo_t* cr = c.Context();
    // Clips to the body so stripes and spots cannot spill over its outline. The new path drops
    // whatever path was left on the context, and the restore must come before the eye, or the clip
    // would stay on for all later drawing.
    cairo_save(cr);
    cairo_new_path(cr);
    body(cr);
    cairo_clip(cr);
    if (it.pattern == 1) {
        for (int i = 0; i < 2; ++i) {
            // The two stripes lie 0.35 rx behind the middle of the body and 0.1 rx ahead of it.
            const double sx = bx - dir * rx * (0.35 - 0.45 * i);
            c.Fill(Shapes::RoundedRect(sx - rx * 0.1, it.y - ry, rx * 0.2, 2 * ry, 0), it.third);
        }
    } else if (it.pattern == 2) {
        for (int i = 0; i < 4; ++i) {
            // Spots go from tail to head at -0.5, -0.2, 0.1 and 0.4 rx, alternating above and
            // below the middle line.
            const double sx = bx - dir * rx * (0.5 - 0.3 * i);
            const double sy = it.y + (i % 2 == 0 ? -ry * 0.3 : ry * 0.25);
            c.Fill(Shapes::Circle(sx, sy, std::min(rx, ry) * 0.2), it.third);
        }
    }
    cairo_restore(cr);
    const double ex = bx + dir * rx * 0.55;
    const double ey = it.y - ry * 0.2;
    // The lower limits keep the eye and pupil visible on a small or flat fish.
    c.Fill(Shapes::Circle(ex, ey, std::max(2.2, ry * 0.22)), {1, 1, 1, 1});
    c.Fill(Shapes::Circle(ex + dir * 0.8, ey, std::max(1.2, ry * 0.12)), {0.08, 0.08, 0.12, 1});
}

// Seaweed: fronds waving up from the sand, a float at each tip.
void PaintSeaweed(SceneCanvas& c, const SceneItem& it) {
    SeededRandom random(it.seed);
    const int fronds = std::max(1, it.count);
    for (int i = 0; i < fronds; ++i) {
        // Fixed places, so one frond more or fewer leaves the others where they were.
        const double fx = it.x + it.w * (-0.4 + 0.27 * i);
        // The sine varies the height by index between 0.4 and 1.0 of h without using a random
        // number; the first frond reaches about 0.84 h.
        const double top = it.y - it.h * (0.7 + 0.3 * std::sin(i * 1.7 + 0.5));
        // One draw per frond, in index order, so a further frond at the end does not change the
        // sway of the earlier ones.
        const double sway = random.Range(8, 14) * (i % 2 == 0 ? 1 : -1);
        const PathFn frond = [=](cairo_t* cr) {
            cairo_move_to(cr, fx, it.y);
            // The two control points pull to opposite sides, which bends the frond into an S.
            cairo_curve_to(cr, fx + sway, it.y - (it.y - top) * 0.35, fx - sway,
                           it.y - (it.y - top) * 0.7, fx + sway * 0.3, top);
        };
        // The same curve is stroked twice, wide and dark, then narrow and light, which leaves a
        // dark edge along a bright middle.
        c.Stroke(frond, std::max(4.0, it.w * 0.09), it.main.Darker(0.15));
        c.Stroke(frond, std::max(2.0, it.w * 0.04), it.main.Lighter(0.15));
        PaintKit::Rounded(c, Shapes::Circle(fx + sway * 0.3, top, std::max(3.0, it.w * 0.07)),
                          fx + sway * 0.3, top, std::max(3.0, it.w * 0.07), it.second);
    }
}

// Coral: round or fan-shaped branches on a rock.
void PaintCoral(SceneCanvas& c, const SceneItem& it) {
    const int branches = std::max(1, it.count);
    const double baseY = it.y - it.h * 0.12;
    for (int i = 0; i < branches; ++i) {
        // Divides by 4 and not by the number of branches, so the places are fixed at 0.125, 0.375,
        // 0.625 and 0.875 of the width. Going from three branches to four adds one at the right
        // and moves none.
        const double t = (i + 0.5) / 4.0;
        const double bx = it.x - it.w / 2 + it.w * t;
        // The sine makes the middle branches taller: about 0.93 h against 0.76 h for the outer
        // ones.
        const double top = it.y - it.h * (0.65 + 0.3 * std::sin(t * kPi));
        const double width = it.w * 0.13;
        if (it.style == 0) {
            c.Stroke(Shapes::Line(it.x, baseY, bx, top), width, it.main.Darker(0.1));
            PaintKit::Rounded(c, Shapes::Circle(bx, top, width * 0.85), bx, top, width * 0.85,
                              it.main);
        } else {
            c.FillVertical(Shapes::Ellipse(bx, top + it.h * 0.15, width * 0.95, it.h * 0.22), top,
                           it.main.Lighter(0.2), top + it.h * 0.4, it.main.Darker(0.15));
            c.Stroke(Shapes::Line(bx, top + it.h * 0.3, it.x, baseY), width * 0.4,
                     it.main.Darker(0.2));
        }
    }
    // Painted last because it hides the point at baseY where all the branches meet.
    const PathFn rock =
        PaintKit::Blob(it.x, it.y - it.h * 0.08, it.w * 0.42, it.h * 0.13, 0.1, it.seed);
    PaintKit::Rounded(c, rock, it.x, it.y - it.h * 0.1, it.w * 0.4, it.second);
}

// A starfish lying on the sand, centred on (x, y): five arms, a spot in the middle and up to
// three dots.
void PaintStarfish(SceneCanvas& c, const SceneItem& it) {
    const double r = it.w / 2;
    const PathFn star = Shapes::Star(it.x, it.y, r, r * 0.45);
    c.Shadow(star, 2, 3, 2.5, {0, 0, 0, 0.25});
    PaintKit::Rounded(c, star, it.x, it.y, r, it.main);
    c.Fill(Shapes::Circle(it.x, it.y, r * 0.16), it.second);
    // A count of zero leaves the arms bare. The dots have fixed angles of -18, 54 and 126 degrees,
    // with y growing downwards, so one more never shifts the others.
    for (int i = 0; i < it.count; ++i) {
        const double a = (-90 + 72 * (i + 1)) * kPi / 180.0;
        c.Fill(
            Shapes::Circle(it.x + std::cos(a) * r * 0.52, it.y + std::sin(a) * r * 0.52, r * 0.09),
            it.second);
    }
}

// A column of bubbles rising from (x, y + h/2), the lowest the smallest.
void PaintBubbles(SceneCanvas& c, const SceneItem& it) {
    const int bubbles = std::max(1, it.count);
    const double bottom = it.y + it.h / 2;
    for (int i = 0; i < bubbles; ++i) {
        // With w 40 the radii are 6.4, 7.8, 9.2 and so on, and with h 120 the centres are 19.2
        // pixels apart in height, so neighbours do not touch. Both depend on the index only, so a
        // new bubble goes on top of the column.
        const double r = it.w * (0.16 + 0.035 * i);
        const double by = bottom - it.h * (0.08 + 0.16 * i);
        const double bx = it.x + it.w * 0.18 * std::sin(i * 1.9);
        c.Fill(Shapes::Circle(bx, by, r), it.second.WithAlpha(0.3));
        c.Stroke(Shapes::Circle(bx, by, r), 1.8, it.main);
        c.Fill(Shapes::Circle(bx - r * 0.35, by - r * 0.35, r * 0.25), {1, 1, 1, 0.85});
    }
}

// A treasure chest on the sand: bands, maybe a lock, maybe its lid open on its coins.
void PaintChest(SceneCanvas& c, const SceneItem& it) {
    const double left = it.x - it.w / 2;
    const double boxTop = it.y - it.h * 0.6;
    PaintKit::GroundShadow(c, it.x + it.w * 0.1, it.y, it.w * 0.6, it.h * 0.1);
    // Bit 1 shows the raised lid from the inside. The lid and coins are painted before the box,
    // whose front then covers the lower half of each coin.
    if (it.extras & 1u) {
        const PathFn lid = Shapes::Polygon({{left + 2, boxTop},
                                            {left + it.w * 0.08, it.y - it.h},
                                            {left + it.w * 0.92, it.y - it.h},
                                            {left + it.w - 2, boxTop}});
        c.FillVertical(lid, it.y - it.h, it.main.Darker(0.2), boxTop, it.main.Darker(0.45));
        for (int i = 0; i < 5; ++i) {
            const double cx = left + it.w * (0.2 + 0.15 * i);
            c.Fill(Shapes::Ellipse(cx, boxTop + 1, it.w * 0.09, it.h * 0.07), it.accent);
        }
    } else {
        // A closed lid is only 0.3 h high, so the chest is 0.9 h tall when shut and the full h
        // when open.
        const PathFn lid =
            Shapes::RoundedTop(left, boxTop - it.h * 0.3, it.w, it.h * 0.3, it.h * 0.2);
        c.FillVertical(lid, boxTop - it.h * 0.3, it.main.Lighter(0.15), boxTop, it.main);
        c.Fill(
            Shapes::RoundedRect(left + it.w * 0.15, boxTop - it.h * 0.3, it.w * 0.1, it.h * 0.3, 0),
            it.second);
        c.Fill(
            Shapes::RoundedRect(left + it.w * 0.75, boxTop - it.h * 0.3, it.w * 0.1, it.h * 0.3, 0),
            it.second);
    }
    const PathFn box = Shapes::RoundedRect(left, boxTop, it.w, it.y - boxTop, 2);
    c.FillVertical(box, boxTop, it.main, it.y, it.main.Darker(0.3));
    // These bands use the same offsets as those on the closed lid, so change both together or they
    // no longer line up.
    c.Fill(Shapes::RoundedRect(left + it.w * 0.15, boxTop, it.w * 0.1, it.y - boxTop, 0),
           it.second);
    c.Fill(Shapes::RoundedRect(left + it.w * 0.75, boxTop, it.w * 0.1, it.y - boxTop, 0),
           it.second);
    if (it.extras & 2u) {
        c.Fill(Shapes::RoundedRect(it.x - it.w * 0.07, boxTop + 2, it.w * 0.14, it.h * 0.22, 2),
               it.second.Lighter(0.2));
        c.Fill(Shapes::Circle(it.x, boxTop + 2 + it.h * 0.1, 1.8), {0.1, 0.08, 0.05, 1});
    }
}

}  // namespace

// The cases match the kinds ReefComposer creates. A new kind there needs a case here, or this
// painter draws nothing for it.
bool ReefPainter::Paint(SceneCanvas& canvas, const SceneItem& item) {
    switch (item.kind) {
        case ItemKind::Seabed:
            PaintSeabed(canvas, item);
            return true;
        case ItemKind::Fish:
            PaintFish(canvas, item);
            return true;
        case ItemKind::Seaweed:
            PaintSeaweed(canvas, item);
            return true;
        case ItemKind::Coral:
            PaintCoral(canvas, item);
            return true;
        case ItemKind::Starfish:
            PaintStarfish(canvas, item);
            return true;
        case ItemKind::Bubbles:
            PaintBubbles(canvas, item);
            return true;
        case ItemKind::Chest:
            PaintChest(canvas, item);
            return true;
        default:
            return false;
    }
}

}  // namespace tools::levelgen

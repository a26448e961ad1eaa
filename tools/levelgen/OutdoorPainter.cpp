/*
 * Turns one scene item into fills and strokes on a canvas. Paint picks the painter for the item's
 * kind, and that painter derives its shapes from the item's position and size, its colours, and
 * its own reading of style and extras. Nothing is kept between calls: painters that vary their
 * shapes build a new SeededRandom from the item's seed, so the order of the Range calls is part of
 * the look, and a draw added early shifts every later one. Later fills cover earlier ones, so each
 * painter works from back to front.
 */
#include "levelgen/OutdoorPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "levelgen/PaintKit.h"

namespace tools::levelgen {

using namespace engine;

namespace {

constexpr double kPi = std::numbers::pi;

// The item's y is the horizon: the vertical blend runs from main at the top edge to second at y.
// Width and height of the item are not read, since the sky covers the whole canvas.
void PaintSky(SceneCanvas& c, const SceneItem& it) {
    const PathFn all = Shapes::RoundedRect(0, 0, c.Width(), c.Height(), 0);
    c.FillVertical(all, 0, it.main, it.y, it.second);
    // A warm (or pale) glow low over the horizon.
    c.FillRadial(all, it.x, it.y, it.x, it.y, 330, it.third.WithAlpha(0.55),
                 it.third.WithAlpha(0.0));
}

// Scatters 70 dots between the top edge and the item's y. Each star takes four draws in a fixed
// order (x, y, radius, opacity), so changing the number of stars leaves the places of the earlier
// ones alone.
void PaintStars(SceneCanvas& c, const SceneItem& it) {
    SeededRandom random(it.seed);
    for (int i = 0; i < 70; ++i) {
        const double x = random.Range(0, c.Width());
        const double y = random.Range(0, it.y);
        const double r = random.Range(0.6, 1.7);
        c.Fill(Shapes::Circle(x, y, r), it.main.WithAlpha(random.Range(0.35, 0.95)));
    }
}

// Builds a ridge of seven inner points between two feet at the item's y, then fills the same
// outline twice: once for the rock and once, clipped, for the snow.
void PaintMountain(SceneCanvas& c, const SceneItem& it) {
    SeededRandom random(it.seed);
    const double top = it.y - it.h;
    std::vector<Shapes::Point> ridge{{it.x - it.w / 2, it.y}};
    const int steps = 8;
    for (int i = 1; i < steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        // Lift is a tent that is 0 at the feet and 1 in the middle: i = 1 gives t = 0.125 and lift
        // 0.25, i = 4 gives lift 1. The middle point gets 8 pixels more, so with h = 200 the peak
        // stands 172 to 208 pixels above the foot.
        const double lift = 1.0 - std::abs(t - 0.5) * 2.0;
        ridge.emplace_back(it.x - it.w / 2 + it.w * t,
                           it.y - it.h * lift * random.Range(0.82, 1.0) - (i == steps / 2 ? 8 : 0));
    }
    ridge.emplace_back(it.x + it.w / 2, it.y);
    c.FillVertical(Shapes::Polygon(ridge), top, it.main, it.y, it.second);
    // Snow: the ridge above a line a fifth of the way down.
    const double snowLine = top + it.h * 0.22;
    // The clip keeps the second fill to the part above the snow line, and save and restore keep
    // the clip from cutting later items. Even the lowest peak lies 0.18 h - 8 below top while the
    // clip ends at 0.22 h + 6, so some snow shows for any positive height.
    cairo_t* cr = c.Context();
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, c.Width(), snowLine + 6);
    cairo_clip(cr);
    c.Fill(Shapes::Polygon(ridge), it.third);
    cairo_restore(cr);
}

// Draws a rolling ridge over the full canvas width, filled down to the bottom edge. The item's x
// and w are not read; y and h set the band the ridge moves in, and the seed sets the two waves.
void PaintHill(SceneCanvas& c, const SceneItem& it) {
    SeededRandom random(it.seed);
    // Radians per pixel: the slow wave repeats about every 700 to 1570 pixels, the fast one about
    // every 314 to 524.
    const double f1 = random.Range(0.004, 0.009);
    const double f2 = random.Range(0.012, 0.02);
    const double p1 = random.Range(0, 2 * kPi);
    const double p2 = random.Range(0, 2 * kPi);
    const double width = c.Width();
    const double height = c.Height();
    // The weights 0.35 and 0.15 add up to 0.5, so the bracket stays between 0 and 1 and the ridge
    // between y - h and y.
    auto ridge = [=](double x) {
        return it.y - it.h * (0.5 + 0.35 * std::sin(x * f1 + p1) + 0.15 * std::sin(x * f2 + p2));
    };
    // The ridge is sampled every 8 pixels and joined by straight lines. The lambda holds copies of
    // everything it uses, so it does not depend on the locals of this function.
    const PathFn path = [=](cairo_t* cr) {
        cairo_move_to(cr, 0, height);
        for (double x = 0; x <= width; x += 8) {
            cairo_line_to(cr, x, ridge(x));
        }
        cairo_line_to(cr, width, height);
        cairo_close_path(cr);
    };
    c.FillVertical(path, it.y - it.h, it.main, height, it.second);
}

// The item's x and y are the centre of the water here, not a foot on the ground as for the
// mountain.
void PaintLake(SceneCanvas& c, const SceneItem& it) {
    const PathFn body = Shapes::Ellipse(it.x, it.y, it.w / 2, it.h / 2);
    c.FillVertical(body, it.y - it.h / 2, it.main, it.y + it.h / 2, it.second);
    SeededRandom random(it.seed);
    // Six short light ripples within about a third of the height above and below the centre. The
    // half length is drawn from 12 up to 0.2 w, so the range is in order only for a lake at least
    // 60 pixels wide.
    for (int i = 0; i < 6; ++i) {
        const double y = it.y - it.h / 3 + random.Range(0, it.h * 0.66);
        const double half = random.Range(12, it.w * 0.2);
        const double x = it.x + random.Range(-it.w * 0.25, it.w * 0.25);
        c.Stroke(Shapes::Line(x - half, y, x + half, y), 1.6, it.third.WithAlpha(0.5));
    }
}

// Paints the halo first, then the rays (extras bit 0), then the ring (style 1), and the disc last
// so that it stays crisp on top. All sizes follow from w; the item's h is not read.
void PaintSun(SceneCanvas& c, const SceneItem& it) {
    const double r = it.w / 2;
    c.FillRadial(Shapes::Circle(it.x, it.y, r * 2.4), it.x, it.y, it.x, it.y, r * 2.4,
                 it.third.WithAlpha(0.55), it.third.WithAlpha(0.0));
    if (it.extras & 1u) {
        // Twelve triangles 30 degrees apart. Each starts at 1.15 r, clear of the disc, and its tip
        // at 1.75 r stays inside the halo of 2.4 r, so adding the rays does not widen the sun's
        // outer reach.
        for (int i = 0; i < 12; ++i) {
            const double a = i * kPi / 6 + 0.12;
            const double b = 0.11;
            c.Fill(Shapes::Polygon(
                       {{it.x + std::cos(a - b) * r * 1.15, it.y + std::sin(a - b) * r * 1.15},
                        {it.x + std::cos(a) * r * 1.75, it.y + std::sin(a) * r * 1.75},
                        {it.x + std::cos(a + b) * r * 1.15, it.y + std::sin(a + b) * r * 1.15}}),
                   it.main.WithAlpha(0.9));
        }
    }
    if (it.style == 1) {
        c.Stroke(Shapes::Circle(it.x, it.y, r * 1.3), r * 0.12, it.second.WithAlpha(0.8));
    }
    // The light centre is moved up and to the left, which makes the disc look like a ball.
    c.FillRadial(Shapes::Circle(it.x, it.y, r), it.x - r * 0.3, it.y - r * 0.3, it.x, it.y, r,
                 it.main.Lighter(0.4), it.second);
}

// Style 1 is a crescent, any other style a full disc. The halo is shared by both and is painted
// first.
void PaintMoon(SceneCanvas& c, const SceneItem& it) {
    const double r = it.w / 2;
    c.FillRadial(Shapes::Circle(it.x, it.y, r * 2.2), it.x, it.y, it.x, it.y, r * 2.2,
                 it.third.WithAlpha(0.4), it.third.WithAlpha(0.0));
    if (it.style == 1) {
        c.FillRadial(Shapes::Crescent(it.x, it.y, r, it.x + r * 0.55, it.y - r * 0.25, r * 0.9),
                     it.x - r * 0.3, it.y, it.x, it.y, r, it.main, it.second);
        // The crescent ends here, so the crater bit has no effect on it.
        return;
    }
    c.FillRadial(Shapes::Circle(it.x, it.y, r), it.x - r * 0.3, it.y - r * 0.3, it.x, it.y, r,
                 it.main, it.second);
    // The craters are placed as fractions of r, and the farthest edge is about 0.58 r from the
    // centre, so they stay on the disc at any size.
    if (it.extras & 1u) {
        const Colour crater = it.second.Darker(0.18);
        c.Fill(Shapes::Circle(it.x - r * 0.3, it.y - r * 0.2, r * 0.22), crater);
        c.Fill(Shapes::Circle(it.x + r * 0.35, it.y + r * 0.15, r * 0.16), crater);
        c.Fill(Shapes::Circle(it.x - r * 0.05, it.y + r * 0.45, r * 0.12), crater);
    }
}

// Joins a flat rounded slab and a row of circles into one path, so the shadow and the colour blend
// treat the cloud as a single body and the puffs cast no shadows on each other.
void PaintCloud(SceneCanvas& c, const SceneItem& it) {
    SeededRandom random(it.seed);
    // Style is a number here, not a choice: style 0 gives three puffs, style 2 gives five.
    const int puffs = 3 + it.style;
    std::vector<PathFn> shapes;
    const double baseY = it.y + it.h * 0.2;
    shapes.push_back(
        Shapes::RoundedRect(it.x - it.w / 2, baseY - it.h * 0.3, it.w, it.h * 0.5, it.h * 0.25));
    for (int i = 0; i < puffs; ++i) {
        // With three puffs t is 1/6, 1/2 and 5/6, which puts them at about 0.25, 0.5 and 0.75 of
        // the width. The sine makes the middle one largest: 0.5 h against 0.39 h at the ends,
        // before the random 15 percent either way.
        const double t = (i + 0.5) / puffs;
        const double px = it.x - it.w / 2 + it.w * (0.12 + 0.76 * t);
        const double pr = it.h * (0.28 + 0.22 * std::sin(t * kPi)) * random.Range(0.85, 1.15);
        shapes.push_back(Shapes::Circle(px, baseY - pr * 0.55, pr));
    }
    // The sizes were drawn above and are stored in the shapes, so running this path again for the
    // fill gives the same outline as for the shadow.
    const PathFn all = [shapes](cairo_t* cr) {
        for (const PathFn& s : shapes) {
            s(cr);
        }
    };
    c.Shadow(all, 3, 5, 5, it.second.Darker(0.4).WithAlpha(0.25));
    c.FillVertical(all, it.y - it.h / 2, it.main, baseY + it.h * 0.2, it.second);
}

// All sizes follow from w, while h only raises the envelope's centre above the item's y. The
// basket and its ropes are measured from tip, so the longer envelope of style 1 carries them down
// with it.
void PaintBalloon(SceneCanvas& c, const SceneItem& it) {
    const double r = it.w / 2;
    const double cy = it.y - it.h * 0.15;
    const double tip = cy + r * (it.style == 1 ? 1.55 : 1.3);
    // The arc runs over the top from the lower left to the lower right, as cairo's angles grow
    // clockwise with y pointing down. One curve leads to the right side of the opening and another
    // returns to the exact start of the arc, so the outline closes without a step.
    const PathFn envelope = [=](cairo_t* cr) {
        cairo_arc(cr, it.x, cy, r, kPi * 0.85, kPi * 2.15);
        cairo_curve_to(cr, it.x + r * 0.9, cy + r * 0.7, it.x + r * 0.35, tip - r * 0.2,
                       it.x + r * 0.25, tip);
        cairo_line_to(cr, it.x - r * 0.25, tip);
        cairo_curve_to(cr, it.x - r * 0.35, tip - r * 0.2, it.x - r * 0.9, cy + r * 0.7,
                       it.x + std::cos(kPi * 0.85) * r, cy + std::sin(kPi * 0.85) * r);
        cairo_close_path(cr);
    };
    PaintKit::DropShadow(c, envelope, 6, 0.18);
    PaintKit::Rounded(c, envelope, it.x, cy, r, it.main);
    // Extras bit 0 adds three upright stripes. They are taller than the envelope (the side ones
    // start at cy - 1.2 r, the top is at cy - r), so they are clipped to it.
    if (it.extras & 1u) {
        cairo_t* cr = c.Context();
        cairo_save(cr);
        // Cairo keeps the current path between calls, and cairo_arc joins itself to a current
        // point with a line. Starting empty keeps leftovers out of the clip.
        cairo_new_path(cr);
        envelope(cr);
        cairo_clip(cr);
        for (int i = -1; i <= 1; i += 2) {
            c.Fill(Shapes::Ellipse(it.x + i * r * 0.5, cy + r * 0.2, r * 0.17, r * 1.4), it.second);
        }
        c.Fill(Shapes::Ellipse(it.x, cy + r * 0.2, r * 0.17, r * 1.5), it.second);
        // Ends the clip before the ropes and the basket, which hang below the envelope and would
        // otherwise be cut away.
        cairo_restore(cr);
    }
    const double basketTop = tip + r * 0.35;
    c.Stroke(Shapes::Line(it.x - r * 0.25, tip, it.x - r * 0.18, basketTop), 1.2,
             it.third.Darker(0.3));
    c.Stroke(Shapes::Line(it.x + r * 0.25, tip, it.x + r * 0.18, basketTop), 1.2,
             it.third.Darker(0.3));
    c.FillVertical(Shapes::RoundedRect(it.x - r * 0.22, basketTop, r * 0.44, r * 0.3, 2), basketTop,
                   it.third, basketTop + r * 0.3, it.third.Darker(0.3));
    // Extras bit 1 adds a pole and a pennant above the envelope, which makes the item taller by
    // 0.45 r.
    if (it.extras & 2u) {
        const double top = cy - r;
        c.Stroke(Shapes::Line(it.x, top, it.x, top - r * 0.45), 1.5, it.third.Darker(0.4));
        c.Fill(
            Shapes::Polygon(
                {{it.x, top - r * 0.45}, {it.x + r * 0.4, top - r * 0.35}, {it.x, top - r * 0.22}}),
            it.second);
    }
}

// Both wings are one open stroke that dips to the item's centre; style 1 adds a small body there.
void PaintBird(SceneCanvas& c, const SceneItem& it) {
    const double s = it.w / 2;
    // The stroke grows with the bird but never gets thinner than 2.2: a width of 30 gives 3, a
    // width of 20 gives 2.2 instead of 2.
    const double width = std::max(2.2, it.w / 10);
    const PathFn wings = [=](cairo_t* cr) {
        cairo_move_to(cr, it.x - s, it.y - s * 0.2);
        cairo_curve_to(cr, it.x - s * 0.6, it.y - s * 0.55, it.x - s * 0.2, it.y - s * 0.45, it.x,
                       it.y);
        cairo_curve_to(cr, it.x + s * 0.2, it.y - s * 0.45, it.x + s * 0.6, it.y - s * 0.55,
                       it.x + s, it.y - s * 0.2);
    };
    c.Stroke(wings, width, it.main);
    if (it.style == 1) {
        c.Fill(Shapes::Ellipse(it.x, it.y + s * 0.05, s * 0.22, s * 0.14), it.main);
    }
}

// The item's y is the foot of the trunk and y - h is about the top of the crown. The trunk is
// painted up to the crown's centre and the crown then covers its upper end, so no gap shows
// whatever the crown's outline is.
void PaintTree(SceneCanvas& c, const SceneItem& it) {
    SeededRandom random(it.seed);
    const double trunkW = it.w * 0.14;
    const double crownR = it.w / 2;
    // Style 1 has a crown 1.3 times as tall as crownR, so its centre moves down by as much to keep
    // the top in place. With w = 100, h = 180 and y = 400 the centre is at 270, or at 285 for
    // style 1.
    const double crownY = it.y - it.h + crownR * (it.style == 1 ? 1.3 : 1.0);
    PaintKit::GroundShadow(c, it.x + it.w * 0.1, it.y, it.w * 0.55, it.w * 0.1);
    const PathFn trunk = Shapes::Polygon({{it.x - trunkW * 0.7, it.y},
                                          {it.x - trunkW * 0.4, crownY},
                                          {it.x + trunkW * 0.4, crownY},
                                          {it.x + trunkW * 0.7, it.y}});
    c.FillLinear(trunk, it.x - trunkW, 0, it.third.Lighter(0.15), it.x + trunkW, 0,
                 it.third.Darker(0.3));
    PathFn crown;
    // A ring of five overlapping circles. Only this style draws from random for the crown (ten
    // draws), so fruit with the same seed lands elsewhere when the style changes.
    if (it.style == 0) {
        std::vector<PathFn> circles;
        for (int i = 0; i < 5; ++i) {
            const double a = i * 2 * kPi / 5 + random.Range(-0.3, 0.3);
            circles.push_back(Shapes::Circle(it.x + std::cos(a) * crownR * 0.45,
                                             crownY + std::sin(a) * crownR * 0.35,
                                             crownR * random.Range(0.5, 0.62)));
        }
        crown = [circles](cairo_t* cr) {
            for (const PathFn& s : circles) {
                s(cr);
            }
        };
    } else if (it.style == 1) {
        crown = PaintKit::Blob(it.x, crownY, crownR * 0.78, crownR * 1.3, 0.08, it.seed);
    } else {
        // Two flattened blobs, a wide one below and a narrower one above. The second seed gives
        // the upper one an outline of its own.
        crown = Shapes::Both(
            PaintKit::Blob(it.x, crownY + crownR * 0.3, crownR, crownR * 0.6, 0.1, it.seed),
            PaintKit::Blob(it.x, crownY - crownR * 0.35, crownR * 0.7, crownR * 0.5, 0.1,
                           it.seed + 1));
    }
    c.Shadow(crown, 4, 5, 5, {0.0, 0.05, 0.0, 0.25});
    PaintKit::Rounded(c, crown, it.x, crownY, crownR * 1.1, it.main);
    // Extras bit 0 scatters seven fruits. Their draws come after the crown's, so switching them on
    // does not alter the leaves.
    if (it.extras & 1u) {
        for (int i = 0; i < 7; ++i) {
            const double a = random.Range(0, 2 * kPi);
            // The distance is at most 0.56 crownR, and the factor on y stretches the ring for the
            // tall crown and flattens it for the others.
            const double d = random.Range(0.15, 0.7) * crownR * 0.8;
            const double fx = it.x + std::cos(a) * d;
            const double fy = crownY + std::sin(a) * d * (it.style == 1 ? 1.4 : 0.7);
            PaintKit::Rounded(c, Shapes::Circle(fx, fy, crownR * 0.11), fx, fy, crownR * 0.11,
                              it.accent);
        }
    }
    // Extras bit 1 hangs a small roofed box with a dark round hole on the tree, 35 percent of the
    // way from the crown's centre to the ground. It is painted last, so it lies over leaves and
    // fruit.
    if (it.extras & 2u) {
        const double bw = it.w * 0.2;
        const double by = crownY + (it.y - crownY) * 0.35;
        c.Fill(Shapes::RoundedRect(it.x - bw / 2, by, bw, bw, 2), it.accent.Lighter(0.2));
        c.Fill(Shapes::Polygon(
                   {{it.x - bw * 0.65, by}, {it.x, by - bw * 0.5}, {it.x + bw * 0.65, by}}),
               it.accent.Darker(0.3));
        c.Fill(Shapes::Circle(it.x, by + bw * 0.45, bw * 0.18), {0.1, 0.08, 0.06, 1});
    }
}

// Stacks triangles on a short trunk. The trunk reaches 2 pixels above the lowest edge of the green
// so that no seam shows between them.
void PaintPine(SceneCanvas& c, const SceneItem& it) {
    PaintKit::GroundShadow(c, it.x + it.w * 0.1, it.y, it.w * 0.5, it.w * 0.09);
    const double trunkH = it.h * 0.14;
    c.Fill(Shapes::RoundedRect(it.x - it.w * 0.06, it.y - trunkH - 2, it.w * 0.12, trunkH + 2, 1),
           it.third);
    // Style counts extra tiers: style 0 has three, style 1 has four.
    const int tiers = 3 + it.style;
    // Each tier starts 0.7 of a tier above the last, so all of them together are 0.7 * tiers + 0.3
    // tiers high and the tip lands exactly at y - h. With h = 200 and three tiers, the trunk is 28
    // and a tier 71.7: 28 + 2 * 50.2 + 71.7 is 200.
    const double tierH = (it.h - trunkH) / (tiers * 0.7 + 0.3);
    for (int i = 0; i < tiers; ++i) {
        const double bottom = it.y - trunkH - i * tierH * 0.7;
        // Three tiers have 1.0, 0.8 and 0.6 of the full half width. They are painted from the
        // bottom up, so each one overlaps the tier under it.
        const double half = it.w / 2 * (1.0 - 0.6 * i / tiers);
        const PathFn tier =
            Shapes::Polygon({{it.x - half, bottom}, {it.x, bottom - tierH}, {it.x + half, bottom}});
        c.FillLinear(tier, it.x - half, 0, it.main.Lighter(0.12), it.x + half, 0, it.second);
    }
}

// The item's h is the height of the walls only. The roof rises up to 0.65 h above them, so a
// gabled house with h = 100 is 165 tall without its chimney smoke. Extras bits: 0 chimney, 1 door,
// 2 windows, 3 smoke, 4 window boxes.
void PaintHouse(SceneCanvas& c, const SceneItem& it) {
    const double left = it.x - it.w / 2;
    const double top = it.y - it.h;
    const double roofH = it.h * 0.65;
    PaintKit::GroundShadow(c, it.x + it.w * 0.12, it.y, it.w * 0.65, it.h * 0.1);
    // The chimney is painted before the roof, which then hides its foot along the slope.
    if (it.extras & 1u) {
        const double cx = it.x + it.w * 0.22;
        c.FillVertical(Shapes::RoundedRect(cx, top - roofH * 0.9, it.w * 0.12, roofH * 0.8, 1),
                       top - roofH, it.third.Lighter(0.1), top, it.third.Darker(0.2));
        // Smoke is tested inside the chimney's branch, so bit 3 alone draws nothing. The three
        // puffs grow from 0.05 w to 0.1 w as they drift up and to the right.
        if (it.extras & 8u) {
            for (int i = 0; i < 3; ++i) {
                const double r = it.w * (0.05 + 0.025 * i);
                c.Fill(Shapes::Circle(cx + it.w * 0.06 + i * it.w * 0.06,
                                      top - roofH * 0.95 - r - i * it.w * 0.09, r),
                       Colour{0.92, 0.92, 0.95, 0.75});
            }
        }
    }
    const PathFn body = Shapes::RoundedRect(left, top, it.w, it.h, 1);
    c.FillLinear(body, left, 0, it.second.Lighter(0.08), left + it.w, 0, it.second.Darker(0.12));
    // Style 0 is a gable with its peak over the middle; any other style has a flat top at three
    // quarters of that height. Both have eaves 0.08 w past the walls and reach 2 pixels down over
    // them to hide the joint.
    const PathFn roof = it.style == 0 ? Shapes::Polygon({{left - it.w * 0.08, top + 2},
                                                         {it.x, top - roofH},
                                                         {left + it.w * 1.08, top + 2}})
                                      : Shapes::Polygon({{left - it.w * 0.08, top + 2},
                                                         {left + it.w * 0.18, top - roofH * 0.75},
                                                         {left + it.w * 0.82, top - roofH * 0.75},
                                                         {left + it.w * 1.08, top + 2}});
    c.Shadow(roof, 0, 4, 3, {0, 0, 0, 0.3});
    c.FillVertical(roof, top - roofH, it.main.Lighter(0.1), top, it.main.Darker(0.15));
    const Colour glass{0.78, 0.9, 0.98, 1};
    if (it.extras & 4u) {
        const double ws = it.w * 0.22;
        for (int i = -1; i <= 1; i += 2) {
            // The loop takes -1 and 1, for the left and the right window. Each covers 0.15 w to
            // 0.37 w from the middle, which leaves room for the door, whose half width is 0.1 w.
            const double wx = it.x + i * it.w * 0.26 - ws / 2;
            const double wy = top + it.h * 0.2;
            c.Fill(Shapes::RoundedRect(wx - 2, wy - 2, ws + 4, ws + 4, 2), Colour{1, 1, 1, 1});
            c.FillVertical(Shapes::RoundedRect(wx, wy, ws, ws, 1), wy, glass, wy + ws,
                           glass.Darker(0.2));
            c.Stroke(Shapes::Line(wx + ws / 2, wy, wx + ws / 2, wy + ws), 1.5, Colour{1, 1, 1, 1});
            // The boxes hang on the windows, so bit 4 shows only together with bit 2.
            if (it.extras & 16u) {
                c.Fill(Shapes::RoundedRect(wx - 3, wy + ws + 1, ws + 6, it.h * 0.08, 2),
                       it.third.Darker(0.1));
                for (int f = 0; f < 4; ++f) {
                    c.Fill(Shapes::Circle(wx + ws * (0.1 + 0.27 * f), wy + ws, it.w * 0.035),
                           it.accent);
                }
            }
        }
    }
    if (it.extras & 2u) {
        const double dw = it.w * 0.2;
        const double dh = it.h * 0.45;
        c.FillVertical(Shapes::RoundedTop(it.x - dw / 2, it.y - dh, dw, dh, dw * 0.45), it.y - dh,
                       it.third.Lighter(0.1), it.y, it.third.Darker(0.25));
        c.Fill(Shapes::Circle(it.x + dw * 0.28, it.y - dh * 0.45, 1.6), Colour{0.95, 0.85, 0.4, 1});
    }
}

// A row of overlapping circles along the ground, joined into one path so that the shading runs
// over the whole bush and not over each circle.
void PaintBush(SceneCanvas& c, const SceneItem& it) {
    SeededRandom random(it.seed);
    const int blobs = it.style == 0 ? 3 : 5;
    // This local list holds the circles' paths; the flag bits are the item's own extras.
    std::vector<PathFn> extras;
    std::vector<Shapes::Point> centres;
    for (int i = 0; i < blobs; ++i) {
        // The test for a single blob guards the division by blobs - 1; the counts used here are 3
        // and 5.
        const double t = blobs == 1 ? 0.5 : static_cast<double>(i) / (blobs - 1);
        const double r = it.h * (0.42 + 0.18 * std::sin(t * kPi)) * random.Range(0.9, 1.1);
        // The first circle touches the left edge of the item and the last one the right edge,
        // whatever their random radii are, so the bush keeps its width.
        const double bx = it.x - it.w / 2 + r + (it.w - 2 * r) * t;
        const double by = it.y - r * 0.95;
        centres.emplace_back(bx, by);
        extras.push_back(Shapes::Circle(bx, by, r));
    }
    const PathFn all = [extras](cairo_t* cr) {
        for (const PathFn& p : extras) {
            p(cr);
        }
    };
    PaintKit::GroundShadow(c, it.x + 4, it.y, it.w * 0.55, it.h * 0.12);
    PaintKit::Rounded(c, all, it.x, it.y - it.h / 2, it.w / 2, it.main);
    // Extras bit 0 adds nine dots, dealt to the circles in turn: three each with three circles,
    // while with five the last gets one and the others two. They are drawn after the leaves, so
    // the outline is the same with or without them.
    if (it.extras & 1u) {
        for (int i = 0; i < 9; ++i) {
            const auto& centre = centres[static_cast<std::size_t>(i) % centres.size()];
            const double bx = centre.first + random.Range(-it.h * 0.3, it.h * 0.3);
            const double by = centre.second + random.Range(-it.h * 0.25, it.h * 0.25);
            c.Fill(Shapes::Circle(bx, by, std::max(2.5, it.h * 0.07)), it.accent);
        }
    }
}

void PaintFlowers(SceneCanvas& c, const SceneItem& it) {
    SeededRandom random(it.seed);
    // The blooms keep their places when one more or one fewer is drawn: they stand on a grid
    // of four and the count fills it from the left.
    const int slots = 4;
    // A count of zero or less means the full row, and more than four is cut to four.
    const int count = it.count > 0 ? std::min(it.count, slots) : slots;
    for (int i = 0; i < count; ++i) {
        // With w = 80 the slots stand 10, 30, 50 and 70 pixels from the left edge, moved by up to
        // 3. Each flower takes two draws, this one and the height below, so a change of count does
        // not disturb the draws of the flowers before it.
        const double fx = it.x - it.w / 2 + it.w * (i + 0.5) / slots + random.Range(-3, 3);
        const double fy = it.y - it.h * random.Range(0.55, 0.95);
        const double r = it.w / count * 0.38;
        c.Stroke(Shapes::Line(fx, it.y, fx, fy), 2.2, it.second);
        c.Fill(Shapes::Ellipse(fx + 5, it.y - (it.y - fy) * 0.4, 5, 2.2, -30), it.second);
        // Style 0 is a round bloom of five petals with a centre laid over them; any other style is
        // a cup with three points at its rim.
        if (it.style == 0) {
            for (int p = 0; p < 5; ++p) {
                const double a = p * 2 * kPi / 5;
                c.Fill(
                    Shapes::Circle(fx + std::cos(a) * r * 0.6, fy + std::sin(a) * r * 0.6, r * 0.5),
                    it.main);
            }
            c.Fill(Shapes::Circle(fx, fy, r * 0.38), it.third);
        } else {
            c.FillVertical(Shapes::Polygon({{fx - r, fy - r},
                                            {fx - r * 0.5, fy - r * 0.4},
                                            {fx, fy - r * 1.1},
                                            {fx + r * 0.5, fy - r * 0.4},
                                            {fx + r, fy - r},
                                            {fx + r * 0.8, fy + r * 0.3},
                                            {fx, fy + r * 0.6},
                                            {fx - r * 0.8, fy + r * 0.3}}),
                           fy - r, it.main.Lighter(0.2), fy + r, it.main.Darker(0.2));
        }
    }
}

// The blob's centre is 0.45 h above the ground and its half height is 0.5 h, so the stone sinks in
// a little instead of balancing on its lowest point.
void PaintRock(SceneCanvas& c, const SceneItem& it) {
    PaintKit::GroundShadow(c, it.x + 3, it.y, it.w * 0.55, it.h * 0.15);
    const PathFn rock =
        PaintKit::Blob(it.x, it.y - it.h * 0.45, it.w / 2, it.h * 0.5, 0.12, it.seed);
    PaintKit::Rounded(c, rock, it.x, it.y - it.h / 2, it.w / 2, it.main);
    if (it.style == 1) {
        // The pebble sits on the rock's right edge and is painted over it. Its shifted seed keeps
        // it from being a small copy of the rock's outline.
        const PathFn pebble = PaintKit::Blob(it.x + it.w * 0.5, it.y - it.h * 0.2, it.w * 0.22,
                                             it.h * 0.22, 0.1, it.seed + 7);
        PaintKit::Rounded(c, pebble, it.x + it.w * 0.5, it.y - it.h * 0.2, it.w * 0.22,
                          it.main.Lighter(0.1));
    }
}

// Here extras is a mask of the pickets present: bit i draws picket i, 0xFF draws all eight, and 0
// leaves just the two rails.
void PaintFence(SceneCanvas& c, const SceneItem& it) {
    const int pickets = 8;
    // With w = 160 each picket has a 20 pixel slot, is 12 wide and stands 4 in from the slot's
    // left side. Places depend on the index alone, so clearing one bit leaves a gap and moves no
    // other picket.
    const double step = it.w / pickets;
    const double pw = step * 0.6;
    const double left = it.x - it.w / 2;
    for (int rail = 0; rail < 2; ++rail) {
        const double ry = it.y - it.h * (0.3 + 0.4 * rail);
        c.Fill(Shapes::RoundedRect(left, ry, it.w, it.h * 0.1, 1), it.main.Darker(0.12));
    }
    for (int i = 0; i < pickets; ++i) {
        if ((it.extras & (1u << i)) == 0) {
            continue;
        }
        const double px = left + step * i + (step - pw) / 2;
        const double top = it.y - it.h;
        const PathFn picket = it.style == 0 ? Shapes::Polygon({{px, it.y},
                                                               {px, top + pw * 0.5},
                                                               {px + pw / 2, top},
                                                               {px + pw, top + pw * 0.5},
                                                               {px + pw, it.y}})
                                            : Shapes::RoundedTop(px, top, pw, it.h, pw / 2);
        c.Shadow(picket, 2, 1, 1.5, {0, 0, 0, 0.25});
        c.FillLinear(picket, px, 0, it.main.Lighter(0.15), px + pw, 0, it.main.Darker(0.1));
    }
}

}  // namespace

// A new outdoor kind needs a case here as well as a painter. Without one it falls to the default,
// which paints nothing and returns false, and because of that default compilers do not usually
// warn about the missing case.
bool OutdoorPainter::Paint(SceneCanvas& canvas, const SceneItem& item) {
    switch (item.kind) {
        case ItemKind::Sky:
            PaintSky(canvas, item);
            return true;
        case ItemKind::Stars:
            PaintStars(canvas, item);
            return true;
        case ItemKind::Mountain:
            PaintMountain(canvas, item);
            return true;
        case ItemKind::Hill:
            PaintHill(canvas, item);
            return true;
        case ItemKind::Lake:
            PaintLake(canvas, item);
            return true;
        case ItemKind::Sun:
            PaintSun(canvas, item);
            return true;
        case ItemKind::Moon:
            PaintMoon(canvas, item);
            return true;
        case ItemKind::Cloud:
            PaintCloud(canvas, item);
            return true;
        case ItemKind::Balloon:
            PaintBalloon(canvas, item);
            return true;
        case ItemKind::Bird:
            PaintBird(canvas, item);
            return true;
        case ItemKind::Tree:
            PaintTree(canvas, item);
            return true;
        case ItemKind::Pine:
            PaintPine(canvas, item);
            return true;
        case ItemKind::House:
            PaintHouse(canvas, item);
            return true;
        case ItemKind::Bush:
            PaintBush(canvas, item);
            return true;
        case ItemKind::Flowers:
            PaintFlowers(canvas, item);
            return true;
        case ItemKind::Rock:
            PaintRock(canvas, item);
            return true;
        case ItemKind::Fence:
            PaintFence(canvas, item);
            return true;
        default:
            return false;
    }
}

}  // namespace tools::levelgen

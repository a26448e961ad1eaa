/*
 * Turns one SceneItem into cairo drawing, choosing a routine by the item's kind and building the
 * object from overlapping shapes, so the order of the calls decides what hides what. Except for
 * the table top, the item's position is the middle of the object's base, and since y grows
 * downwards the outlines are built upwards from it. Style selects a variant, extras is a set of
 * bits whose meaning differs from one routine to the next, and the seed drives scattered detail.
 * Each standing object lays its ground shadow first, so that the body covers the shadow's inner
 * part. Nothing is remembered between calls except what is already on the canvas.
 */
#include "levelgen/TablePainter.h"

#include <cmath>
#include <numbers>

#include "levelgen/PaintKit.h"

namespace tools::levelgen {

using namespace engine;

namespace {

constexpr double kPi = std::numbers::pi;

// Left-to-right shading that makes an upright body look turned.
void Turned(SceneCanvas& c, const PathFn& path, double left, double right, Colour colour) {
    // The gradient axis is horizontal, so only x decides the shade and both y values can stay 0.
    // Callers pass the left and right edges of the body, which puts the brightest band 30% of the
    // way across and the darkest at the right edge.
    cairo_pattern_t* g = cairo_pattern_create_linear(left, 0, right, 0);
    const Colour lit = colour.Lighter(0.35);
    const Colour dark = colour.Darker(0.3);
    cairo_pattern_add_color_stop_rgba(g, 0.0, colour.r, colour.g, colour.b, colour.a);
    cairo_pattern_add_color_stop_rgba(g, 0.3, lit.r, lit.g, lit.b, colour.a);
    cairo_pattern_add_color_stop_rgba(g, 1.0, dark.r, dark.g, dark.b, colour.a);
    cairo_t* cr = c.Context();
    // A path left over on the context would be filled together with this one, so it is dropped
    // first.
    cairo_new_path(cr);
    path(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // cairo_set_source took its own reference to the pattern, so this releases only the one held
    // here. Without it each call would leak a pattern.
    cairo_pattern_destroy(g);
}

// The size is half the leaf's length. The outline turns by the given degrees but the gradient
// stays level, running from light on the left to dark on the right across the unrotated length.
void Leaf(SceneCanvas& c, double x, double y, double size, double degrees) {
    c.FillLinear(Shapes::Ellipse(x, y, size, size * 0.42, degrees), x - size, y,
                 Colour{0.45, 0.72, 0.3, 1}, x + size, y, Colour{0.2, 0.45, 0.15, 1});
}

// A fruit seller's sticker on the lit side of a fruit.
void Sticker(SceneCanvas& c, double x, double y, double r) {
    // Here r is the radius of the fruit, not of the sticker, so the label keeps its proportion on
    // fruit of any size.
    c.Fill(Shapes::Ellipse(x, y, r * 0.26, r * 0.18, -15), Colour{0.98, 0.97, 0.92, 1});
    c.Fill(Shapes::Circle(x, y, r * 0.09), Colour{0.2, 0.45, 0.85, 1});
}

void PaintTableTop(SceneCanvas& c, const SceneItem& it) {
    // For the table top y is the back edge of the surface and h its depth on screen. The surface
    // spans the full canvas width whatever the item's x and w are.
    const PathFn top = Shapes::RoundedRect(0, it.y, c.Width(), it.h, 0);
    c.FillVertical(top, it.y, it.main.Darker(0.08), it.y + it.h, it.main.Lighter(0.1));
    if (it.style == 0) {
        SeededRandom random(it.seed);
        for (int i = 0; i < 14; ++i) {
            // The 4 unit margin keeps the grain off both edges, which needs a depth above 8 for
            // the range to stay in order. Each line starts at 300 or less and ends at 340 or more,
            // so it is at least 40 long and runs left to right.
            const double y = it.y + random.Range(4, it.h - 4);
            c.Stroke(Shapes::Line(random.Range(-40, 300), y, random.Range(340, 700), y), 1.0,
                     it.second.WithAlpha(0.25));
        }
    }
    // Everything from here to the bottom of the canvas is the front face. With y 300 and h 60 it
    // starts at 360.
    const double front = it.y + it.h;
    c.FillVertical(Shapes::RoundedRect(0, front, c.Width(), c.Height() - front, 0), front, it.third,
                   c.Height(), it.third.Darker(0.35));
    // Painted after both faces because it straddles their joint, one unit above the edge and two
    // below.
    c.Fill(Shapes::RoundedRect(0, front - 1, c.Width(), 3, 0), it.main.Lighter(0.3));
}

void PaintApple(SceneCanvas& c, const SceneItem& it) {
    const double r = it.w / 2;
    // Only the width sets the apple's size; h is not read. Style 1 is the taller shape, and its
    // centre is lifted further so that the base still rests near y. With r = 20 the bottom dimple
    // ends about 1.6 above y in style 1 and 1.9 in style 0.
    const double cy = it.y - r * (it.style == 1 ? 1.05 : 0.95);
    const double ry = it.style == 1 ? r * 1.08 : r * 0.95;
    PaintKit::GroundShadow(c, it.x + r * 0.2, it.y, r * 0.9, r * 0.18);
    // The outline starts in the dent at the top and runs clockwise. The control points at 1.2 ry
    // pull the shoulders above the dent, and those at 1.05 ry pull two lobes below the base point.
    // The left half mirrors the right, so a changed number on one side needs the same change on
    // the other.
    const PathFn body = [=](cairo_t* cr) {
        cairo_move_to(cr, it.x, cy - ry * 0.75);
        cairo_curve_to(cr, it.x + r * 0.6, cy - ry * 1.2, it.x + r * 1.15, cy - ry * 0.3,
                       it.x + r * 0.9, cy + ry * 0.45);
        cairo_curve_to(cr, it.x + r * 0.7, cy + ry * 1.05, it.x + r * 0.2, cy + ry * 1.0, it.x,
                       cy + ry * 0.9);
        cairo_curve_to(cr, it.x - r * 0.2, cy + ry * 1.0, it.x - r * 0.7, cy + ry * 1.05,
                       it.x - r * 0.9, cy + ry * 0.45);
        cairo_curve_to(cr, it.x - r * 1.15, cy - ry * 0.3, it.x - r * 0.6, cy - ry * 1.2, it.x,
                       cy - ry * 0.75);
        cairo_close_path(cr);
    };
    PaintKit::Rounded(c, body, it.x, cy, r, it.main);
    // The stalk begins slightly below the dent, inside the body, so no gap shows between them.
    c.Stroke(Shapes::Line(it.x, cy - ry * 0.7, it.x + r * 0.12, cy - ry * 1.15), 2.2,
             Colour{0.35, 0.22, 0.1, 1});
    // Bit 1 adds a leaf and bit 2 a sticker, for the apple, the orange and the pear alike.
    if (it.extras & 1u) {
        Leaf(c, it.x + r * 0.38, cy - ry * 1.05, r * 0.35, -25);
    }
    if (it.extras & 2u) {
        Sticker(c, it.x - r * 0.35, cy + ry * 0.1, r);
    }
}

void PaintOrange(SceneCanvas& c, const SceneItem& it) {
    const double r = it.w / 2;
    const double cy = it.y - r;
    PaintKit::GroundShadow(c, it.x + r * 0.2, it.y, r * 0.9, r * 0.18);
    PaintKit::Rounded(c, Shapes::Circle(it.x, cy, r), it.x, cy, r, it.main);
    SeededRandom random(it.seed);
    for (int i = 0; i < 14; ++i) {
        // A random angle and distance place each pore. Stopping at 0.8 of the radius keeps the
        // dots clear of the rim, where flat dots would spoil the round look.
        const double a = random.Range(0, 2 * kPi);
        const double d = random.Range(0.2, 0.8) * r;
        c.Fill(Shapes::Circle(it.x + std::cos(a) * d, cy + std::sin(a) * d, 0.9),
               it.main.Darker(0.2).WithAlpha(0.6));
    }
    c.Fill(Shapes::Circle(it.x, cy - r * 0.88, 2), Colour{0.35, 0.4, 0.15, 1});
    if (it.extras & 1u) {
        Leaf(c, it.x - r * 0.35, cy - r * 0.95, r * 0.38, 20);
    }
    if (it.extras & 2u) {
        Sticker(c, it.x + r * 0.3, cy + r * 0.15, r);
    }
}

void PaintPear(SceneCanvas& c, const SceneItem& it) {
    const double r = it.w / 2;
    const double bodyY = it.y - r;
    // The pear is a head stacked on a body of radius r, and style 1 stretches the neck between
    // them. The height follows from the width alone: in style 0 the top point lies 2.45 r above y,
    // which is 49 for a width of 40.
    const double headY = bodyY - r * (it.style == 1 ? 1.15 : 0.95);
    PaintKit::GroundShadow(c, it.x + r * 0.2, it.y, r * 0.9, r * 0.18);
    const PathFn body = PaintKit::SmoothLoop({{it.x, headY - r * 0.5},
                                              {it.x + r * 0.45, headY},
                                              {it.x + r * 0.95, bodyY},
                                              {it.x + r * 0.6, bodyY + r * 0.9},
                                              {it.x - r * 0.6, bodyY + r * 0.9},
                                              {it.x - r * 0.95, bodyY},
                                              {it.x - r * 0.45, headY}});
    // The outline is taller than a circle, so the shading centre moves up towards the neck and its
    // radius grows to 1.2 r.
    PaintKit::Rounded(c, body, it.x, bodyY - r * 0.3, r * 1.2, it.main);
    c.Stroke(Shapes::Line(it.x, headY - r * 0.45, it.x - r * 0.1, headY - r * 0.85), 2.2,
             Colour{0.35, 0.22, 0.1, 1});
    if (it.extras & 1u) {
        Leaf(c, it.x + r * 0.3, headY - r * 0.8, r * 0.35, -30);
    }
    if (it.extras & 2u) {
        Sticker(c, it.x - r * 0.3, bodyY + r * 0.1, r);
    }
}

void PaintGrapes(SceneCanvas& c, const SceneItem& it) {
    const int rows = it.style == 0 ? 4 : 5;
    // A row of four grapes spaced 1.7 r apart is 3 * 1.7 r + 2 r = 7.1 r wide, so a seventh of the
    // width makes the widest row of style 0 fit the item almost exactly.
    const double r = it.w / 7;
    PaintKit::GroundShadow(c, it.x + 4, it.y, it.w * 0.45, r * 0.6);
    for (int row = 0; row < rows; ++row) {
        // Style 0 narrows by one grape a row, giving 4, 3, 2, 1. Style 1 is a longer bunch of 3,
        // 3, 3, 2, 2. The lower bound of 1 keeps a row from vanishing if the row numbers are
        // changed.
        const int count = std::max(1, (it.style == 0 ? 4 : 3) - row * (it.style == 0 ? 1 : 0) -
                                          (it.style == 1 && row > 2 ? 1 : 0));
        // Rows are 1.55 r apart, less than a grape's diameter, so each row overlaps the one above
        // and must be painted after it. The bunch hangs from the top of the item, not up from y.
        const double ry = it.y - it.h + r * 1.2 + row * r * 1.55;
        for (int i = 0; i < count; ++i) {
            // Centres the row on x: four grapes sit at -1.5, -0.5, 0.5 and 1.5 steps, three at -1,
            // 0 and 1. Rows that differ by one grape therefore interlock.
            const double rx = it.x + (i - (count - 1) / 2.0) * r * 1.7;
            PaintKit::Rounded(c, Shapes::Circle(rx, ry, r), rx, ry, r, it.main);
        }
    }
    c.Stroke(Shapes::Line(it.x, it.y - it.h + r * 0.3, it.x + r, it.y - it.h - r * 0.6), 2.5,
             Colour{0.35, 0.25, 0.12, 1});
}

void PaintBowl(SceneCanvas& c, const SceneItem& it) {
    // Style 0 is a shallower bowl that leaves the top quarter of h unused. With h 36 the rim lies
    // 27 above y, and the stripe and the opening scale with that depth.
    const double depth = it.style == 1 ? it.h : it.h * 0.75;
    const double rimY = it.y - depth;
    PaintKit::GroundShadow(c, it.x + 6, it.y, it.w * 0.5, it.h * 0.12);
    const PathFn body = [=](cairo_t* cr) {
        cairo_move_to(cr, it.x - it.w / 2, rimY);
        cairo_curve_to(cr, it.x - it.w / 2, rimY + depth * 0.9, it.x - it.w * 0.2, it.y, it.x,
                       it.y);
        cairo_curve_to(cr, it.x + it.w * 0.2, it.y, it.x + it.w / 2, rimY + depth * 0.9,
                       it.x + it.w / 2, rimY);
        cairo_close_path(cr);
    };
    Turned(c, body, it.x - it.w / 2, it.x + it.w / 2, it.main);
    if (it.extras & 1u) {
        cairo_t* cr = c.Context();
        // The stripe is a plain rectangle as wide as the rim, so the body is set as a clip to cut
        // it to the curved sides. A cairo clip can only shrink, so the save and restore pair is
        // what stops it from cutting off everything painted later.
        cairo_save(cr);
        cairo_new_path(cr);
        body(cr);
        cairo_clip(cr);
        c.Fill(Shapes::RoundedRect(it.x - it.w / 2, rimY + depth * 0.3, it.w, depth * 0.18, 0),
               it.accent);
        cairo_restore(cr);
    }
    // The opening goes over the flat top of the body and any stripe. It is darker at the far edge
    // than at the near one, which makes it read as a hollow.
    c.FillVertical(Shapes::Ellipse(it.x, rimY, it.w / 2, depth * 0.14), rimY - depth * 0.14,
                   it.main.Darker(0.35), rimY + depth * 0.14, it.main.Darker(0.1));
    c.Stroke(Shapes::Ellipse(it.x, rimY, it.w / 2, depth * 0.14), 1.5, it.main.Lighter(0.4));
}

// Gives the outline as eight points, down the left side and up the right, mirrored about x. Style
// 1 is a nearly straight jar, style 2 a wide mouth over a pinched neck, and any other value a slim
// neck over a full belly. PaintVase uses the one result for shadow, fill and clip, which keeps
// them aligned.
PathFn VaseBody(const SceneItem& it) {
    const double x = it.x;
    const double bottom = it.y;
    const double top = it.y - it.h;
    // This is half the item's width, so a factor of 1 reaches the item's edge.
    const double w = it.w / 2;
    if (it.style == 1) {
        return PaintKit::SmoothLoop({{x - w * 0.45, top},
                                     {x - w * 0.75, top + it.h * 0.3},
                                     {x - w * 0.8, bottom - it.h * 0.2},
                                     {x - w * 0.65, bottom},
                                     {x + w * 0.65, bottom},
                                     {x + w * 0.8, bottom - it.h * 0.2},
                                     {x + w * 0.75, top + it.h * 0.3},
                                     {x + w * 0.45, top}});
    }
    if (it.style == 2) {
        return PaintKit::SmoothLoop({{x - w * 0.7, top},
                                     {x - w * 0.3, top + it.h * 0.25},
                                     {x - w, bottom - it.h * 0.35},
                                     {x - w * 0.45, bottom},
                                     {x + w * 0.45, bottom},
                                     {x + w, bottom - it.h * 0.35},
                                     {x + w * 0.3, top + it.h * 0.25},
                                     {x + w * 0.7, top}});
    }
    return PaintKit::SmoothLoop({{x - w * 0.3, top},
                                 {x - w * 0.28, top + it.h * 0.3},
                                 {x - w, bottom - it.h * 0.3},
                                 {x - w * 0.5, bottom},
                                 {x + w * 0.5, bottom},
                                 {x + w, bottom - it.h * 0.3},
                                 {x + w * 0.28, top + it.h * 0.3},
                                 {x + w * 0.3, top}});
}

void PaintVase(SceneCanvas& c, const SceneItem& it) {
    const double top = it.y - it.h;
    PaintKit::GroundShadow(c, it.x + 6, it.y, it.w * 0.5, it.w * 0.09);
    // The flowers come before the body so that the vase hides the stem ends, which start 6 below
    // its mouth. They rise above the item's own height, by up to 0.8 h plus the petals.
    if (it.extras & 1u) {
        SeededRandom random(it.seed);
        for (int i = 0; i < 5; ++i) {
            // An angle of -pi/2 points straight up. The five stems fan out by 0.38 radians each,
            // from -0.76 to 0.76, and since the jitter is at most 0.08 either way, neighbours stay
            // at least 0.22 apart and keep their order.
            const double a = -kPi / 2 + (i - 2) * 0.38 + random.Range(-0.08, 0.08);
            const double len = it.h * random.Range(0.55, 0.8);
            const double fx = it.x + std::cos(a) * len;
            const double fy = top + std::sin(a) * len;
            c.Stroke(Shapes::Line(it.x, top + 6, fx, fy), 2.0, Colour{0.3, 0.52, 0.25, 1});
            const Colour bloom = i % 2 == 0 ? it.accent : it.second;
            for (int p = 0; p < 6; ++p) {
                // Six petals at 60 degree steps. They sit 0.07 w out with a radius of 0.065 w, so
                // they overlap each other and leave a tiny gap in the middle for the yellow centre
                // to cover.
                const double pa = p * kPi / 3;
                c.Fill(Shapes::Circle(fx + std::cos(pa) * it.w * 0.07,
                                      fy + std::sin(pa) * it.w * 0.07, it.w * 0.065),
                       bloom);
            }
            c.Fill(Shapes::Circle(fx, fy, it.w * 0.05), Colour{0.98, 0.85, 0.3, 1});
        }
    }
    const PathFn body = VaseBody(it);
    c.Shadow(body, 5, 3, 5, Colour{0, 0, 0, 0.22});
    Turned(c, body, it.x - it.w / 2, it.x + it.w / 2, it.main);
    if (it.extras & 2u) {
        cairo_t* cr = c.Context();
        cairo_save(cr);
        cairo_new_path(cr);
        body(cr);
        cairo_clip(cr);
        // Both bands are cut twice as wide as the vase and trimmed by the clip, so they fit each
        // silhouette without knowing its width at that height.
        c.Fill(Shapes::RoundedRect(it.x - it.w, it.y - it.h * 0.42, it.w * 2, it.h * 0.09, 0),
               it.accent);
        c.Fill(Shapes::RoundedRect(it.x - it.w, it.y - it.h * 0.28, it.w * 2, it.h * 0.04, 0),
               it.accent.Lighter(0.3));
        cairo_restore(cr);
    }
    // The mouth follows the neck of the chosen outline: style 2 has a half width of 0.35 w at the
    // top and gets 0.36 w. A new style in VaseBody needs its factor checked here as well.
    c.Fill(Shapes::Ellipse(it.x, top, it.w * (it.style == 2 ? 0.36 : 0.17), 3.5),
           it.main.Darker(0.45));
}

void PaintCup(SceneCanvas& c, const SceneItem& it) {
    // The body takes 70% of the width, leaving room for the handle, and stays centred on x
    // whichever side the handle is on.
    const double bodyW = it.w * 0.7;
    const double left = it.x - bodyW / 2;
    const double top = it.y - it.h;
    // With a saucer (bit 1) the cup's foot rises by a tenth of h so that it stands inside the dish
    // instead of on its front edge. The walls and the handle are measured from this foot, so they
    // shorten with it.
    const double foot = (it.extras & 1u) ? it.y - it.h * 0.1 : it.y;
    PaintKit::GroundShadow(c, it.x + 4, it.y, it.w * 0.5, it.h * 0.1);
    if (it.extras & 1u) {
        c.FillVertical(Shapes::Ellipse(it.x, it.y - it.h * 0.06, it.w / 2, it.h * 0.1),
                       it.y - it.h * 0.16, it.second.Lighter(0.2), it.y, it.second.Darker(0.2));
    }
    const double handleX = it.style == 0 ? left + bodyW : left;
    const double handleDir = it.style == 0 ? 1.0 : -1.0;
    // Painted before the body, which covers the inner half of the ring and leaves only a loop at
    // the side.
    c.Stroke(Shapes::Ellipse(handleX + handleDir * it.w * 0.04, top + (foot - top) * 0.45,
                             it.w * 0.12, (foot - top) * 0.24),
             it.w * 0.06, it.main.Darker(0.15));
    const PathFn body = [=](cairo_t* cr) {
        cairo_move_to(cr, left, top);
        cairo_line_to(cr, left + bodyW, top);
        cairo_curve_to(cr, left + bodyW, foot - (foot - top) * 0.3, left + bodyW * 0.85, foot,
                       left + bodyW * 0.7, foot);
        cairo_line_to(cr, left + bodyW * 0.3, foot);
        cairo_curve_to(cr, left + bodyW * 0.15, foot, left, foot - (foot - top) * 0.3, left, top);
        cairo_close_path(cr);
    };
    Turned(c, body, left, left + bodyW, it.main);
    c.FillVertical(Shapes::Ellipse(it.x, top, bodyW / 2, it.h * 0.08), top - 3,
                   it.third.Darker(0.2), top + 3, it.third);
    // Bit 4 adds a spoon. It starts at the level of the drink and has to follow the drink's
    // ellipse, which would otherwise cover its lower end.
    if (it.extras & 4u) {
        c.Stroke(Shapes::Line(it.x - bodyW * 0.1, top, it.x + bodyW * 0.35, top - it.h * 0.45), 3.0,
                 Colour{0.78, 0.8, 0.84, 1});
    }
    if (it.extras & 2u) {
        for (int i = -1; i <= 1; ++i) {
            const double sx = it.x + i * bodyW * 0.25;
            // The steam uses fixed distances, up to 36 above the rim, so it does not shrink with
            // the cup; only the spacing of the three wisps scales.
            const PathFn wisp = [=](cairo_t* cr) {
                cairo_move_to(cr, sx, top - 6);
                cairo_curve_to(cr, sx - 8, top - 16, sx + 8, top - 24, sx, top - 36);
            };
            c.Stroke(wisp, 3.0, Colour{1, 1, 1, 0.6});
        }
    }
}

void PaintBottle(SceneCanvas& c, const SceneItem& it) {
    const double w = it.w / 2;
    const double top = it.y - it.h;
    PaintKit::GroundShadow(c, it.x + 5, it.y, w * 1.1, w * 0.2);
    // Like w, this is a half width, so the neck is 0.64 w across.
    const double neckW = w * 0.32;
    const double shoulder = top + it.h * (it.style == 1 ? 0.45 : 0.38);
    // The cork is painted before the glass, so its lower third disappears into the neck. It sticks
    // out 0.06 h above the item's stated height.
    if (it.extras & 2u) {
        c.Fill(
            Shapes::RoundedRect(it.x - neckW * 0.9, top - it.h * 0.06, neckW * 1.8, it.h * 0.09, 2),
            it.third);
    }
    // Style 1 is a round flask whose neck runs down to the centre of the circle, so the two shapes
    // overlap without a gap. With a width of 40 and a height of 120, the circle is centred 20
    // above y and the neck is 100 long. This needs h to be greater than w.
    const PathFn body =
        it.style == 1 ? Shapes::Both(Shapes::Circle(it.x, it.y - w, w),
                                     Shapes::RoundedRect(it.x - neckW, top, neckW * 2, it.h - w, 2))
                      : PathFn([=](cairo_t* cr) {
                            cairo_move_to(cr, it.x - neckW, top);
                            cairo_line_to(cr, it.x + neckW, top);
                            cairo_line_to(cr, it.x + neckW, shoulder - it.h * 0.12);
                            cairo_curve_to(cr, it.x + w, shoulder - it.h * 0.05, it.x + w, shoulder,
                                           it.x + w, shoulder + it.h * 0.06);
                            cairo_line_to(cr, it.x + w, it.y - 2);
                            cairo_line_to(cr, it.x - w, it.y - 2);
                            cairo_line_to(cr, it.x - w, shoulder + it.h * 0.06);
                            cairo_curve_to(cr, it.x - w, shoulder, it.x - w, shoulder - it.h * 0.05,
                                           it.x - neckW, shoulder - it.h * 0.12);
                            cairo_close_path(cr);
                        });
    Turned(c, body, it.x - w, it.x + w, it.main);
    c.Fill(Shapes::RoundedRect(it.x - w * 0.55, shoulder + 4, w * 0.18, it.h * 0.4, 3),
           Colour{1, 1, 1, 0.25});
    if (it.extras & 1u) {
        // On the flask the label is centred on the circle, from 1.3 w down to 0.7 w above y. At
        // that height the circle is about 0.95 w wide to each side, so the label's 0.85 w stays
        // within the glass. On the straight bottle it sits below the shoulder.
        const double ly = it.style == 1 ? it.y - w * 1.3 : it.y - it.h * 0.42;
        const double lh = it.style == 1 ? w * 0.6 : it.h * 0.22;
        c.Fill(Shapes::RoundedRect(it.x - w * 0.85, ly, w * 1.7, lh, 2), it.second);
        c.Stroke(Shapes::Line(it.x - w * 0.5, ly + lh * 0.5, it.x + w * 0.5, ly + lh * 0.5), 2,
                 it.accent);
    }
}

void PaintCandle(SceneCanvas& c, const SceneItem& it) {
    // The item's full width belongs to the holder, and the candle itself takes about a third of
    // it.
    const double w = it.w * 0.32;
    const double top = it.y - it.h;
    PaintKit::GroundShadow(c, it.x + 4, it.y, it.w * 0.5, it.w * 0.1);
    c.FillVertical(Shapes::Ellipse(it.x, it.y - it.w * 0.08, it.w / 2, it.w * 0.12),
                   it.y - it.w * 0.2, it.second.Lighter(0.3), it.y, it.second.Darker(0.3));
    // The candle's foot is set inside the holder's ellipse, so it appears to stand in the dish.
    const double foot = it.y - it.w * 0.12;
    const PathFn candle = it.style == 1 ? Shapes::Polygon({{it.x - w / 2, foot},
                                                           {it.x - w * 0.32, top + it.h * 0.3},
                                                           {it.x + w * 0.32, top + it.h * 0.3},
                                                           {it.x + w / 2, foot}})
                                        : Shapes::RoundedRect(it.x - w / 2, top + it.h * 0.3, w,
                                                              foot - top - it.h * 0.3, 2);
    Turned(c, candle, it.x - w / 2, it.x + w / 2, it.main);
    // The wax stops 30% of h below the top, and that space is kept for the flame even when the
    // candle is unlit. With h 72 the wax ends 21.6 below the top.
    const double wickTop = top + it.h * 0.3;
    c.Stroke(Shapes::Line(it.x, wickTop, it.x, wickTop - 5), 1.5, Colour{0.15, 0.12, 0.1, 1});
    if (it.extras & 1u) {
        // The flame's middle is halfway up the reserved space. Its tip reaches 0.01 h below the
        // top and its base ends 0.05 h above the wax, so changing the 0.3 above means retuning
        // these factors too.
        const double fy = wickTop - it.h * 0.15;
        // The glow goes under the flame and fades to zero alpha in the same hue, so its edge does
        // not show. Its radius carries it 0.15 h beyond the item's top.
        c.FillRadial(Shapes::Circle(it.x, fy, it.h * 0.3), it.x, fy, it.x, fy, it.h * 0.3,
                     Colour{1, 0.85, 0.4, 0.5}, Colour{1, 0.85, 0.4, 0});
        const PathFn flame = [=](cairo_t* cr) {
            cairo_move_to(cr, it.x, fy - it.h * 0.14);
            cairo_curve_to(cr, it.x + w * 0.5, fy, it.x + w * 0.35, fy + it.h * 0.1, it.x,
                           fy + it.h * 0.1);
            cairo_curve_to(cr, it.x - w * 0.35, fy + it.h * 0.1, it.x - w * 0.5, fy, it.x,
                           fy - it.h * 0.14);
            cairo_close_path(cr);
        };
        c.FillVertical(flame, fy - it.h * 0.14, Colour{1, 0.95, 0.6, 1}, fy + it.h * 0.1,
                       Colour{1, 0.55, 0.15, 1});
    }
}

void PaintTeapot(SceneCanvas& c, const SceneItem& it) {
    const double rx = it.w * 0.32;
    // Style 1 is a rounder pot. Body, lid and knob together reach 2.26 ry above y, which is about
    // 0.9 h in style 1 and 0.75 h in style 0, so both stay within the item's height.
    const double ry = it.style == 1 ? it.h * 0.4 : it.h * 0.33;
    const double cy = it.y - ry;
    PaintKit::GroundShadow(c, it.x + 6, it.y, it.w * 0.45, it.h * 0.08);
    // Spout and handle behind the body.
    c.FillLinear(Shapes::Polygon({{it.x + rx * 0.7, cy + ry * 0.1},
                                  {it.x + it.w / 2, cy - ry * 0.8},
                                  {it.x + it.w / 2 - 4, cy - ry * 0.95},
                                  {it.x + rx * 0.6, cy - ry * 0.3}}),
                 it.x + rx, 0, it.main.Lighter(0.2), it.x + it.w / 2, 0, it.main.Darker(0.2));
    c.Stroke(Shapes::Ellipse(it.x - rx * 1.05, cy - ry * 0.05, rx * 0.35, ry * 0.55), 5,
             it.main.Darker(0.2));
    const PathFn body = Shapes::Ellipse(it.x, cy, rx, ry);
    PaintKit::Rounded(c, body, it.x, cy, rx, it.main);
    if (it.extras & 2u) {
        cairo_t* cr = c.Context();
        cairo_save(cr);
        cairo_new_path(cr);
        body(cr);
        cairo_clip(cr);
        c.Fill(Shapes::RoundedRect(it.x - rx, cy - ry * 0.12, rx * 2, ry * 0.24, 0), it.accent);
        cairo_restore(cr);
    }
    // The lid sits slightly below the top of the body and is half as wide, so its ends meet the
    // curve of the pot.
    const double lidY = cy - ry * 0.92;
    c.FillVertical(Shapes::Ellipse(it.x, lidY, rx * 0.5, ry * 0.16), lidY - ry * 0.16,
                   it.main.Lighter(0.25), lidY + ry * 0.16, it.main.Darker(0.15));
    // The knob's centre is 0.2 ry above the lid's, and with a radius of 0.14 ry it dips into the
    // lid instead of floating over it.
    if (it.extras & 1u) {
        PaintKit::Rounded(c, Shapes::Circle(it.x, lidY - ry * 0.2, ry * 0.14), it.x,
                          lidY - ry * 0.2, ry * 0.14, it.accent);
    }
}

}  // namespace

// A kind needs its own case here to be drawn. For any other kind the canvas is left untouched and
// false is returned, so a caller can tell that nothing was painted.
bool TablePainter::Paint(SceneCanvas& canvas, const SceneItem& item) {
    switch (item.kind) {
        case ItemKind::TableTop:
            PaintTableTop(canvas, item);
            return true;
        case ItemKind::Apple:
            PaintApple(canvas, item);
            return true;
        case ItemKind::Orange:
            PaintOrange(canvas, item);
            return true;
        case ItemKind::Pear:
            PaintPear(canvas, item);
            return true;
        case ItemKind::Grapes:
            PaintGrapes(canvas, item);
            return true;
        case ItemKind::Bowl:
            PaintBowl(canvas, item);
            return true;
        case ItemKind::Vase:
            PaintVase(canvas, item);
            return true;
        case ItemKind::Cup:
            PaintCup(canvas, item);
            return true;
        case ItemKind::Bottle:
            PaintBottle(canvas, item);
            return true;
        case ItemKind::Candle:
            PaintCandle(canvas, item);
            return true;
        case ItemKind::Teapot:
            PaintTeapot(canvas, item);
            return true;
        default:
            return false;
    }
}

}  // namespace tools::levelgen

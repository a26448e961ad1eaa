/*
 * Draws the items of the living room: the wall and floor surfaces, what hangs or stands on the
 * wall, and the furniture. Paint chooses a helper by kind, and the helper works out all shapes
 * from the item's fields, using style for the variant and single bits of extras for parts that may
 * be present or not. Hanging items are centred on y, while furniture, books and plants treat y as
 * their foot. Within a helper the order of calls is the depth order, and any clip set on the
 * shared cairo context is undone before the helper returns.
 */
#include "levelgen/RoomPainter.h"

#include <cmath>
#include <numbers>

#include "levelgen/PaintKit.h"

namespace tools::levelgen {

using namespace engine;

namespace {

constexpr double kPi = std::numbers::pi;

// The item's y is the lower edge of the wall; x, w and h are not used, since the wall spans the
// canvas.
void PaintWall(SceneCanvas& c, const SceneItem& it) {
    const PathFn wall = Shapes::RoundedRect(0, 0, c.Width(), it.y, 0);
    c.FillVertical(wall, 0, it.main, it.y, it.second);
    // Style 0 adds pale stripes 12 wide every 40 pixels; any other style leaves the paper plain.
    if (it.style == 0) {
        for (double x = 20; x < c.Width(); x += 40) {
            c.Fill(Shapes::RoundedRect(x, 0, 12, it.y, 0), it.third.WithAlpha(0.18));
        }
    }
    // Light falling from the upper left.
    c.FillRadial(wall, 120, 60, 120, 60, 520, Colour{1, 1, 0.95, 0.22}, Colour{1, 1, 1, 0});
    // The skirting board takes the last 14 pixels above y, so it ends just where PaintFloor
    // begins. It is painted after the light so that it keeps its own colour.
    c.FillVertical(Shapes::RoundedRect(0, it.y - 14, c.Width(), 14, 0), it.y - 14,
                   it.accent.Lighter(0.1), it.y, it.accent.Darker(0.2));
}

void PaintFloor(SceneCanvas& c, const SceneItem& it) {
    const PathFn floor = Shapes::RoundedRect(0, it.y, c.Width(), c.Height() - it.y, 0);
    c.FillVertical(floor, it.y, it.main.Darker(0.1), c.Height(), it.main.Lighter(0.08));
    double y = it.y;
    // Each board is 1.28 times as deep as the one behind it, which makes the floor seem to come
    // nearer: the lines fall at 0, 12, 27.4, 47 and 72.2 below the wall. The gap has to stay above
    // zero, or the loop would not end.
    double gap = 12;
    while (y < c.Height()) {
        c.Stroke(Shapes::Line(0, y, c.Width(), y), 1.2, it.second.WithAlpha(0.45));
        y += gap;
        gap *= 1.28;
    }
    // A soft shade where the wall meets the floor.
    c.FillVertical(Shapes::RoundedRect(0, it.y, c.Width(), 18, 0), it.y, Colour{0, 0, 0, 0.25},
                   it.y + 18, Colour{0, 0, 0, 0});
}

void PaintRug(SceneCanvas& c, const SceneItem& it) {
    const PathFn rug = Shapes::Ellipse(it.x, it.y, it.w / 2, it.h / 2);
    PaintKit::GroundShadow(c, it.x, it.y + 3, it.w / 2, it.h / 2, 0.2);
    c.Fill(rug, it.second);
    // The inner ellipse is 7 pixels smaller at the sides and 5 at top and bottom, so the darker
    // one beneath shows as a border. A rug less than 10 high would give it a negative radius.
    c.FillRadial(Shapes::Ellipse(it.x, it.y, it.w / 2 - 7, it.h / 2 - 5), it.x, it.y, it.x, it.y,
                 it.w / 2, it.main.Lighter(0.1), it.main.Darker(0.15));
    c.Stroke(Shapes::Ellipse(it.x, it.y, it.w * 0.3, it.h * 0.28), 3, it.third);
}

// Gives the outline of the window, shrunk by the same amount on all four sides, so frame and glass
// always share one shape. For the arched style the corner radius is half the remaining width: with
// w 130 and an inset of 9.1 it drops from 65 to 55.9, and the rim stays even around the arch.
PathFn WindowShape(const SceneItem& it, double inset) {
    const double left = it.x - it.w / 2 + inset;
    const double top = it.y - it.h / 2 + inset;
    const double w = it.w - 2 * inset;
    const double h = it.h - 2 * inset;
    if (it.style == 1) {
        return Shapes::RoundedTop(left, top, w, h, w / 2);
    }
    return Shapes::RoundedRect(left, top, w, h, 2);
}

void PaintWindow(SceneCanvas& c, const SceneItem& it) {
    // Seven hundredths of the width, so 9.1 for a window 130 wide; the lower limit of 6 takes over
    // below about 86.
    const double frame = std::max(6.0, it.w * 0.07);
    PaintKit::DropShadow(c, WindowShape(it, 0), 5, 0.3);
    c.FillLinear(WindowShape(it, 0), it.x - it.w / 2, 0, it.main.Lighter(0.12), it.x + it.w / 2, 0,
                 it.main.Darker(0.12));
    const PathFn glass = WindowShape(it, frame);
    const double top = it.y - it.h / 2;
    const double bottom = it.y + it.h / 2;
    c.FillVertical(glass, top, it.second, bottom, it.third);
    cairo_t* cr = c.Context();
    // The hill and the glare are larger than the glass or ignore its arch, so they are clipped to
    // it. The clip must be gone before the bars, sill and curtains, which lie outside the glass or
    // on top of it.
    cairo_save(cr);
    cairo_new_path(cr);
    glass(cr);
    cairo_clip(cr);
    // The view: a far hill and a pale sun.
    c.Fill(Shapes::Ellipse(it.x - it.w * 0.1, bottom, it.w * 0.7, it.h * 0.25),
           Colour{0.42, 0.62, 0.38, 1});
    c.Fill(Shapes::Circle(it.x + it.w * 0.2, top + it.h * 0.3, it.w * 0.09),
           Colour{1, 0.95, 0.75, 0.9});
    // A slanted, nearly transparent band on the left that reads as a reflection. It comes after
    // the view so that it lies over it.
    c.Fill(Shapes::Polygon({{it.x - it.w / 2, top},
                            {it.x - it.w * 0.1, top},
                            {it.x - it.w * 0.45, bottom},
                            {it.x - it.w / 2, bottom}}),
           Colour{1, 1, 1, 0.14});
    cairo_restore(cr);
    // Bit 2 draws the glazing bars, one upright and one across. Their thickness follows the frame,
    // so they scale with the window.
    if (it.extras & 2u) {
        c.Fill(
            Shapes::RoundedRect(it.x - frame * 0.35, top + frame, frame * 0.7, it.h - 2 * frame, 1),
            it.main);
        c.Fill(Shapes::RoundedRect(it.x - it.w / 2 + frame, it.y - frame * 0.35, it.w - 2 * frame,
                                   frame * 0.7, 1),
               it.main);
    }
    // Sill.
    c.FillVertical(Shapes::RoundedRect(it.x - it.w / 2 - 8, bottom - 2, it.w + 16, 9, 2),
                   bottom - 2, it.main.Lighter(0.2), bottom + 7, it.main.Darker(0.2));
    // Bit 4 puts a small plant on the sill. The leaves come first so that the pot covers their
    // lower edge, and the pot ends at bottom - 2, where the sill starts.
    if (it.extras & 4u) {
        const double px = it.x + it.w * 0.25;
        c.Fill(Shapes::Circle(px - 6, bottom - 24, 9), Colour{0.3, 0.6, 0.3, 1});
        c.Fill(Shapes::Circle(px + 6, bottom - 26, 9), Colour{0.25, 0.55, 0.28, 1});
        c.Fill(Shapes::Circle(px, bottom - 32, 9), Colour{0.35, 0.65, 0.32, 1});
        c.FillVertical(Shapes::Polygon({{px - 10, bottom - 18},
                                        {px + 10, bottom - 18},
                                        {px + 7, bottom - 2},
                                        {px - 7, bottom - 2}}),
                       bottom - 18, it.accent.Lighter(0.1), bottom, it.accent.Darker(0.2));
    }
    if (it.extras & 1u) {
        // The side is -1 for the left curtain and 1 for the right, and multiplying offsets by it
        // mirrors the shape.
        for (int side = -1; side <= 1; side += 2) {
            const double edge = it.x + side * (it.w / 2 + 6);
            const double inner = it.x + side * it.w * 0.18;
            // The capture copies the item and the numbers, so the path can be replayed for the
            // shadow and again for the fill without depending on this loop pass.
            const PathFn curtain = [=](cairo_t* ctx) {
                cairo_move_to(ctx, edge, top - 12);
                cairo_line_to(ctx, inner, top - 12);
                // The inner edge falls from the rod and swings out towards the side of the window,
                // so the curtain looks gathered and most of the glass stays visible.
                cairo_curve_to(ctx, inner, top + it.h * 0.3, edge - side * 4, it.y, edge - side * 2,
                               bottom + 4);
                cairo_line_to(ctx, edge + side * 10, bottom + 4);
                cairo_line_to(ctx, edge + side * 10, top - 12);
                cairo_close_path(ctx);
            };
            c.Shadow(curtain, 3 * side, 3, 3, Colour{0, 0, 0, 0.25});
            c.FillLinear(curtain, inner, 0, it.accent.Lighter(0.15), edge + side * 10, 0,
                         it.accent.Darker(0.2));
        }
        // The rod is painted after both curtains to hide their straight top edges, and it sticks
        // out 6 pixels beyond them on each side.
        c.Fill(Shapes::RoundedRect(it.x - it.w / 2 - 22, top - 16, it.w + 44, 5, 2),
               it.main.Darker(0.3));
    }
}

void PaintFrame(SceneCanvas& c, const SceneItem& it) {
    const double left = it.x - it.w / 2;
    const double top = it.y - it.h / 2;
    // Based on the shorter side so that long pictures do not get a heavy frame: 90 by 70 gives
    // 6.3. Small pictures keep at least 5.
    const double border = std::max(5.0, std::min(it.w, it.h) * 0.09);
    const PathFn outer = Shapes::RoundedRect(left, top, it.w, it.h, 2);
    PaintKit::DropShadow(c, outer, 5, 0.35);
    c.FillLinear(outer, left, top, it.main.Lighter(0.25), left + it.w, top + it.h,
                 it.main.Darker(0.25));
    const double il = left + border;
    const double innerTop = top + border;
    const double iw = it.w - 2 * border;
    const double ih = it.h - 2 * border;
    const PathFn inner = Shapes::RoundedRect(il, innerTop, iw, ih, 1);
    cairo_t* cr = c.Context();
    // All motifs are painted under this clip, so their shapes may run past the picture and are cut
    // at its inner edge.
    cairo_save(cr);
    cairo_new_path(cr);
    inner(cr);
    cairo_clip(cr);
    if (it.style == 0) {
        c.FillVertical(inner, innerTop, it.third.Lighter(0.3), innerTop + ih, it.third);
        c.Fill(Shapes::Circle(il + iw * 0.7, innerTop + ih * 0.3, iw * 0.12),
               Colour{1, 0.9, 0.5, 1});
        // Both hills are ellipses centred on the bottom edge of the picture; the clip removes the
        // lower halves.
        c.Fill(Shapes::Ellipse(il + iw * 0.3, innerTop + ih, iw * 0.65, ih * 0.4), it.accent);
        c.Fill(Shapes::Ellipse(il + iw * 0.9, innerTop + ih, iw * 0.5, ih * 0.28),
               it.accent.Darker(0.2));
    } else if (it.style == 1) {
        c.Fill(inner, it.second);
        c.Fill(Shapes::Circle(il + iw * 0.35, innerTop + ih * 0.4, iw * 0.25), it.accent);
        c.Fill(Shapes::RoundedRect(il + iw * 0.45, innerTop + ih * 0.45, iw * 0.4, ih * 0.38, 2),
               it.third);
    } else {
        c.Fill(inner, it.second);
        c.FillVertical(Shapes::Ellipse(il + iw / 2, innerTop + ih * 0.68, iw * 0.2, ih * 0.24),
                       innerTop + ih * 0.4, it.third.Lighter(0.2), innerTop + ih,
                       it.third.Darker(0.2));
        // Three blossoms above the vase. The double minus adds 4 pixels of y to the outer two, so
        // they hang lower than the middle one.
        for (int i = -1; i <= 1; ++i) {
            c.Fill(Shapes::Circle(il + iw / 2 + i * iw * 0.14,
                                  innerTop + ih * 0.3 - std::abs(i) * -4, iw * 0.1),
                   it.accent);
        }
    }
    // Bit 1 adds a detail to any of the three motifs. MakeFrame does not set it, so pictures from
    // RoomComposer start without the cloud.
    if (it.extras & 1u) {
        // A small white cloud in the picture's sky corner.
        const double cx = il + iw * 0.2;
        const double cy = innerTop + ih * 0.18;
        c.Fill(Shapes::Ellipse(cx, cy, iw * 0.1, ih * 0.06), Colour{1, 1, 1, 0.95});
        c.Fill(Shapes::Circle(cx + iw * 0.04, cy - ih * 0.04, iw * 0.06), Colour{1, 1, 1, 0.95});
    }
    cairo_restore(cr);
    // Stroked after the restore, because under the clip the outer half of the line would be cut
    // away.
    c.Stroke(inner, 1.5, it.main.Darker(0.4));
}

// The y is the top of the board, which is where the things standing on it have their foot.
void PaintShelf(SceneCanvas& c, const SceneItem& it) {
    const double left = it.x - it.w / 2;
    // Two brackets, 0.32 of the width either side of the middle, hang 16 pixels below the board.
    // They come before it so that the shadow of the board falls on them.
    for (int side = -1; side <= 1; side += 2) {
        const double bx = it.x + side * it.w * 0.32;
        c.Fill(Shapes::Polygon(
                   {{bx - 3, it.y + it.h}, {bx + 3, it.y + it.h}, {bx + 3, it.y + it.h + 16}}),
               it.main.Darker(0.35));
    }
    const PathFn board = Shapes::RoundedRect(left, it.y, it.w, it.h, 2);
    PaintKit::DropShadow(c, board, 5, 0.35);
    c.FillVertical(board, it.y, it.main.Lighter(0.2), it.y + it.h, it.main.Darker(0.2));
}

void PaintBooks(SceneCanvas& c, const SceneItem& it) {
    SeededRandom random(it.seed);
    // Must agree with the number of bits that RoomComposer sets in extras, because book i is shown
    // by bit i.
    const int count = 6;
    double x = it.x - it.w / 2;
    const double unit = it.w / count;
    for (int i = 0; i < count; ++i) {
        // Size and colour are drawn before the bit is tested, so a missing book still uses its
        // random numbers. Moving these lines inside the test would change every book after a gap.
        const double bw = unit * random.Range(0.7, 0.95);
        const double bh = it.h * random.Range(0.72, 1.0);
        const Colour colour = ColourTools::TurnHue(it.main, random.Range(-0.12, 0.12))
                                  .Mix(i % 2 == 0 ? it.second : it.main, 0.4);
        if ((it.extras & (1u << i)) != 0) {
            // Only the last book leans, because there it has no neighbour on its right to cut
            // into.
            const bool lean = it.style == 1 && i == count - 1;
            cairo_t* cr = c.Context();
            cairo_save(cr);
            if (lean) {
                // Moves the origin to the book's lower left corner, turns by 0.35 radians (about
                // 20 degrees clockwise) and moves back, so the book tips over that corner and not
                // around the canvas origin. The save and restore keep the turn from reaching
                // anything else.
                cairo_translate(cr, x, it.y);
                cairo_rotate(cr, 0.35);
                cairo_translate(cr, -x, -it.y);
            }
            const PathFn book = Shapes::RoundedRect(x, it.y - bh, bw, bh, 1.5);
            c.Shadow(book, 2, 0, 2, Colour{0, 0, 0, 0.3});
            c.FillLinear(book, x, 0, colour.Lighter(0.12), x + bw, 0, colour.Darker(0.2));
            c.Fill(Shapes::RoundedRect(x + 1, it.y - bh * 0.8, bw - 2, 3, 0), it.third);
            c.Fill(Shapes::RoundedRect(x + 1, it.y - bh * 0.25, bw - 2, 2, 0), it.third);
            cairo_restore(cr);
        }
        // Advances for missing books as well, so each book has a fixed slot, 14 pixels for a row
        // 84 wide, and a removed one leaves a visible gap.
        x += unit;
    }
}

void PaintPlant(SceneCanvas& c, const SceneItem& it) {
    // The pot takes the lower 0.34 of the height and the leaves get the rest: with h 120 that is
    // 40.8 and 79.2.
    const double potH = it.h * 0.34;
    const double potW = it.w * 0.5;
    PaintKit::GroundShadow(c, it.x + 3, it.y, potW * 0.7, potH * 0.12);
    const double leafBase = it.y - potH;
    if (it.style == 0) {
        for (int i = 0; i < 7; ++i) {
            // Seven leaves fan out around straight up, about 21 degrees apart, so the outermost
            // lean roughly 62 degrees to each side. Every second one is longer.
            const double a = -kPi / 2 + (i - 3) * 0.36;
            const double len = (it.h - potH) * (0.62 + 0.12 * (i % 2));
            const double cx = it.x + std::cos(a) * len * 0.55;
            const double cy = leafBase + std::sin(a) * len * 0.55;
            // The centre is 0.55 of the length out and the half axis is 0.5, so each leaf starts
            // close to the pot. The angle goes in as degrees, unlike the radians used for cos and
            // sin above.
            c.FillLinear(Shapes::Ellipse(cx, cy, len * 0.5, it.w * 0.08, a * 180 / kPi), cx - 5, cy,
                         it.second.Lighter(0.15), cx + 5, cy, it.second.Darker(0.2));
        }
    } else {
        const double r = (it.h - potH) * 0.45;
        // The blob reaches slightly below the rim, and the pot painted later hides that part, so
        // no gap shows between them.
        const PathFn leaves = PaintKit::Blob(it.x, leafBase - r * 0.9, r * 1.1, r, 0.15, it.seed);
        PaintKit::Rounded(c, leaves, it.x, leafBase - r, r, it.second);
    }
    // Bit 1 adds three flowers, the middle one highest. They come after the leaves so that either
    // leaf style leaves them visible.
    if (it.extras & 1u) {
        for (int i = -1; i <= 1; ++i) {
            const double fx = it.x + i * it.w * 0.22;
            const double fy = leafBase - (it.h - potH) * (0.7 - 0.1 * std::abs(i));
            c.Fill(Shapes::Star(fx, fy, it.w * 0.1, it.w * 0.05, 5), it.accent);
            c.Fill(Shapes::Circle(fx, fy, it.w * 0.03), Colour{1, 0.9, 0.4, 1});
        }
    }
    // The pot is painted after the foliage so that its rim covers the leaf ends.
    const PathFn pot = Shapes::Polygon({{it.x - potW / 2, leafBase},
                                        {it.x + potW / 2, leafBase},
                                        {it.x + potW * 0.38, it.y},
                                        {it.x - potW * 0.38, it.y}});
    c.FillLinear(pot, it.x - potW / 2, 0, it.main.Lighter(0.15), it.x + potW / 2, 0,
                 it.main.Darker(0.25));
    c.Fill(Shapes::RoundedRect(it.x - potW * 0.55, leafBase - 4, potW * 1.1, 7, 2),
           it.main.Lighter(0.05));
}

void PaintLamp(SceneCanvas& c, const SceneItem& it) {
    const double shadeH = it.h * 0.36;
    const double shadeW = it.w;
    const double shadeTop = it.y - it.h;
    const double shadeBottom = shadeTop + shadeH;
    // Bit 1 lights the lamp. The glow is painted first and so lies behind the stand and shade.
    if (it.extras & 1u) {
        c.FillRadial(Shapes::Circle(it.x, shadeBottom, it.w * 0.9), it.x, shadeBottom, it.x,
                     shadeBottom, it.w * 0.9, Colour{1, 0.93, 0.6, 0.6}, Colour{1, 0.93, 0.6, 0});
    }
    PaintKit::GroundShadow(c, it.x + 4, it.y, it.w * 0.35, 4);
    // The pole starts 4 pixels up inside the shade and ends 4 above the foot, in the middle of the
    // base, so both ends are covered by the parts painted next.
    c.Fill(Shapes::RoundedRect(it.x - 2.5, shadeBottom - 4, 5, it.y - shadeBottom, 2),
           it.second.Darker(0.15));
    c.FillVertical(Shapes::Ellipse(it.x, it.y - 4, it.w * 0.28, 6), it.y - 10,
                   it.second.Lighter(0.2), it.y, it.second.Darker(0.25));
    const PathFn shade =
        it.style == 0
            ? Shapes::Polygon({{it.x - shadeW * 0.28, shadeTop},
                               {it.x + shadeW * 0.28, shadeTop},
                               {it.x + shadeW / 2, shadeBottom},
                               {it.x - shadeW / 2, shadeBottom}})
            : PathFn([=](cairo_t* cr) {
                  cairo_move_to(cr, it.x - shadeW / 2, shadeBottom);
                  // The control points lie above shadeTop, but the curve does not reach them: its
                  // top is 0.9 of shadeH above the lower edge, so the dome is slightly lower than
                  // the straight shade.
                  cairo_curve_to(cr, it.x - shadeW / 2, shadeTop - shadeH * 0.2, it.x + shadeW / 2,
                                 shadeTop - shadeH * 0.2, it.x + shadeW / 2, shadeBottom);
                  cairo_close_path(cr);
              });
    c.Shadow(shade, 3, 4, 4, Colour{0, 0, 0, 0.25});
    c.FillLinear(shade, it.x - shadeW / 2, 0, it.main.Lighter(0.2), it.x + shadeW / 2, 0,
                 it.main.Darker(0.2));
    // Bit 2 adds a pull cord with a bead, hanging from the right part of the shade.
    if (it.extras & 2u) {
        c.Stroke(Shapes::Line(it.x + shadeW * 0.3, shadeBottom, it.x + shadeW * 0.3,
                              shadeBottom + shadeH * 0.5),
                 1.2, it.accent);
        c.Fill(Shapes::Circle(it.x + shadeW * 0.3, shadeBottom + shadeH * 0.55, 3.2), it.accent);
    }
}

void PaintClock(SceneCanvas& c, const SceneItem& it) {
    const double r = it.w / 2;
    const PathFn rim = it.style == 0
                           ? Shapes::Circle(it.x, it.y, r)
                           : Shapes::RoundedRect(it.x - r, it.y - r, 2 * r, 2 * r, r * 0.3);
    PaintKit::DropShadow(c, rim, 4, 0.35);
    c.FillLinear(rim, it.x - r, it.y - r, it.main.Lighter(0.2), it.x + r, it.y + r,
                 it.main.Darker(0.25));
    // Face, marks and hands are all measured from this radius, so the rim keeps its share of the
    // clock at any size.
    const double fr = r * 0.82;
    c.FillRadial(Shapes::Circle(it.x, it.y, fr), it.x - fr * 0.3, it.y - fr * 0.3, it.x, it.y, fr,
                 it.second.Lighter(0.2), it.second.Darker(0.08));
    if (it.extras & 1u) {
        for (int i = 0; i < 12; ++i) {
            const double a = i * kPi / 6;
            // Every third mark is longer and thicker. Angle 0 points right, so these are the marks
            // at 3, 6, 9 and 12.
            const double inner = i % 3 == 0 ? fr * 0.72 : fr * 0.82;
            c.Stroke(Shapes::Line(it.x + std::cos(a) * inner, it.y + std::sin(a) * inner,
                                  it.x + std::cos(a) * fr * 0.92, it.y + std::sin(a) * fr * 0.92),
                     i % 3 == 0 ? 2.4 : 1.3, it.third);
        }
    }
    SeededRandom random(it.seed);
    // Comes from the seed alone, so changing the item's angle turns only the hour hand.
    const double minute = random.Range(0, 2 * kPi);
    // The item counts degrees clockwise from the top, while cos and sin start at the right; taking
    // off 90 turns 0 into straight up and 90 into 3 o'clock.
    const double hour = (it.angle - 90) * kPi / 180;
    c.Stroke(Shapes::Line(it.x, it.y, it.x + std::cos(hour) * fr * 0.5,
                          it.y + std::sin(hour) * fr * 0.5),
             3.2, it.third);
    c.Stroke(Shapes::Line(it.x, it.y, it.x + std::cos(minute) * fr * 0.78,
                          it.y + std::sin(minute) * fr * 0.78),
             2.0, it.third);
    // The pin goes on last to cover the point where the hands meet.
    c.Fill(Shapes::Circle(it.x, it.y, 3), it.accent);
}

// Built from back to front: backrest, seat, lower front, arms, cushions, feet. Each part overlaps
// the one before, so changing the order exposes edges that are meant to be hidden.
void PaintSofa(SceneCanvas& c, const SceneItem& it) {
    const double left = it.x - it.w / 2;
    const double top = it.y - it.h;
    PaintKit::GroundShadow(c, it.x + 6, it.y, it.w * 0.55, 8, 0.35);
    const PathFn back = Shapes::RoundedRect(left + it.w * 0.06, top, it.w * 0.88, it.h * 0.6, 14);
    c.FillVertical(back, top, it.main.Lighter(0.1), top + it.h * 0.6, it.main.Darker(0.1));
    const PathFn seat =
        Shapes::RoundedRect(left + it.w * 0.08, top + it.h * 0.5, it.w * 0.84, it.h * 0.32, 8);
    // The shadow is shifted upwards so that it falls on the backrest and separates the two parts,
    // which have nearly the same colour.
    c.Shadow(seat, 0, -3, 4, Colour{0, 0, 0, 0.3});
    c.FillVertical(seat, top + it.h * 0.5, it.main.Lighter(0.18), top + it.h * 0.82, it.main);
    c.Fill(Shapes::RoundedRect(left + it.w * 0.1, top + it.h * 0.8, it.w * 0.8, it.h * 0.2, 3),
           it.main.Darker(0.25));
    for (int side = 0; side < 2; ++side) {
        // An arm is 0.12 of the width, so the right one starts at 0.88 to end flush with the sofa.
        const double ax = side == 0 ? left : left + it.w * 0.88;
        const PathFn arm = Shapes::RoundedRect(ax, top + it.h * 0.35, it.w * 0.12, it.h * 0.6, 10);
        c.Shadow(arm, side == 0 ? 3 : -3, 2, 3, Colour{0, 0, 0, 0.25});
        c.FillVertical(arm, top + it.h * 0.35, it.main.Lighter(0.15), it.y, it.main.Darker(0.2));
    }
    for (int side = 0; side < 2; ++side) {
        // Bit 1 is the left cushion and bit 2 the right. Each has its own fixed place, so adding
        // or removing one leaves the other alone.
        if ((it.extras & (1u << side)) == 0) {
            continue;
        }
        const double cx = side == 0 ? left + it.w * 0.26 : left + it.w * 0.74;
        const double cy = top + it.h * 0.38;
        const PathFn cushion =
            Shapes::RoundedRect(cx - it.w * 0.12, cy - it.h * 0.17, it.w * 0.24, it.h * 0.34, 9);
        c.Shadow(cushion, 2, 4, 3, Colour{0, 0, 0, 0.3});
        PaintKit::Rounded(c, cushion, cx, cy, it.w * 0.14, it.second);
    }
    // The feet reach 6 pixels below y, so the sofa's lowest point lies a little under its nominal
    // foot.
    c.Fill(Shapes::RoundedRect(left + it.w * 0.12, it.y - 2, 8, 8, 2), it.third);
    c.Fill(Shapes::RoundedRect(left + it.w * 0.88 - 8, it.y - 2, 8, 8, 2), it.third);
}

}  // namespace

// Covers every kind that RoomComposer builds itself; what TableSetting supplies for the shelves is
// decided elsewhere. False means that nothing was painted, so a caller can still offer the item to
// another painter.
bool RoomPainter::Paint(SceneCanvas& canvas, const SceneItem& item) {
    switch (item.kind) {
        case ItemKind::Wall:
            PaintWall(canvas, item);
            return true;
        case ItemKind::Floor:
            PaintFloor(canvas, item);
            return true;
        case ItemKind::Rug:
            PaintRug(canvas, item);
            return true;
        case ItemKind::Window:
            PaintWindow(canvas, item);
            return true;
        case ItemKind::Frame:
            PaintFrame(canvas, item);
            return true;
        case ItemKind::Shelf:
            PaintShelf(canvas, item);
            return true;
        case ItemKind::Books:
            PaintBooks(canvas, item);
            return true;
        case ItemKind::Plant:
            PaintPlant(canvas, item);
            return true;
        case ItemKind::Lamp:
            PaintLamp(canvas, item);
            return true;
        case ItemKind::Clock:
            PaintClock(canvas, item);
            return true;
        case ItemKind::Sofa:
            PaintSofa(canvas, item);
            return true;
        default:
            return false;
    }
}

}  // namespace tools::levelgen

/*
 * Builds the interface glyphs as marks, functions that draw a shape into a cairo context without
 * choosing its colour. Shapes gives the outlines, IconStyle::Filled and Stroked turn them into
 * marks, and Together joins several into one. Register ties each name to a maker; when a picture
 * is painted, the maker runs and IconStyle::Glyph adds shadow and colour. Coordinates are grid
 * units, with most glyphs laid out around (48, 48).
 */
#include "artgen/GlyphPainter.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "artgen/IconStyle.h"
#include "artgen/Shapes.h"

namespace tools::artgen {

using namespace engine;

namespace {

using Point = Shapes::Point;

// An open line through the points, which the returned function owns. The list must not be empty,
// since the first point is read without a check.
PathFn Polyline(std::vector<Point> points) {
    return [points = std::move(points)](cairo_t* cr) {
        cairo_move_to(cr, points.front().first, points.front().second);
        for (std::size_t i = 1; i < points.size(); ++i) {
            cairo_line_to(cr, points[i].first, points[i].second);
        }
    };
}

Mark Gear() {
    PathFn teeth = [](cairo_t* cr) {
        const int count = 8;
        const double outer = 40.0;
        const double root = 30.0;
        cairo_new_sub_path(cr);
        for (int i = 0; i < count; ++i) {
            // Teeth stand 45 degrees apart, the first at the top because of the -90. Each narrows
            // from 26 degrees at the root to 17 at the tip.
            const double a = Shapes::Radians(360.0 * i / count - 90.0);
            const double rootHalf = Shapes::Radians(13.0);
            const double tipHalf = Shapes::Radians(8.5);
            auto at = [](double r, double angle) {
                return Point{48.0 + r * std::cos(angle), 48.0 + r * std::sin(angle)};
            };
            const auto [x0, y0] = at(root, a - rootHalf);
            const auto [x1, y1] = at(outer, a - tipHalf);
            const auto [x2, y2] = at(outer, a + tipHalf);
            cairo_line_to(cr, x0, y0);
            cairo_line_to(cr, x1, y1);
            cairo_line_to(cr, x2, y2);
            // Follows the root circle from a + 13 to a + 32 degrees, which is where the next tooth
            // starts (a + 45 - 13). The outline is therefore continuous, and closing it joins the
            // last arc to the first tooth.
            cairo_arc(cr, 48.0, 48.0, root, a + rootHalf,
                      a + Shapes::Radians(360.0 / count) - rootHalf);
        }
        cairo_close_path(cr);
    };
    // The softening stroke of 3 adds 1.5 on each side: the teeth reach about 41.5 and the hole
    // shrinks to 10.5.
    return IconStyle::Filled(Shapes::Both(teeth, Shapes::CircleHole(48, 48, 12)), 3.0);
}

Mark Arrow(bool pointsLeft) {
    // The two directions mirror each other about x = 48, so each pair adds up to 96: 22 and 74, 46
    // and 50.
    const double tip = pointsLeft ? 22.0 : 74.0;
    const double tail = pointsLeft ? 74.0 : 22.0;
    const double wing = pointsLeft ? 46.0 : 50.0;
    return IconStyle::Together(
        IconStyle::Stroked(Shapes::Line(tip + (pointsLeft ? 6 : -6), 48, tail, 48), 14),
        IconStyle::Stroked(Polyline({{wing, 24}, {tip, 48}, {wing, 72}}), 14));
}

Mark Home() {
    PathFn body = [](cairo_t* cr) {
        Shapes::RoundedRect(26, 44, 44, 36, 6)(cr);
        // The door is cut out (drawn the other way round).
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 41, 80);
        cairo_line_to(cr, 55, 80);
        cairo_line_to(cr, 55, 64);
        // Runs over the top of the door from (55, 64) to (41, 64), against the direction of the
        // wall. Under cairo's default winding rule that opposite turn leaves the door empty;
        // cairo_arc would take the lower half of the circle instead.
        cairo_arc_negative(cr, 48, 64, 7, 0, -std::numbers::pi);
        cairo_close_path(cr);
    };
    return IconStyle::Together(
        IconStyle::Together(IconStyle::Filled(Shapes::RoundedRect(61, 22, 10, 20, 2.5)),
                            IconStyle::Filled(body)),
        IconStyle::Stroked(Polyline({{16, 48}, {48, 20}, {80, 48}}), 11));
}

Mark Retry() {
    const double cx = 48;
    const double cy = 50;
    const double r = 25;
    // The arc runs clockwise from just right of twelve to just left of it; the head sits on
    // its end and points on round the circle.
    const double start = -55.0;
    const double end = 228.0;
    const double angle = Shapes::Radians(end);
    // The arc's end, about (31.3, 31.4). (tx, ty) is the direction of travel there and (nx, ny)
    // points away from the centre, so the head's tip lies 15 ahead and its base reaches 13 to
    // either side. Changing the end angle moves and turns the head with it.
    const double px = cx + r * std::cos(angle);
    const double py = cy + r * std::sin(angle);
    const double tx = -std::sin(angle);
    const double ty = std::cos(angle);
    const double nx = std::cos(angle);
    const double ny = std::sin(angle);
    PathFn head = Shapes::Polygon(
        {{px + tx * 15, py + ty * 15}, {px + nx * 13, py + ny * 13}, {px - nx * 13, py - ny * 13}});
    return IconStyle::Together(IconStyle::Stroked(Shapes::Arc(cx, cy, r, start, end), 12),
                               IconStyle::Filled(head, 5));
}

PathFn Speaker() {
    return Shapes::Polygon({{18, 38}, {32, 38}, {50, 22}, {50, 74}, {32, 58}, {18, 58}});
}

Mark SoundOn() {
    return IconStyle::Together(
        IconStyle::Filled(Speaker(), 7),
        IconStyle::Together(IconStyle::Stroked(Shapes::Arc(52, 48, 13, -45, 45), 7.5),
                            IconStyle::Stroked(Shapes::Arc(52, 48, 26, -48, 48), 7.5)));
}

Mark SoundOff() {
    return IconStyle::Together(
        IconStyle::Filled(Speaker(), 7),
        IconStyle::Together(IconStyle::Stroked(Shapes::Line(62, 38, 80, 58), 8),
                            IconStyle::Stroked(Shapes::Line(80, 38, 62, 58), 8)));
}

PathFn Notes() {
    return [](cairo_t* cr) {
        Shapes::Ellipse(32, 70, 11, 8.5, -20)(cr);
        Shapes::Ellipse(66, 62, 11, 8.5, -20)(cr);
        // Stems and beam overlap and run the same way round, so the winding rule keeps the
        // overlaps filled; a reversed piece would cut a hole. The slanted stem tops follow the
        // slope of the beam.
        Shapes::Polygon({{36.5, 70}, {36.5, 27}, {43.5, 25}, {43.5, 70}})(cr);
        Shapes::Polygon({{70.5, 62}, {70.5, 18}, {77.5, 16}, {77.5, 62}})(cr);
        Shapes::Polygon({{36.5, 27}, {77.5, 16}, {77.5, 29}, {36.5, 40}})(cr);
    };
}

Mark MusicOff() {
    return [](cairo_t* cr) {
        IconStyle::Filled(Notes(), 2)(cr);
        // A gap around the slash keeps it readable over the notes.
        cairo_save(cr);
        // Clearing erases everything already drawn under the stroke, so the notes come first and
        // the slash last. The restore brings the normal operator back for the slash, and widths 18
        // and 8 leave a gap of 5 on each side.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        IconStyle::Stroked(Shapes::Line(18, 18, 80, 80), 18)(cr);
        cairo_restore(cr);
        IconStyle::Stroked(Shapes::Line(18, 18, 80, 80), 8)(cr);
    };
}

Mark Vibrate() {
    PathFn bars = [](cairo_t* cr) {
        Shapes::Line(22, 36, 22, 60)(cr);
        Shapes::Line(12, 42, 12, 54)(cr);
        Shapes::Line(74, 36, 74, 60)(cr);
        Shapes::Line(84, 42, 84, 54)(cr);
    };
    return IconStyle::Together(
        IconStyle::Together(IconStyle::Stroked(Shapes::RoundedRect(35, 18, 26, 60, 7), 7),
                            IconStyle::Filled(Shapes::Circle(48, 67, 3.5))),
        IconStyle::Stroked(bars, 6));
}

Mark Share() {
    PathFn links = Shapes::Both(Shapes::Line(28, 48, 68, 24), Shapes::Line(28, 48, 68, 72));
    PathFn dots = [](cairo_t* cr) {
        Shapes::Circle(68, 24, 12)(cr);
        Shapes::Circle(28, 48, 12)(cr);
        Shapes::Circle(68, 72, 12)(cr);
    };
    return IconStyle::Together(IconStyle::Stroked(links, 7), IconStyle::Filled(dots));
}

Mark Question() {
    PathFn hook = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        // Goes from the left over the top to 45 degrees past the right side, ending near (58.6,
        // 45.6). The first control point of the curve lies along the arc's direction there, so the
        // join is smooth, and the second lies straight above the end, so the hook finishes
        // vertically.
        cairo_arc(cr, 48, 35, 15, std::numbers::pi, 2 * std::numbers::pi + std::numbers::pi / 4);
        cairo_curve_to(cr, 53, 51, 48, 52, 48, 60);
    };
    return IconStyle::Together(IconStyle::Stroked(hook, 12),
                               IconStyle::Filled(Shapes::Circle(48, 78, 7.5)));
}

}  // namespace

void GlyphPainter::Register(PainterRegistry& registry) {
    // Takes a plain function pointer, so a lambda passed as maker must not capture anything. The
    // painter keeps only that pointer, not the registry, and builds the mark anew for each
    // picture. It ignores the entry, so its colour and variant have no effect here.
    auto add = [&registry](std::string shape, Mark (*make)()) {
        registry.Add(std::move(shape), [make](CairoCanvas& canvas, const ArtEntry&) {
            IconStyle::Begin(canvas);
            IconStyle::Glyph(canvas, make());
        });
    };
    add("gear", Gear);
    add("play", [] {
        // The centroid lies at (36 + 74 + 36) / 3 = 48.7, so the triangle looks centred though its
        // box sits to the right.
        return IconStyle::Filled(Shapes::Polygon({{36, 24}, {74, 48}, {36, 72}}), 10);
    });
    add("pause", [] {
        return IconStyle::Filled(Shapes::Both(Shapes::RoundedRect(26, 22, 16, 52, 5),
                                              Shapes::RoundedRect(54, 22, 16, 52, 5)));
    });
    add("close", [] {
        return IconStyle::Stroked(
            Shapes::Both(Shapes::Line(27, 27, 69, 69), Shapes::Line(69, 27, 27, 69)), 14);
    });
    add("back", [] { return Arrow(true); });
    add("next", [] { return Arrow(false); });
    add("home", Home);
    add("retry", Retry);
    add("sound_on", SoundOn);
    add("sound_off", SoundOff);
    add("music_on", [] { return IconStyle::Filled(Notes(), 2); });
    add("music_off", MusicOff);
    add("vibrate", Vibrate);
    add("share", Share);
    add("info", [] {
        return IconStyle::Filled(
            Shapes::Both(Shapes::Circle(48, 24, 8.5), Shapes::RoundedRect(40, 39, 16, 39, 6)));
    });
    add("question", Question);
    add("check", [] { return IconStyle::Stroked(Polyline({{22, 50}, {40, 68}, {74, 28}}), 14); });
    add("plus", [] {
        return IconStyle::Stroked(
            Shapes::Both(Shapes::Line(48, 22, 48, 74), Shapes::Line(22, 48, 74, 48)), 14);
    });
    // The same line as the level bar of the plus, so the two match as a pair.
    add("minus", [] { return IconStyle::Stroked(Shapes::Line(22, 48, 74, 48), 14); });
}

}  // namespace tools::artgen

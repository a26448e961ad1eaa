/*
 * Gives icons their common grid, shadow, shading and outline. Begin sets the grid that the
 * coordinates refer to, so it comes before any drawing. Filled, Stroked and Together only build
 * marks; Glyph later draws a mark's shadow and then the mark itself in a white gradient.
 */
#include "artgen/IconStyle.h"

#include "artgen/Palette.h"

namespace tools::artgen {

using namespace engine;

void IconStyle::Begin(CairoCanvas& canvas) {
    canvas.UseGrid(kGrid);
}

void IconStyle::DropShadow(CairoCanvas& canvas, const PathFn& silhouette) {
    canvas.Shadow(silhouette, 0.0, 3.0, 2.5, Palette::kShadow);
}

void IconStyle::Solid(CairoCanvas& canvas, const PathFn& path, Colour light, Colour base,
                      Colour rim, double y0, double y1, double rimWidth) {
    canvas.FillVertical(path, y0, light, y1, base);
    if (rimWidth > 0.0) {
        canvas.Stroke(path, rimWidth, rim);
    }
}

void IconStyle::Shine(CairoCanvas& canvas, const PathFn& clip, const PathFn& highlight, double y0,
                      double y1, double strength) {
    canvas.Gloss(clip, highlight, y0, strength, y1, 0.0);
}

void IconStyle::Tube(CairoCanvas& canvas, const PathFn& path, double width, Colour colour,
                     Colour rim, double rimWidth) {
    // The rim is a wider stroke underneath: width 10 with a rim of 1.5 is stroked at 13 first, and
    // 1.5 shows on each side.
    canvas.Stroke(path, width + 2.0 * rimWidth, rim);
    canvas.Stroke(path, width, colour);
}

void IconStyle::Glyph(CairoCanvas& canvas, const Mark& mark) {
    canvas.MarkShadow(mark, 0.0, 3.0, 1.5, Palette::kInk.WithAlpha(0.4));
    canvas.PaintMark(mark, 16.0, Palette::kWhite, 84.0, Colour::Hex(0xE3EAF5));
}

Mark IconStyle::Filled(PathFn path, double soften) {
    return [path = std::move(path), soften](cairo_t* cr) {
        cairo_new_path(cr);
        path(cr);
        if (soften > 0.0) {
            // Keeps the path for the stroke, which rounds the corners and grows the shape by half
            // of soften all round.
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, soften);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    };
}

Mark IconStyle::Stroked(PathFn path, double width) {
    return [path = std::move(path), width](cairo_t* cr) {
        cairo_new_path(cr);
        path(cr);
        cairo_set_line_width(cr, width);
        // Round caps add half the width at each end: a line from 22 to 74 at width 14 covers 15 to
        // 81.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    };
}

Mark IconStyle::Together(Mark first, Mark second) {
    return [first = std::move(first), second = std::move(second)](cairo_t* cr) {
        // The second mark lands on top of the first.
        first(cr);
        second(cr);
    };
}

}  // namespace tools::artgen

#pragma once

#include "artgen/CairoCanvas.h"

namespace tools::artgen {

// The two looks every icon is drawn in, on a 96-unit grid:
// - objects: full colour, a vertical gradient from a light top to the base tone, a darker rim
//   and a glossy highlight, resting on a soft shadow;
// - glyphs: white with a slight cool shade towards the bottom and a soft ink shadow, so they
//   sit on any coloured button and take the engine's tint cleanly.
class IconStyle {
  public:
    static constexpr double kGrid = 96.0;

    // Sets the canvas to the icon grid.
    static void Begin(CairoCanvas& canvas);

    // The soft shadow an object rests on; draw it once, from the whole silhouette, first.
    static void DropShadow(CairoCanvas& canvas, const PathFn& silhouette);
    // Gradient body from y0 (light) to y1 (base), then the rim.
    static void Solid(CairoCanvas& canvas, const PathFn& path, Colour light, Colour base,
                      Colour rim, double y0, double y1, double rimWidth = 3.0);
    // A white sheen inside `clip`, strongest at the top of `highlight`.
    static void Shine(CairoCanvas& canvas, const PathFn& clip, const PathFn& highlight, double y0,
                      double y1, double strength = 0.6);
    // A round-ended tube: a dark outline stroke with the colour stroke inside it.
    static void Tube(CairoCanvas& canvas, const PathFn& path, double width, Colour colour,
                     Colour rim, double rimWidth = 2.5);

    // A white glyph of any mark.
    static void Glyph(CairoCanvas& canvas, const Mark& mark);
    // Marks made of a path: filled, or stroked at `width`; `soften` rounds the corners of a
    // fill by also stroking its outline at that width.
    static Mark Filled(PathFn path, double soften = 0.0);
    static Mark Stroked(PathFn path, double width);
    static Mark Together(Mark first, Mark second);
};

}  // namespace tools::artgen

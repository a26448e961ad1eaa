#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "artgen/CairoCanvas.h"
#include "artgen/CairoSurface.h"
#include "levelgen/ColourTools.h"

namespace tools::levelgen {

using artgen::PathFn;

// The surface one scene is drawn on, in pixel coordinates from the top-left corner. Besides
// plain fills it paints soft shadows whose blur is confined to the shadow's own extent, so a
// scene with dozens of them still renders in a few milliseconds. Not copyable: it owns the
// cairo objects.
class SceneCanvas {
  public:
    // Throws std::runtime_error when cairo cannot make the surface.
    SceneCanvas(int width, int height);
    SceneCanvas(const SceneCanvas&) = delete;
    SceneCanvas& operator=(const SceneCanvas&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    cairo_t* Context() const { return cr_; }

    // Paints every pixel with `colour`.
    void Clear(Colour colour);
    void Fill(const PathFn& path, Colour colour);
    void FillLinear(const PathFn& path, double x0, double y0, Colour from, double x1, double y1,
                    Colour to);
    void FillVertical(const PathFn& path, double y0, Colour top, double y1, Colour bottom) {
        FillLinear(path, 0.0, y0, top, 0.0, y1, bottom);
    }
    // Radial gradient from `inner` at (fx, fy) to `outer` on the circle (cx, cy, radius); an
    // off-centre focus gives round things a lit side.
    void FillRadial(const PathFn& path, double fx, double fy, double cx, double cy, double radius,
                    Colour inner, Colour outer);
    void Stroke(const PathFn& path, double width, Colour colour);
    // The filled path, moved by (dx, dy) and blurred by about `blur` pixels (one standard
    // deviation), in `colour`. Draw it before the shape that casts it.
    void Shadow(const PathFn& path, double dx, double dy, double blur, Colour colour);

    // The pixels as cairo keeps them: one premultiplied 0xAARRGGBB word per pixel, row by row.
    std::vector<std::uint32_t> Pixels() const;

  private:
    int width_;
    int height_;
    artgen::CairoSurface owner_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace tools::levelgen

#pragma once

#include <cairo.h>

#include <functional>
#include <string_view>

#include "artgen/CairoSurface.h"
#include "artgen/Colour.h"
#include "engine/Picture.h"

namespace tools::artgen {

// Appends sub-paths to the current path of the context it is given; never fills or strokes.
using PathFn = std::function<void(cairo_t*)>;
// Fills and strokes with whatever source the context has, so one mark can be painted in a
// colour or a gradient and also rendered into a shadow mask.
using Mark = std::function<void(cairo_t*)>;

// One picture being drawn: a transparent ARGB surface and its context, with the few layered
// effects (soft shadows, gradients, gloss) every shape uses. Drawing code usually designs on a
// grid (UseGrid) so a shape keeps its proportions at any pixel size. Not copyable: it owns the
// cairo objects.
class CairoCanvas {
  public:
    // Throws std::runtime_error when cairo cannot make the surface.
    CairoCanvas(int width, int height);
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    cairo_t* Context() const { return cr_; }

    // User space becomes a square grid of `units` along the shorter side, centred on the
    // longer one. Resets any earlier transform.
    void UseGrid(double units);
    // User space in layout units of `pixelsPerUnit` pixels, from the top-left corner.
    void UseScale(double pixelsPerUnit);
    double PixelsPerUnit() const { return pixelsPerUnit_; }

    void Fill(const PathFn& path, Colour colour);
    // Linear gradient from (x0, y0) to (x1, y1) in user space.
    void FillLinear(const PathFn& path, double x0, double y0, Colour from, double x1, double y1,
                    Colour to);
    void FillVertical(const PathFn& path, double y0, Colour top, double y1, Colour bottom) {
        FillLinear(path, 0.0, y0, top, 0.0, y1, bottom);
    }
    void FillRadial(const PathFn& path, double cx, double cy, double radius, Colour inner,
                    Colour outer);
    // Round joins and caps, so strokes read as soft and friendly.
    void Stroke(const PathFn& path, double width, Colour colour);

    // A soft shadow of the filled (or stroked, when strokeWidth > 0) path, moved by (dx, dy)
    // and blurred by `blur` (about one standard deviation), all in user units. Draw it before
    // the shape it belongs to.
    void Shadow(const PathFn& path, double dx, double dy, double blur, Colour colour,
                double strokeWidth = 0.0);
    // The same for any mark.
    void MarkShadow(const Mark& mark, double dx, double dy, double blur, Colour colour);
    // Paints a mark with a vertical gradient.
    void PaintMark(const Mark& mark, double y0, Colour top, double y1, Colour bottom);
    // Shading inside the path, cast by its own edge as if the shape were a hollow moved by
    // (dx, dy): the inset look of tracks and fields.
    void InnerShadow(const PathFn& path, double dx, double dy, double blur, Colour colour);
    // A white sheen inside `clip`: `highlight` filled with white fading from alphaTop at y0
    // to alphaBottom at y1.
    void Gloss(const PathFn& clip, const PathFn& highlight, double y0, double alphaTop, double y1,
               double alphaBottom);

    // Runs `draw` with the path as the clip; the clip is gone afterwards.
    void Clipped(const PathFn& clip, const std::function<void()>& draw);

    // The pixels as straight-alpha RGBA.
    engine::Picture ToPicture(std::string_view name = {}) const;

  private:
    // Paints `colour` through `mark` rendered into a blurred alpha mask.
    void PaintBlurred(const std::function<void(cairo_t*)>& mark, double blur, Colour colour);

    int width_;
    int height_;
    double pixelsPerUnit_ = 1.0;
    CairoSurface owner_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace tools::artgen

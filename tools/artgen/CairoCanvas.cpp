/*
 * Wraps cairo drawing on one pixel surface in fills, strokes, gradients and soft shadows, then
 * copies the result out as a Picture. UseGrid or UseScale should precede drawing in other units
 * than pixels, since they set both the transform and pixelsPerUnit_, which converts blur
 * distances. The shadow methods go through PaintBlurred, which draws a shape into a separate alpha
 * mask, blurs it and lays the colour through it. ToPicture undoes cairo's premultiplied alpha.
 */
#include "artgen/CairoCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tools::artgen {

using namespace engine;

namespace {

void SetSource(cairo_t* cr, Colour c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void AddStop(cairo_pattern_t* pattern, double offset, Colour c) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, c.a);
}

// One running-sum box pass over `count` samples `step` apart, edges clamped.
void BoxPass(std::uint8_t* data, int count, int step, int radius, std::vector<int>& scratch) {
    // The samples are copied first because the results overwrite data while later windows still
    // need the old values.
    scratch.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        scratch[static_cast<std::size_t>(i)] = data[i * step];
    }
    const int window = 2 * radius + 1;
    auto at = [&](int i) { return scratch[static_cast<std::size_t>(std::clamp(i, 0, count - 1))]; };
    int sum = 0;
    // Sums the window around sample 0; positions before the start repeat the first sample.
    for (int i = -radius; i <= radius; ++i) {
        sum += at(i);
    }
    for (int i = 0; i < count; ++i) {
        // Adding half the window rounds to nearest. The sum then slides by one, gaining the sample
        // that enters and losing the one that leaves, so the cost does not grow with the radius.
        data[i * step] = static_cast<std::uint8_t>((sum + window / 2) / window);
        sum += at(i + radius + 1) - at(i - radius);
    }
}

// Three box passes each way approximate a Gaussian of the given deviation in pixels.
void BlurAlpha(cairo_surface_t* mask, double sigma) {
    // Three boxes of width w have a variance of (w * w - 1) / 4 together, which gives w = sqrt(4 *
    // sigma * sigma + 1) and a radius of (w - 1) / 2. A sigma of 4 gives w = 8.06, 3.53 and so
    // radius 4. The minimum of 1 keeps a tiny blur from vanishing.
    const int radius = std::max(
        1, static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
    // Cairo requires a flush before its pixels are touched directly, and mark_dirty afterwards so
    // that it notices the change.
    cairo_surface_flush(mask);
    std::uint8_t* data = cairo_image_surface_get_data(mask);
    const int width = cairo_image_surface_get_width(mask);
    const int height = cairo_image_surface_get_height(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            BoxPass(data + y * stride, width, 1, radius, scratch);
        }
        for (int x = 0; x < width; ++x) {
            // A column is the same pass with the stride as the step, since vertical neighbours lie
            // one row apart.
            BoxPass(data + x, height, stride, radius, scratch);
        }
    }
    cairo_surface_mark_dirty(mask);
}

}  // namespace

// The surface and the context are borrowed from owner_, which is declared before them and is
// therefore built first.
CairoCanvas::CairoCanvas(int width, int height)
    : width_(width),
      height_(height),
      owner_(width, height, CAIRO_ANTIALIAS_BEST),
      surface_(owner_.Surface()),
      cr_(owner_.Context()) {}

// On a 640x192 canvas with 48 units the side is 192, one unit is 4 pixels and the grid starts at
// pixel (224, 0). The longer side stays drawable beyond the square, here from x = -56 to 104.
void CairoCanvas::UseGrid(double units) {
    const double side = std::min(width_, height_);
    pixelsPerUnit_ = side / units;
    cairo_identity_matrix(cr_);
    // The translation comes before the scale so that it is measured in pixels.
    cairo_translate(cr_, (width_ - side) / 2.0, (height_ - side) / 2.0);
    cairo_scale(cr_, pixelsPerUnit_, pixelsPerUnit_);
}

void CairoCanvas::UseScale(double pixelsPerUnit) {
    pixelsPerUnit_ = pixelsPerUnit;
    cairo_identity_matrix(cr_);
    cairo_scale(cr_, pixelsPerUnit_, pixelsPerUnit_);
}

void CairoCanvas::Fill(const PathFn& path, Colour colour) {
    // Drops any path left on the context, which would otherwise be filled along with this one.
    cairo_new_path(cr_);
    path(cr_);
    SetSource(cr_, colour);
    cairo_fill(cr_);
}

void CairoCanvas::FillLinear(const PathFn& path, double x0, double y0, Colour from, double x1,
                             double y1, Colour to) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(x0, y0, x1, y1);
    AddStop(gradient, 0.0, from);
    AddStop(gradient, 1.0, to);
    cairo_new_path(cr_);
    path(cr_);
    cairo_set_source(cr_, gradient);
    cairo_fill(cr_);
    // The context holds its own reference to the gradient, so this releases only the local one.
    cairo_pattern_destroy(gradient);
}

void CairoCanvas::FillRadial(const PathFn& path, double cx, double cy, double radius, Colour inner,
                             Colour outer) {
    cairo_pattern_t* gradient = cairo_pattern_create_radial(cx, cy, 0.0, cx, cy, radius);
    AddStop(gradient, 0.0, inner);
    AddStop(gradient, 1.0, outer);
    cairo_new_path(cr_);
    path(cr_);
    cairo_set_source(cr_, gradient);
    cairo_fill(cr_);
    cairo_pattern_destroy(gradient);
}

void CairoCanvas::Stroke(const PathFn& path, double width, Colour colour) {
    cairo_new_path(cr_);
    path(cr_);
    SetSource(cr_, colour);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
}

// The mask has the canvas size and transform, so the mark lands on the same pixels as it would
// when drawn directly. Only its coverage counts; the colour is applied afterwards.
void CairoCanvas::PaintBlurred(const std::function<void(cairo_t*)>& mark, double blur,
                               Colour colour) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_);
    cairo_t* maskCr = cairo_create(mask);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    cairo_set_matrix(maskCr, &matrix);
    cairo_set_antialias(maskCr, CAIRO_ANTIALIAS_BEST);
    cairo_set_line_join(maskCr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(maskCr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(maskCr, 0.0, 0.0, 0.0, 1.0);
    mark(maskCr);
    cairo_destroy(maskCr);
    if (blur > 0.0) {
        // The blur arrives in user units but BlurAlpha works in pixels: 2 units at 2 pixels each
        // give a sigma of 4.
        BlurAlpha(mask, blur * pixelsPerUnit_);
    }

    cairo_save(cr_);
    // The mask is already in pixels, so the user transform must not be applied to it a second
    // time. A clip set on the canvas still holds, which InnerShadow relies on.
    cairo_identity_matrix(cr_);
    SetSource(cr_, colour);
    cairo_mask_surface(cr_, mask, 0.0, 0.0);
    cairo_restore(cr_);
    cairo_surface_destroy(mask);
}

void CairoCanvas::Shadow(const PathFn& path, double dx, double dy, double blur, Colour colour,
                         double strokeWidth) {
    PaintBlurred(
        [&](cairo_t* cr) {
            // Moved before the path is added, so the offset is in user units and shifts the shape
            // itself.
            cairo_translate(cr, dx, dy);
            path(cr);
            if (strokeWidth > 0.0) {
                cairo_set_line_width(cr, strokeWidth);
                cairo_stroke(cr);
            } else {
                cairo_fill(cr);
            }
        },
        blur, colour);
}

void CairoCanvas::MarkShadow(const Mark& mark, double dx, double dy, double blur, Colour colour) {
    PaintBlurred(
        [&](cairo_t* cr) {
            cairo_translate(cr, dx, dy);
            mark(cr);
        },
        blur, colour);
}

void CairoCanvas::PaintMark(const Mark& mark, double y0, Colour top, double y1, Colour bottom) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, y0, 0.0, y1);
    AddStop(gradient, 0.0, top);
    AddStop(gradient, 1.0, bottom);
    cairo_save(cr_);
    // Set before the mark runs: cairo fixes a gradient to the transform in force at this call, so
    // transforms made by the mark do not move it.
    cairo_set_source(cr_, gradient);
    cairo_new_path(cr_);
    mark(cr_);
    cairo_restore(cr_);
    cairo_pattern_destroy(gradient);
}

void CairoCanvas::InnerShadow(const PathFn& path, double dx, double dy, double blur,
                              Colour colour) {
    // The clip keeps the blurred shade inside the unmoved shape, while the mask is built from the
    // moved one.
    Clipped(path, [&] {
        PaintBlurred(
            [&](cairo_t* cr) {
                // Everything outside the moved shape casts the shade.
                cairo_save(cr);
                // The rectangle is laid out in pixels, one canvas beyond each edge, so it covers
                // the whole mask. Restoring brings back the transform but keeps the path, and the
                // even-odd rule then cuts the shape out of the rectangle.
                cairo_identity_matrix(cr);
                cairo_rectangle(cr, -width_, -height_, 3.0 * width_, 3.0 * height_);
                cairo_restore(cr);
                cairo_translate(cr, dx, dy);
                path(cr);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_fill(cr);
            },
            blur, colour);
    });
}

void CairoCanvas::Gloss(const PathFn& clip, const PathFn& highlight, double y0, double alphaTop,
                        double y1, double alphaBottom) {
    Clipped(clip, [&] {
        FillVertical(highlight, y0, {1.0, 1.0, 1.0, alphaTop}, y1, {1.0, 1.0, 1.0, alphaBottom});
    });
}

// Narrows any clip already in force. The restore also undoes changes that draw makes to the
// transform, source or line settings.
void CairoCanvas::Clipped(const PathFn& clip, const std::function<void()>& draw) {
    cairo_save(cr_);
    cairo_new_path(cr_);
    clip(cr_);
    cairo_clip(cr_);
    draw();
    cairo_restore(cr_);
}

Picture CairoCanvas::ToPicture(std::string_view name) const {
    cairo_surface_flush(surface_);
    const std::uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    Picture picture(width_, height_, name);
    std::span<Color32> pixels = picture.MutablePixels();
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            // ARGB32 is a native-endian word with premultiplied colour.
            const std::uint32_t word = row[x];
            const unsigned a = word >> 24;
            auto straight = [a](unsigned channel) {
                // Divides the alpha back out, rounded to nearest: channel 64 at alpha 128 becomes
                // (16320 + 64) / 128 = 128. Alpha 0 is handled apart to avoid dividing by zero,
                // and the cap keeps the result within a byte.
                return static_cast<std::uint8_t>(
                    a == 0 ? 0 : std::min(255u, (channel * 255u + a / 2) / a));
            };
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)] = {
                straight((word >> 16) & 0xFFu), straight((word >> 8) & 0xFFu),
                straight(word & 0xFFu), static_cast<std::uint8_t>(a)};
        }
    }
    return picture;
}

}  // namespace tools::artgen

/*
 * Draws vector shapes onto one cairo image surface and hands back the finished pixels. The fill
 * and stroke calls share one context, and each starts a fresh path, lets the caller's function
 * trace it, then sets the source and paints. Shadows take a longer way: the shape is drawn into a
 * small alpha-only mask, blurred there by repeated box passes, and the colour is then painted
 * through the mask. Later calls paint over earlier ones, so call order is stacking order.
 */
#include "levelgen/SceneCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tools::levelgen {

using namespace engine;

namespace {

void SetSource(cairo_t* cr, Colour c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// One running-sum box pass over `count` samples `step` apart; outside reads as empty.
void BoxPass(std::uint8_t* data, int count, int step, int radius, std::vector<int>& scratch) {
    scratch.assign(static_cast<std::size_t>(count + 2 * radius + 1), 0);
    for (int i = 0; i < count; ++i) {
        scratch[static_cast<std::size_t>(i + radius)] = data[i * step];
    }
    const int window = 2 * radius + 1;
    int sum = 0;
    // Primes the sum with all but the last entry of the first window; the main loop adds the
    // entering sample before writing and drops the leaving one after.
    for (int i = 0; i < window - 1; ++i) {
        sum += scratch[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i < count; ++i) {
        sum += scratch[static_cast<std::size_t>(i + window - 1)];
        // Adding half the window rounds to nearest. The mean of bytes cannot exceed 255, so the
        // cast loses nothing.
        data[i * step] = static_cast<std::uint8_t>((sum + window / 2) / window);
        sum -= scratch[static_cast<std::size_t>(i)];
    }
}

}  // namespace

// `surface_` and `cr_` are taken from `owner_`, so they must stay declared after it: members
// initialise in declaration order.
SceneCanvas::SceneCanvas(int width, int height)
    : width_(width),
      height_(height),
      owner_(width, height, CAIRO_ANTIALIAS_GOOD),
      surface_(owner_.Surface()),
      cr_(owner_.Context()) {}

void SceneCanvas::Clear(Colour colour) {
    cairo_save(cr_);
    // SOURCE replaces the old pixels, alpha included, where the default operator would blend a
    // translucent colour over them. The restore brings the previous operator back.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    SetSource(cr_, colour);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void SceneCanvas::Fill(const PathFn& path, Colour colour) {
    cairo_new_path(cr_);
    path(cr_);
    SetSource(cr_, colour);
    cairo_fill(cr_);
}

void SceneCanvas::FillLinear(const PathFn& path, double x0, double y0, Colour from, double x1,
                             double y1, Colour to) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(gradient, 0.0, from.r, from.g, from.b, from.a);
    cairo_pattern_add_color_stop_rgba(gradient, 1.0, to.r, to.g, to.b, to.a);
    cairo_new_path(cr_);
    path(cr_);
    cairo_set_source(cr_, gradient);
    cairo_fill(cr_);
    // The context holds its own reference to the gradient, so this only gives up ours.
    cairo_pattern_destroy(gradient);
}

void SceneCanvas::FillRadial(const PathFn& path, double fx, double fy, double cx, double cy,
                             double radius, Colour inner, Colour outer) {
    // The inner circle has radius zero, which makes the focus a single point of pure `inner`.
    cairo_pattern_t* gradient = cairo_pattern_create_radial(fx, fy, 0.0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(gradient, 0.0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(gradient, 1.0, outer.r, outer.g, outer.b, outer.a);
    cairo_new_path(cr_);
    path(cr_);
    cairo_set_source(cr_, gradient);
    cairo_fill(cr_);
    cairo_pattern_destroy(gradient);
}

void SceneCanvas::Stroke(const PathFn& path, double width, Colour colour) {
    cairo_new_path(cr_);
    path(cr_);
    SetSource(cr_, colour);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
}

// `path` runs twice, once to measure and once to draw the mask, so it must trace the same outline
// both times.
void SceneCanvas::Shadow(const PathFn& path, double dx, double dy, double blur, Colour colour) {
    // The mask covers the moved path's extent plus three deviations, clipped to the canvas.
    cairo_new_path(cr_);
    path(cr_);
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    cairo_fill_extents(cr_, &x0, &y0, &x1, &y1);
    // The extents come back in user units, while the mask is laid out in device pixels.
    cairo_user_to_device(cr_, &x0, &y0);
    cairo_user_to_device(cr_, &x1, &y1);
    cairo_new_path(cr_);
    // Three box passes of this radius spread the mask by about `blur` deviations' worth.
    const int radius = std::max(1, static_cast<int>(std::lround(blur * 0.6)));
    // Each pass spreads coverage by `radius`, so three reach 3 * radius. A blur of 5 gives radius
    // 3 and pad 11.
    const int pad = 3 * radius + 2;
    const int left = std::max(0, static_cast<int>(std::floor(std::min(x0, x1) + dx)) - pad);
    const int top = std::max(0, static_cast<int>(std::floor(std::min(y0, y1) + dy)) - pad);
    const int right = std::min(width_, static_cast<int>(std::ceil(std::max(x0, x1) + dx)) + pad);
    const int bottom = std::min(height_, static_cast<int>(std::ceil(std::max(y0, y1) + dy)) + pad);
    if (right <= left || bottom <= top) {
        return;
    }
    const int w = right - left;
    const int h = bottom - top;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* maskCr = cairo_create(mask);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    // The canvas matrix applies to the points first and this shift second, so `dx` and `dy` stay
    // in pixels under any scale. With left 40 and dx 3, device x 50 lands at mask x 13.
    cairo_translate(maskCr, dx - left, dy - top);
    cairo_transform(maskCr, &matrix);
    cairo_set_source_rgba(maskCr, 0.0, 0.0, 0.0, 1.0);
    path(maskCr);
    cairo_fill(maskCr);
    cairo_destroy(maskCr);

    cairo_surface_flush(mask);
    std::uint8_t* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    std::vector<int> scratch;
    // Three box passes each way approximate a Gaussian.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            BoxPass(data + y * stride, w, 1, radius, scratch);
        }
        for (int x = 0; x < w; ++x) {
            BoxPass(data + x, h, stride, radius, scratch);
        }
    }
    cairo_surface_mark_dirty(mask);

    cairo_save(cr_);
    // The mask already includes the canvas transform, so it is placed in raw device pixels;
    // otherwise the transform would apply twice.
    cairo_identity_matrix(cr_);
    SetSource(cr_, colour);
    cairo_mask_surface(cr_, mask, left, top);
    cairo_restore(cr_);
    cairo_surface_destroy(mask);
}

std::vector<std::uint32_t> SceneCanvas::Pixels() const {
    cairo_surface_flush(surface_);
    const auto* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width_) *
                                   static_cast<std::size_t>(height_));
    // Copies row by row because cairo's stride may be wider than the visible pixels; the result
    // has no padding.
    for (int y = 0; y < height_; ++y) {
        std::memcpy(out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_),
                    data + static_cast<std::ptrdiff_t>(y) * stride,
                    static_cast<std::size_t>(width_) * sizeof(std::uint32_t));
    }
    return out;
}

}  // namespace tools::levelgen

/*
 * Lays pictures out on a grid eight cells wide and returns the whole as one picture. Each item is
 * drawn in turn: checkerboard first, then the picture, scaled and centred, then its label.
 * Pictures pass through a temporary cairo surface, because cairo composites premultiplied pixels
 * while the source pixels are multiplied by their alpha here.
 */
#include "artgen/ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "artgen/CairoCanvas.h"

namespace tools::artgen {

using namespace engine;

namespace {

// A premultiplied ARGB32 surface holding the picture; caller destroys it.
cairo_surface_t* ToSurface(const Picture& picture) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.Width(), picture.Height());
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.Height(); ++y) {
        // The stride is in bytes and may be more than four times the width, so each row is found
        // from it.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < picture.Width(); ++x) {
            const Color32 p = picture.GetPixel(x, y);
            // Adding 127 before the division rounds to nearest: 200 at alpha 128 is 25600 / 255,
            // stored as 100.
            auto pre = [&](std::uint8_t c) { return (static_cast<unsigned>(c) * p.a + 127) / 255; };
            row[x] = (static_cast<std::uint32_t>(p.a) << 24) | (pre(p.r) << 16) | (pre(p.g) << 8) |
                     pre(p.b);
        }
    }
    // The pixels were written behind cairo's back; this makes it drop anything it had cached about
    // them.
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

Picture ContactSheet::Render(const std::vector<Item>& items) {
    // Rounds up to whole rows, so 9 items take 2, and an empty list still gets one row of
    // background.
    const int rows = std::max(1, static_cast<int>((items.size() + kColumns - 1) / kColumns));
    // Each pitch includes one gap and the canvas adds a leading one, so the width is 12 + 8 * 236
    // = 1900.
    const int pitchX = kCell + kGap;
    const int pitchY = kCell + kLabel + kGap;
    CairoCanvas canvas(kGap + kColumns * pitchX, kGap + rows * pitchY);
    cairo_t* cr = canvas.Context();

    cairo_set_source_rgb(cr, 0.16, 0.18, 0.25);
    cairo_paint(cr);

    for (std::size_t i = 0; i < items.size(); ++i) {
        const int x = kGap + static_cast<int>(i % kColumns) * pitchX;
        const int y = kGap + static_cast<int>(i / kColumns) * pitchY;
        const int square = 16;
        for (int cy = 0; cy < kCell; cy += square) {
            for (int cx = 0; cx < kCell; cx += square) {
                const bool dark = ((cx + cy) / square) % 2 == 0;
                cairo_set_source_rgb(cr, dark ? 0.30 : 0.36, dark ? 0.33 : 0.40,
                                     dark ? 0.44 : 0.52);
                cairo_rectangle(cr, x + cx, y + cy, square, square);
                cairo_fill(cr);
            }
        }

        const Picture& picture = items[i].picture;
        if (!picture.Empty()) {
            // Large pictures shrink to fit; small ones grow by whole steps, up to four times,
            // so a confetti piece or the backdrop can still be judged.
            double scale = std::min(static_cast<double>(kCell) / picture.Width(),
                                    static_cast<double>(kCell) / picture.Height());
            // A 100x50 picture could grow 2.24 times and is drawn at 2; a 20x20 one could grow
            // 11.2 times and stops at 4.
            if (scale > 1.0) {
                scale = std::min(4.0, std::floor(scale));
            }
            const double w = picture.Width() * scale;
            const double h = picture.Height() * scale;
            cairo_surface_t* surface = ToSurface(picture);
            // The save and restore keep this picture's shift and scale from carrying over into its
            // label and the next cell.
            cairo_save(cr);
            cairo_translate(cr, x + (kCell - w) / 2, y + (kCell - h) / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, surface, 0, 0);
            // Enlarged pictures show their own pixels.
            cairo_pattern_set_filter(cairo_get_source(cr),
                                     scale < 1.0 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
            // Paint has no shape of its own, but the source is clear outside the picture, so the
            // checkerboard around it stays.
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(surface);
        }

        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 13);
        cairo_set_source_rgb(cr, 0.9, 0.92, 0.96);
        cairo_move_to(cr, x + 2, y + kCell + 16);
        cairo_show_text(cr, items[i].label.c_str());
    }
    return canvas.ToPicture("contact_sheet");
}

}  // namespace tools::artgen

/*
 * Creates an image surface and a drawing context on it in the constructor, and releases both in
 * the destructor, context first.
 */
#include "artgen/CairoSurface.h"

#include <stdexcept>
#include <string>

namespace tools::artgen {

CairoSurface::CairoSurface(int width, int height, cairo_antialias_t antialias) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        const std::string reason = cairo_status_to_string(cairo_surface_status(surface_));
        // A constructor that throws gets no destructor call, and cairo hands back a surface object
        // even on failure, so it is released here.
        cairo_surface_destroy(surface_);
        throw std::runtime_error("cairo surface " + std::to_string(width) + "x" +
                                 std::to_string(height) + ": " + reason);
    }
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, antialias);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

CairoSurface::~CairoSurface() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

}  // namespace tools::artgen

#pragma once

#include <cairo.h>

namespace tools::artgen {

// An ARGB image surface and its drawing context, owned together: rounded joins and caps, the
// given antialiasing. Not copyable.
class CairoSurface {
  public:
    // Throws std::runtime_error naming the size and cairo's reason when the surface cannot be
    // made.
    CairoSurface(int width, int height, cairo_antialias_t antialias);
    ~CairoSurface();
    CairoSurface(const CairoSurface&) = delete;
    CairoSurface& operator=(const CairoSurface&) = delete;

    cairo_surface_t* Surface() const { return surface_; }
    cairo_t* Context() const { return cr_; }

  private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

}  // namespace tools::artgen

#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "artgen/ArtCatalogue.h"
#include "artgen/CairoCanvas.h"

namespace tools::artgen {

// Draws one catalogue entry onto a fresh canvas of the entry's size.
using Painter = std::function<void(CairoCanvas&, const ArtEntry&)>;

// The drawing routines by shape name, as the catalogue's "shape" refers to them.
class PainterRegistry {
  public:
    // Every shape this program can draw.
    static const PainterRegistry& Standard();

    // A later registration of the same name replaces the earlier one. `variants` are the
    // alternatives the painter draws besides its plain form (an empty variant).
    void Add(std::string shape, Painter painter, std::vector<std::string> variants = {});
    const Painter* Find(std::string_view shape) const;
    // Whether the shape is known and draws `variant` ("" is the plain form of every shape).
    bool Accepts(std::string_view shape, std::string_view variant) const;

  private:
    struct Entry {
        Painter painter;
        std::vector<std::string> variants;
    };
    std::map<std::string, Entry, std::less<>> painters_;
};

}  // namespace tools::artgen

#pragma once

#include "artgen/PainterRegistry.h"

namespace tools::artgen {

// The loading screen's eye, one picture per frame of its animations: open and looking ahead
// (the plain form), half shut, shut, and looking left, right or up.
class EyePainter {
  public:
    static void Register(PainterRegistry& registry);

  private:
    static void Eye(CairoCanvas& canvas, const ArtEntry& entry);
};

}  // namespace tools::artgen

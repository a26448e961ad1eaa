#pragma once

#include "artgen/PainterRegistry.h"

namespace tools::artgen {

// Pictures drawn over the level pictures: the found-difference ring, the miss cross, the
// tutorial hand, the torch light of the night mode and a confetti piece.
class EffectPainter {
  public:
    static void Register(PainterRegistry& registry);

  private:
    static void FoundRing(CairoCanvas& canvas, const ArtEntry& entry);
    static void MissCross(CairoCanvas& canvas, const ArtEntry& entry);
    static void HandPointer(CairoCanvas& canvas, const ArtEntry& entry);
    static void Spotlight(CairoCanvas& canvas, const ArtEntry& entry);
    static void Confetti(CairoCanvas& canvas, const ArtEntry& entry);
};

}  // namespace tools::artgen

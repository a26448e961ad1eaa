#pragma once

#include "artgen/PainterRegistry.h"

namespace tools::artgen {

// Pictures drawn over the level pictures: the found-difference ring, the found marks of the
// customise shop's shapes, the miss cross, the tutorial hand, the torch light of the night mode
// and a confetti piece.
class EffectPainter {
  public:
    static void Register(PainterRegistry& registry);

  private:
    static void FoundRing(CairoCanvas& canvas, const ArtEntry& entry);
    // A found mark is three pictures the level screen lays over one another and tints: the
    // outline band (plain form, tinted with the shape's outer colour), a thin line drawn on that
    // band from a picture laid 8 units inside it ("inner", the inner colour) and a soft halo
    // under the band ("shadow", tinted dark by the mark). All three are white outlines with a
    // clear middle, so the found difference stays in sight under its mark.
    static void MarkRound(CairoCanvas& canvas, const ArtEntry& entry);
    static void MarkStar(CairoCanvas& canvas, const ArtEntry& entry);
    static void MarkHeart(CairoCanvas& canvas, const ArtEntry& entry);
    static void MissCross(CairoCanvas& canvas, const ArtEntry& entry);
    static void HandPointer(CairoCanvas& canvas, const ArtEntry& entry);
    static void Spotlight(CairoCanvas& canvas, const ArtEntry& entry);
    static void Confetti(CairoCanvas& canvas, const ArtEntry& entry);
};

}  // namespace tools::artgen

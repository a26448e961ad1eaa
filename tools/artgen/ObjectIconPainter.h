#pragma once

#include "artgen/PainterRegistry.h"

namespace tools::artgen {

// Full-colour icons of the economy and progress: coin, coin stack, hint bulb, heart and star
// (full or empty), lock, alarm clock, stopwatch, trophy and crown.
class ObjectIconPainter {
  public:
    static void Register(PainterRegistry& registry);

  private:
    static void Coin(CairoCanvas& canvas, const ArtEntry& entry);
    static void CoinStack(CairoCanvas& canvas, const ArtEntry& entry);
    static void Hint(CairoCanvas& canvas, const ArtEntry& entry);
    static void Heart(CairoCanvas& canvas, const ArtEntry& entry);
    static void CheckCircle(CairoCanvas& canvas, const ArtEntry& entry);
    static void Star(CairoCanvas& canvas, const ArtEntry& entry);
    static void Lock(CairoCanvas& canvas, const ArtEntry& entry);
    static void Clock(CairoCanvas& canvas, const ArtEntry& entry);
    static void Stopwatch(CairoCanvas& canvas, const ArtEntry& entry);
    static void Trophy(CairoCanvas& canvas, const ArtEntry& entry);
    static void Crown(CairoCanvas& canvas, const ArtEntry& entry);
};

}  // namespace tools::artgen

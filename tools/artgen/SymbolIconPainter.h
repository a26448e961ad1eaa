#pragma once

#include "artgen/PainterRegistry.h"

namespace tools::artgen {

// Full-colour icons of rewards, modes and people: gift box, calendar, shop bag, video camera,
// league shield, combo lightning, night moon, bonus chest, computer-opponent robot, duel
// swords, language globe and the avatar placeholder.
class SymbolIconPainter {
  public:
    static void Register(PainterRegistry& registry);

  private:
    static void Gift(CairoCanvas& canvas, const ArtEntry& entry);
    static void Calendar(CairoCanvas& canvas, const ArtEntry& entry);
    static void ShopBag(CairoCanvas& canvas, const ArtEntry& entry);
    static void Video(CairoCanvas& canvas, const ArtEntry& entry);
    static void Shield(CairoCanvas& canvas, const ArtEntry& entry);
    static void Lightning(CairoCanvas& canvas, const ArtEntry& entry);
    static void Moon(CairoCanvas& canvas, const ArtEntry& entry);
    static void Chest(CairoCanvas& canvas, const ArtEntry& entry);
    static void Robot(CairoCanvas& canvas, const ArtEntry& entry);
    static void Swords(CairoCanvas& canvas, const ArtEntry& entry);
    static void Globe(CairoCanvas& canvas, const ArtEntry& entry);
    static void Avatar(CairoCanvas& canvas, const ArtEntry& entry);
};

}  // namespace tools::artgen

#pragma once

#include "artgen/PainterRegistry.h"

namespace tools::artgen {

// White interface glyphs for buttons: settings gear, play, pause, close, back, next, home,
// retry, sound and music on/off, vibrate, share, info, question, check, plus, minus.
class GlyphPainter {
  public:
    static void Register(PainterRegistry& registry);
};

}  // namespace tools::artgen

#pragma once

#include "artgen/PainterRegistry.h"

namespace tools::artgen {

// Small flags for the language list, one variant per language code in lower case ("en",
// "de", "zhsi", ...): simple, recognisable designs on a 3:2 field with rounded corners, a thin
// rim, a light sheen and a soft shadow, centred on a transparent picture of any size. The plain
// form is a neutral flag for a language without a design of its own.
//
// "en" is the British flag, "zhsi" the flag of China, "hi" the flag of India and "in" (Bahasa
// Indonesia) that of Indonesia; "zhtr" is a neutral red-and-gold design rather than a national
// flag.
class FlagPainter {
  public:
    static void Register(PainterRegistry& registry);
};

}  // namespace tools::artgen

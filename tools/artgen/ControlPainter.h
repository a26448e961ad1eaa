#pragma once

#include "artgen/PainterRegistry.h"

namespace tools::artgen {

// Pressable and adjustable parts: buttons (one face per colour, in the normal state), the
// round icon button, progress and star-bar tracks, the progress fill, toggle and slider parts.
// Drawn in layout units from the top-left corner, like the frames.
class ControlPainter {
  public:
    static void Register(PainterRegistry& registry);

  private:
    static void Button(CairoCanvas& canvas, const ArtEntry& entry);
    static void ButtonRound(CairoCanvas& canvas, const ArtEntry& entry);
    static void ProgressTrack(CairoCanvas& canvas, const ArtEntry& entry);
    static void ProgressFill(CairoCanvas& canvas, const ArtEntry& entry);
    static void StarbarTrack(CairoCanvas& canvas, const ArtEntry& entry);
    static void ToggleTrack(CairoCanvas& canvas, const ArtEntry& entry);
    static void Knob(CairoCanvas& canvas, const ArtEntry& entry);
    static void SliderTrack(CairoCanvas& canvas, const ArtEntry& entry);
};

}  // namespace tools::artgen

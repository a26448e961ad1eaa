#pragma once

#include "artgen/PainterRegistry.h"

namespace tools::artgen {

// Panels and passive frames: the popup panel, header ribbon, backdrop, tooltip bubble, round
// badge, list row, tabs, input-field box and divider. They are drawn in layout units from the
// top-left corner; whatever stretches under 9-slicing is kept constant along the stretch, so
// the corners alone carry the rounding.
class FramePainter {
  public:
    static void Register(PainterRegistry& registry);

  private:
    static void PanelPopup(CairoCanvas& canvas, const ArtEntry& entry);
    static void HeaderRibbon(CairoCanvas& canvas, const ArtEntry& entry);
    static void Backdrop(CairoCanvas& canvas, const ArtEntry& entry);
    static void TooltipBubble(CairoCanvas& canvas, const ArtEntry& entry);
    static void BadgeRound(CairoCanvas& canvas, const ArtEntry& entry);
    static void ListRow(CairoCanvas& canvas, const ArtEntry& entry);
    static void Tab(CairoCanvas& canvas, const ArtEntry& entry);
    static void InputField(CairoCanvas& canvas, const ArtEntry& entry);
    static void Divider(CairoCanvas& canvas, const ArtEntry& entry);
};

}  // namespace tools::artgen

/*
 * Draws a scene by offering each visible item, in list order, to the kind painters until one of
 * them returns true.
 */
#include "levelgen/ScenePainter.h"

#include <stdexcept>
#include <string>

#include "levelgen/CoastPainter.h"
#include "levelgen/OutdoorPainter.h"
#include "levelgen/ReefPainter.h"
#include "levelgen/RoomPainter.h"
#include "levelgen/StreetPainter.h"
#include "levelgen/TablePainter.h"

namespace tools::levelgen {

using namespace engine;

void ScenePainter::Paint(const Scene& scene, SceneCanvas& canvas) {
    canvas.Clear({0.5, 0.5, 0.5, 1.0});
    for (const SceneItem& item : scene.items) {
        if (!item.visible) {
            continue;
        }
        cairo_t* cr = canvas.Context();
        // Each item gets its own saved cairo state, so a clip or transform set by one painter
        // cannot reach the next item.
        cairo_save(cr);
        // The chain stops at the first painter that returns true, so a painter must return false,
        // with nothing drawn, for kinds it leaves to others.
        const bool painted =
            OutdoorPainter::Paint(canvas, item) || RoomPainter::Paint(canvas, item) ||
            TablePainter::Paint(canvas, item) || CoastPainter::Paint(canvas, item) ||
            ReefPainter::Paint(canvas, item) || StreetPainter::Paint(canvas, item);
        cairo_restore(cr);
        if (!painted) {
            throw std::logic_error("no painter for item kind " +
                                   std::to_string(static_cast<int>(item.kind)));
        }
    }
}

std::vector<std::uint32_t> ScenePainter::Render(const Scene& scene, SceneCanvas& canvas) {
    Paint(scene, canvas);
    return canvas.Pixels();
}

}  // namespace tools::levelgen

#pragma once

#include <cstdint>
#include <vector>

#include "levelgen/ColourTools.h"

namespace tools::levelgen {

// Everything a scene is made of. The backdrop kinds fill large areas and are never changed;
// the others are the objects a difference can remove, recolour, reshape or nudge.
enum class ItemKind {
    // Landscape.
    Sky,
    Stars,
    Mountain,
    Hill,
    Lake,
    Sun,
    Moon,
    Cloud,
    Balloon,
    Bird,
    Tree,
    Pine,
    House,
    Bush,
    Flowers,
    Rock,
    Fence,
    // Room.
    Wall,
    Floor,
    Rug,
    Window,
    Frame,
    Shelf,
    Books,
    Plant,
    Lamp,
    Clock,
    Sofa,
    // Still life and the tableware rooms share.
    TableTop,
    Apple,
    Orange,
    Pear,
    Grapes,
    Bowl,
    Vase,
    Cup,
    Bottle,
    Candle,
    Teapot,
};

// One drawn thing. Coordinates are pixels of the 640 x 480 picture; (x, y) is the middle of
// the item's foot for things that stand on something (trees, vases) and its centre for the
// rest (sun, frames, clouds); w and h are its overall size. What the colours, the style, the
// extras and the angle mean depends on the kind (see the painters).
struct SceneItem {
    ItemKind kind = ItemKind::Sky;
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
    Colour main{};
    Colour second{};
    Colour third{};
    Colour accent{};
    int style = 0;
    // Bit set of optional extras shown (kind-specific: a chimney, rays, a leaf...).
    unsigned extras = 0;
    // Turn in degrees: clock hands, a lean, the hands of nothing else.
    double angle = 0.0;
    // Seeds the item's own small details (puffs of a cloud, fruit on a tree) so they do not
    // move when another item changes.
    std::uint32_t seed = 0;
    bool visible = true;
    // Backdrop: never the subject of a difference.
    bool fixed = false;
};

// What a kind offers to the differences.
struct KindTraits {
    int styles = 1;         // number of shapes `style` selects among
    unsigned extras = 0;    // optional extra bits the painter knows
    bool removable = true;  // taking it away leaves a sensible scene
    bool turns = false;     // `angle` is visible (clock hands)
    bool standing = true;   // (x, y) is the foot rather than the centre
};

class SceneItemTraits {
  public:
    static const KindTraits& Of(ItemKind kind);
    // Rough centre, for spreading differences before anything is drawn.
    static void Centre(const SceneItem& item, double& cx, double& cy);
};

// A scene: items in drawing order (first is furthest back).
struct Scene {
    std::vector<SceneItem> items;
};

}  // namespace tools::levelgen

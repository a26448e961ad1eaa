#pragma once

#include <cstdint>
#include <vector>

#include "levelgen/ColourTools.h"

namespace tools::levelgen {

// Everything a scene is made of. The backdrop kinds fill large areas and are never changed;
// the others are the objects a difference can remove, recolour, or change in a part, a small
// detail, a pattern or a count.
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
    // Seaside.
    Beach,
    Umbrella,
    Sailboat,
    BeachBall,
    Sandcastle,
    Palm,
    Bucket,
    // Under the sea.
    Seabed,
    Fish,
    Seaweed,
    Coral,
    Starfish,
    Bubbles,
    Chest,
    // Town street.
    Street,
    Building,
    Car,
    StreetLamp,
    TrafficLight,
    Bench,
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
    // How many of the kind's repeated parts are drawn (windows in a row, fronds, bubbles); 0
    // for kinds without them.
    int count = 0;
    // Which of the kind's surface patterns is drawn (plain, stripes, dots...).
    int pattern = 0;
};

// What a kind offers to the differences. The extras split into parts (a chimney, a saucer, a
// flag: a medium change when one comes or goes) and details (a leaf, a cork, one book of a row,
// a band of pattern: a hard one).
struct KindTraits {
    int styles = 1;         // number of shapes `style` selects among
    unsigned extras = 0;    // optional extra bits the painter knows
    bool removable = true;  // taking it away leaves a sensible scene
    bool turns = false;     // `angle` is visible (clock hands)
    bool standing = true;   // (x, y) is the foot rather than the centre
    unsigned details = 0;   // the extras bits that are small details rather than parts
    // The styles differ in a small shape only (a bird's body, the tiers of a pine), so a style
    // change is a hard difference rather than a medium one.
    bool smallStyles = false;
    int minCount = 0;  // `count` runs from minCount to maxCount; both 0: no count
    int maxCount = 0;
    int patterns = 1;  // number of patterns `pattern` selects among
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

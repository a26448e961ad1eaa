/*
 * Makes random still-life objects as SceneItem values, filling in kind, size, colours, style and
 * extras but drawing nothing. The caller supplies the base point and a scale, and chooses between
 * fruit, small and tall pieces. All choices come from one random sequence, so the order of calls,
 * and of the draws within them, shapes the result. The hue counter is also shared, so glazed
 * pieces made by different methods continue a single colour series.
 */
#include "levelgen/TableSetting.h"

namespace tools::levelgen {

// One draw is spent here on the hue from which Glaze starts.
TableSetting::TableSetting(SeededRandom& random) : random_(random), baseHue_(random.Unit()) {}

Colour TableSetting::Glaze() {
    // Hues spread by a golden-ratio step, so neighbouring objects never share a colour.
    const double hue = baseHue_ + 0.618034 * glazeCount_++;
    // Subtracting the whole part wraps the hue back into 0 to 1. With a base of 0.5, counts 0, 1
    // and 2 give 0.5, 0.118 and 0.736. The other two ranges keep glazes moderately saturated and
    // neither very dark nor pale.
    return ColourTools::FromHsl(hue - static_cast<int>(hue), random_.Range(0.45, 0.7),
                                random_.Range(0.45, 0.62));
}

SceneItem TableSetting::Fruit(double x, double y, double scale) {
    SceneItem fruit{.x = x, .y = y};
    // The seed is drawn before the kind, for every fruit, though only the orange's pores use it
    // when painted. Adding or removing a draw changes whatever is generated afterwards.
    fruit.seed = random_.Next();
    switch (random_.Int(0, 3)) {
        case 0:
            fruit.kind = ItemKind::Apple;
            fruit.w = fruit.h = 44 * scale;
            fruit.main = random_.Chance(0.7) ? Colour::Hex(0xd8322e) : Colour::Hex(0x8cc43c);
            fruit.style = random_.Int(0, 1);
            // Only the leaf bit is ever set for fruit here; the sticker bit stays off.
            fruit.extras = random_.Chance(0.5) ? 1u : 0u;
            break;
        case 1:
            fruit.kind = ItemKind::Orange;
            fruit.w = fruit.h = 42 * scale;
            fruit.main = Colour::Hex(0xf5921e);
            fruit.extras = random_.Chance(0.5) ? 1u : 0u;
            break;
        case 2:
            fruit.kind = ItemKind::Pear;
            fruit.w = 40 * scale;
            fruit.h = 70 * scale;
            fruit.main = Colour::Hex(0xc9d448);
            fruit.style = random_.Int(0, 1);
            fruit.extras = random_.Chance(0.5) ? 1u : 0u;
            break;
        default:
            fruit.kind = ItemKind::Grapes;
            fruit.w = 48 * scale;
            fruit.h = 62 * scale;
            fruit.main = random_.Chance(0.6) ? Colour::Hex(0x6a2c70) : Colour::Hex(0x9cc45a);
            fruit.style = random_.Int(0, 1);
            break;
    }
    return fruit;
}

SceneItem TableSetting::Small(double x, double y, double scale) {
    SceneItem item{.x = x, .y = y};
    item.seed = random_.Next();
    switch (random_.Int(0, 3)) {
        case 0:
            item.kind = ItemKind::Cup;
            item.w = 58 * scale;
            item.h = 44 * scale;
            item.main = Glaze();
            item.second = Colour::Hex(0xf2efe8);
            item.third = Colour::Hex(0x5a3a22);
            item.style = random_.Int(0, 1);
            // Bit 1 is the saucer, coloured by second, while third is the drink. Steam and spoon
            // are not requested.
            item.extras = random_.Chance(0.6) ? 1u : 0u;
            break;
        case 1:
            item.kind = ItemKind::Candle;
            item.w = 40 * scale;
            item.h = 72 * scale;
            // Pale wax is drawn directly and not through Glaze, so a candle does not advance the
            // shared hue series.
            item.main = ColourTools::FromHsl(random_.Unit(), 0.35, 0.88);
            item.second = Colour::Hex(0xc9a04a);
            item.style = random_.Int(0, 1);
            item.extras = random_.Chance(0.5) ? 1u : 0u;
            break;
        case 2:
            item.kind = ItemKind::Bowl;
            item.w = 76 * scale;
            item.h = 36 * scale;
            item.main = Glaze();
            item.accent = Colour::Hex(0xf7f1e1);
            item.style = random_.Int(0, 1);
            item.extras = random_.Chance(0.5) ? 1u : 0u;
            break;
        default:
            // Fruit builds a fresh item with its own seed, so the one started above is discarded
            // and this path uses an extra draw.
            return Fruit(x, y, scale);
    }
    return item;
}

SceneItem TableSetting::Tall(double x, double y, double scale) {
    SceneItem item{.x = x, .y = y};
    item.seed = random_.Next();
    switch (random_.Int(0, 2)) {
        case 0:
            item.kind = ItemKind::Vase;
            item.w = 64 * scale;
            item.h = 96 * scale;
            item.main = Glaze();
            item.second = ColourTools::FromHsl(random_.Unit(), 0.7, 0.75);
            item.accent = ColourTools::FromHsl(random_.Unit(), 0.7, 0.55);
            // Three styles, matching the three outlines the vase painter knows. Here second and
            // accent colour alternate flowers, and bit 1 decides whether there are flowers at all.
            item.style = random_.Int(0, 2);
            item.extras = random_.Chance(0.6) ? 1u : 0u;
            break;
        case 1:
            item.kind = ItemKind::Bottle;
            item.w = 40 * scale;
            item.h = 120 * scale;
            item.main = random_.Pick(std::vector<Colour>{
                Colour::Hex(0x2e6b3a), Colour::Hex(0x6b2e3a), Colour::Hex(0x3a5a8c)});
            item.second = Colour::Hex(0xf2e8cf);
            item.third = Colour::Hex(0xb08050);
            item.accent = Colour::Hex(0xb03030);
            item.style = random_.Int(0, 1);
            // The cork bit is always set and the label bit joins it 60% of the time, so the value
            // is 2 or 3.
            item.extras = 2u | (random_.Chance(0.6) ? 1u : 0u);
            break;
        default:
            item.kind = ItemKind::Teapot;
            item.w = 110 * scale;
            item.h = 84 * scale;
            item.main = Glaze();
            item.accent = ColourTools::FromHsl(random_.Unit(), 0.6, 0.8);
            item.style = random_.Int(0, 1);
            // The lid always gets its knob, which is painted in the accent colour.
            item.extras = 1u;
            break;
    }
    return item;
}

}  // namespace tools::levelgen

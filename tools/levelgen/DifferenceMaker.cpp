#include "levelgen/DifferenceMaker.h"

namespace tools::levelgen {

char VariantLetter(Variant variant) {
    switch (variant) {
        case Variant::Easy:
            return 'e';
        case Variant::Medium:
            return 'm';
        case Variant::Hard:
            return 'h';
    }
    return 'e';
}

std::vector<Change> DifferenceMaker::Options(const SceneItem& item, Variant variant,
                                             SeededRandom& random) {
    const KindTraits& traits = SceneItemTraits::Of(item.kind);
    std::vector<Change> options;
    auto add = [&](SceneItem changed, std::string what) {
        options.push_back({std::move(changed), std::move(what)});
    };
    const unsigned missing = traits.extras & ~item.extras;
    const unsigned present = traits.extras & item.extras;
    auto eachBit = [](unsigned bits, auto fn) {
        for (unsigned bit = 0; bit < 32; ++bit) {
            if (bits & (1u << bit)) {
                fn(1u << bit);
            }
        }
    };

    switch (variant) {
        case Variant::Easy: {
            if (traits.removable) {
                SceneItem gone = item;
                gone.visible = false;
                add(gone, "removed");
            }
            eachBit(missing, [&](unsigned bit) {
                SceneItem more = item;
                more.extras |= bit;
                add(more, "extra added");
            });
            SceneItem bold = item;
            bold.main = ColourTools::Bold(item.main, random.Range(0.36, 0.56));
            add(bold, "recoloured");
            break;
        }
        case Variant::Medium: {
            for (int style = 0; style < traits.styles; ++style) {
                if (style != item.style) {
                    SceneItem reshaped = item;
                    reshaped.style = style;
                    add(reshaped, "reshaped");
                }
            }
            eachBit(present, [&](unsigned bit) {
                SceneItem less = item;
                less.extras &= ~bit;
                add(less, "extra removed");
            });
            eachBit(missing, [&](unsigned bit) {
                SceneItem more = item;
                more.extras |= bit;
                add(more, "extra added");
            });
            SceneItem recoloured = item;
            recoloured.second = ColourTools::TurnHue(item.second, random.Range(0.3, 0.45));
            add(recoloured, "second colour changed");
            SceneItem turned = item;
            turned.main = ColourTools::TurnHue(item.main, random.Range(0.22, 0.32));
            add(turned, "colour changed");
            break;
        }
        case Variant::Hard: {
            const double side = random.Chance(0.5) ? 1.0 : -1.0;
            SceneItem moved = item;
            moved.x += side * random.Range(4.0, 6.0);
            add(moved, "moved sideways");
            SceneItem lifted = item;
            lifted.y -= random.Range(3.0, 5.0);
            add(lifted, "moved up");
            SceneItem resized = item;
            const double k = random.Chance(0.5) ? 0.87 : 1.13;
            resized.w *= k;
            resized.h *= k;
            add(resized, "resized");
            SceneItem shaded = item;
            const Hsl hsl = ColourTools::ToHsl(item.main);
            shaded.main = ColourTools::Shade(item.main, hsl.l > 0.55 ? -0.13 : 0.13);
            add(shaded, "shaded");
            SceneItem shadedDetail = item;
            const Hsl detailHsl = ColourTools::ToHsl(item.second);
            shadedDetail.second =
                ColourTools::Shade(item.second, detailHsl.l > 0.55 ? -0.14 : 0.14);
            add(shadedDetail, "second colour shaded");
            if (traits.turns) {
                SceneItem turnedHands = item;
                turnedHands.angle += side * 60.0;
                add(turnedHands, "hand turned");
            }
            break;
        }
    }
    random.Shuffle(options);
    return options;
}

}  // namespace tools::levelgen

/*
 * Lists the ways one scene item can be altered at a given difficulty. Options copies the item for
 * each possibility, makes one change to the copy, labels it and returns the shuffled list; the
 * original is untouched. The traits of the item's kind decide which changes are offered, and the
 * difficulty decides how large they are.
 */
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
    // Calls fn with one single-bit mask for each set bit.
    auto eachBit = [](unsigned bits, auto fn) {
        for (unsigned bit = 0; bit < 32; ++bit) {
            if (bits & (1u << bit)) {
                fn(1u << bit);
            }
        }
    };
    // Toggles every bit of `bits`: present ones go, missing ones come.
    auto toggle = [&](unsigned bits, const char* gone, const char* added) {
        // With extras 1 and bits 3, this offers extras 0 (bit 1 gone) and extras 3 (bit 2 added).
        eachBit(bits, [&](unsigned bit) {
            SceneItem changed = item;
            changed.extras ^= bit;
            add(changed, (item.extras & bit) ? gone : added);
        });
    };
    // Offers the styles other than the current one, so a kind with a single style adds nothing.
    auto restyle = [&](const char* what) {
        for (int style = 0; style < traits.styles; ++style) {
            if (style != item.style) {
                SceneItem reshaped = item;
                reshaped.style = style;
                add(reshaped, what);
            }
        }
    };

    switch (variant) {
        case Variant::Easy: {
            // The whole object: gone, or in a bold new colour.
            if (traits.removable) {
                SceneItem gone = item;
                gone.visible = false;
                add(gone, "removed");
            }
            SceneItem bold = item;
            // Unlike the removal, this option is always added, so Easy never returns an empty
            // list.
            bold.main = ColourTools::Bold(item.main, random.Range(0.36, 0.56));
            add(bold, "recoloured");
            break;
        }
        case Variant::Medium: {
            // A part of the object: one comes or goes, changes colour or takes another shape.
            toggle(traits.extras & ~traits.details, "part removed", "part added");
            SceneItem recoloured = item;
            recoloured.second = ColourTools::TurnHue(item.second, random.Range(0.3, 0.45));
            add(recoloured, "part recoloured");
            // The smallStyles flag sends a kind's restyling to either Medium or Hard, never both;
            // the details mask splits the extras in the same way.
            if (!traits.smallStyles) {
                restyle("part reshaped");
            }
            break;
        }
        case Variant::Hard: {
            // A small thing: a detail, the pattern, one more or one fewer of a repeated part,
            // a small shape.
            toggle(traits.extras & traits.details, "detail removed", "detail added");
            for (int pattern = 0; pattern < traits.patterns; ++pattern) {
                if (pattern != item.pattern) {
                    SceneItem patterned = item;
                    patterned.pattern = pattern;
                    add(patterned, "pattern changed");
                }
            }
            if (traits.maxCount > 0) {
                for (int step : {-1, 1}) {
                    // Steps outside the kind's range are dropped: a count of 2 with limits 1 and 2
                    // offers only 1.
                    const int count = item.count + step;
                    if (count >= traits.minCount && count <= traits.maxCount) {
                        SceneItem counted = item;
                        counted.count = count;
                        add(counted, step < 0 ? "one fewer" : "one more");
                    }
                }
            }
            if (traits.smallStyles) {
                restyle("small shape changed");
            }
            if (traits.turns) {
                SceneItem turnedHands = item;
                // One quarter turn is offered, its direction picked at random.
                turnedHands.angle += (random.Chance(0.5) ? 1.0 : -1.0) * 90.0;
                add(turnedHands, "hand turned");
            }
            break;
        }
    }
    // Shuffling removes the fixed order in which the options were built. Each Hard option depends
    // on the traits, so that list can be empty.
    random.Shuffle(options);
    return options;
}

}  // namespace tools::levelgen

/*
 * Paints eleven full-colour icons from fixed coordinates on the 96-unit icon grid. Register files
 * the routines under shape names, and whoever looks one up runs it with a canvas and a catalogue
 * entry. A routine first calls Begin, then lays its parts from back to front, so the order of
 * calls decides what hides what, and many parts overlap on purpose so that the next one covers the
 * joint. Outlines are functions that can be replayed, so one outline can serve as shadow, body and
 * clip. The routines keep no state between calls.
 */
#include "artgen/ObjectIconPainter.h"

#include <cmath>
#include <numbers>

#include "artgen/IconStyle.h"
#include "artgen/Palette.h"
#include "artgen/Shapes.h"

namespace tools::artgen {

using namespace engine;

namespace {

// A gold disc seen face on: rim, recessed face, embossed star and a sheen.
void CoinFace(CairoCanvas& canvas, double cx, double cy, double r) {
    const PathFn disc = Shapes::Circle(cx, cy, r);
    // The rim scales with the coin, so the same code suits both sizes used here: r = 38 gives a
    // rim about 3 units wide, r = 25 gives 2.
    IconStyle::Solid(canvas, disc, Palette::kGoldLight, Palette::kGoldDeep, Palette::kGoldRim,
                     cy - r, cy + r, r * 0.08);
    const double face = r * 0.74;
    // This gradient runs opposite to the disc's, darker at the top and lighter at the bottom,
    // which makes the face look sunk below the rim.
    canvas.FillVertical(Shapes::Circle(cx, cy, face), cy - face, Palette::kGold, cy + face,
                        Palette::kGoldLight);
    canvas.Stroke(Shapes::Circle(cx, cy, face), r * 0.06, Palette::kGoldDeep.WithAlpha(0.85));
    const double star = r * 0.42;
    // The embossing is one star filled twice, dark first and pale on top. At r = 38 the dark copy
    // sits 1.9 units low and the pale one 0.38 high, so a dark edge of about 2.3 units shows
    // beneath.
    canvas.Fill(Shapes::Star(cx, cy + r * 0.05, star, star * 0.47), Palette::kGoldDeep);
    canvas.Fill(Shapes::Star(cx, cy - r * 0.01, star, star * 0.47), Colour::Hex(0xFFF6B8));
    IconStyle::Shine(canvas, disc,
                     Shapes::Ellipse(cx - r * 0.28, cy - r * 0.5, r * 0.55, r * 0.3, -25), cy - r,
                     cy - r * 0.2, 0.65);
}

// One coin lying flat: top ellipse over a short edge.
void FlatCoin(CairoCanvas& canvas, double cx, double cy, double rx, double ry, double depth) {
    // The outline runs down the right side, round the front and up the left side. Y grows
    // downwards, so the arc from 0 to pi is the lower half of the ellipse.
    const PathFn edge = [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx + rx, cy);
        cairo_line_to(cr, cx + rx, cy + depth);
        // The scale turns a unit circle into an rx by ry ellipse. Cairo transforms points as they
        // are added, so restoring afterwards keeps the ellipse but leaves the later stroke with an
        // even width.
        cairo_save(cr);
        cairo_translate(cr, cx, cy + depth);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, std::numbers::pi);
        cairo_restore(cr);
        cairo_line_to(cr, cx - rx, cy);
        // The closing line cuts straight across the coin; the top ellipse, painted later, covers
        // it.
        cairo_close_path(cr);
    };
    // The edge is shaded sideways, dark on the left to gold on the right, so that it reads as a
    // curved wall.
    canvas.FillLinear(edge, cx - rx, 0, Palette::kGoldDeep, cx + rx, 0, Palette::kGold);
    canvas.Stroke(edge, 2.2, Palette::kGoldRim);
    const PathFn top = Shapes::Ellipse(cx, cy, rx, ry);
    IconStyle::Solid(canvas, top, Palette::kGoldLight, Palette::kGold, Palette::kGoldRim, cy - ry,
                     cy + ry, 2.2);
    canvas.Stroke(Shapes::Ellipse(cx, cy, rx * 0.68, ry * 0.62), 1.8,
                  Palette::kGoldDeep.WithAlpha(0.7));
}

// A four-pointed glint. The inner radius is only 0.28 of the outer one, which keeps the arms thin:
// r = 9 gives an inner radius of about 2.5.
void Sparkle(CairoCanvas& canvas, double cx, double cy, double r) {
    canvas.Fill(Shapes::Star(cx, cy, r, r * 0.28, 4), Palette::kWhite.WithAlpha(0.95));
}

}  // namespace

// The variant lists must match the strings the routines compare with entry.variant. A name listed
// here but not tested there would be accepted and then drawn as the plain form.
void ObjectIconPainter::Register(PainterRegistry& registry) {
    registry.Add("coin", Coin);
    registry.Add("coin_stack", CoinStack);
    registry.Add("hint", Hint);
    registry.Add("heart", Heart, {"empty", "broken"});
    registry.Add("check_circle", CheckCircle, {"done"});
    registry.Add("star", Star, {"empty"});
    registry.Add("lock", Lock);
    registry.Add("clock", Clock);
    registry.Add("stopwatch", Stopwatch);
    registry.Add("trophy", Trophy);
    registry.Add("crown", Crown);
}

// The disc spans 8 to 84 in height, which leaves more room below it than above for the shadow.
void ObjectIconPainter::Coin(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    IconStyle::DropShadow(canvas, Shapes::Circle(48, 46, 38));
    CoinFace(canvas, 48, 46, 38);
    Sparkle(canvas, 74, 20, 9);
}

void ObjectIconPainter::CoinStack(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    const double cx = 34;
    const double rx = 24;
    const double ry = 9;
    const double depth = 6;
    // One rounded block stands in for the whole pile, joined with the standing coin, so the shadow
    // is laid once and does not darken where the two overlap.
    const PathFn silhouette =
        Shapes::Both(Shapes::RoundedRect(cx - rx, 44, 2 * rx, 42, 10), Shapes::Circle(64, 52, 25));
    IconStyle::DropShadow(canvas, silhouette);
    for (int k = 0; k < 4; ++k) {
        // Each coin sits a little off the one below, as a real pile does.
        const double wobble = (k % 2 == 0) ? 0.0 : 2.0;
        // Coins go down from the bottom up, at y = 76, 67.5, 59 and 50.5, so each hides most of
        // the top of the one below. The step of 8.5 is larger than the depth of 6, which leaves a
        // sliver of that top showing.
        FlatCoin(canvas, cx + wobble, 76 - 8.5 * k, rx, ry, depth);
    }
    // The standing coin comes last because it overlaps the right side of the pile.
    CoinFace(canvas, 64, 54, 25);
    Sparkle(canvas, 80, 22, 8);
}

void ObjectIconPainter::Hint(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    const double cx = 48;
    const double cy = 42;
    const double r = 24;
    const PathFn glass = [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        // The arc sweeps 290 degrees over the top, from lower left to lower right (415 is 55
        // degrees plus a full turn). The 70 degrees left open at the bottom become the neck, which
        // the next two lines narrow to 18 units.
        cairo_arc(cr, cx, cy, r, Shapes::Radians(125), Shapes::Radians(415));
        cairo_line_to(cr, 57, 66);
        cairo_line_to(cr, 39, 66);
        cairo_close_path(cr);
    };
    // Glass, base and nub overlap by 2 or 3 units: the glass ends at 66, the base spans 63 to 80
    // and the nub starts at 78. Painting them in that order hides the joints.
    const PathFn base = Shapes::RoundedRect(37, 63, 22, 17, 4);
    const PathFn nub = Shapes::RoundedRect(42, 78, 12, 7, 3.5);

    // Rays first, so the glass overlaps their inner ends.
    for (double angle : {-160.0, -125.0, -90.0, -55.0, -20.0}) {
        // Negative angles point upwards. At -90 the ray runs from (48, 11) to (48, 4); the others
        // fan out in steps of 35 degrees.
        const double a = Shapes::Radians(angle);
        IconStyle::Tube(canvas,
                        Shapes::Line(cx + 31 * std::cos(a), cy + 31 * std::sin(a),
                                     cx + 38 * std::cos(a), cy + 38 * std::sin(a)),
                        4, Palette::kGoldLight, Palette::kGoldDeep, 1.3);
    }
    IconStyle::DropShadow(canvas, Shapes::Both(glass, Shapes::Both(base, nub)));
    // The glow is centred up and to the left of the glass. Its radius of 33.6 almost reaches the
    // far edge, 34 units away, so the full gold lands at the lower right.
    canvas.FillRadial(glass, cx - 6, cy - 8, r * 1.4, Colour::Hex(0xFFFBD6), Palette::kGold);
    canvas.Stroke(glass, 3, Palette::kGoldRim);
    // The filament.
    canvas.Stroke(
        [](cairo_t* cr) {
            cairo_move_to(cr, 42, 63);
            cairo_line_to(cr, 42, 52);
            // The arc starts at (42, 49), and cairo joins it to the line before it. The second arc
            // begins where this one ends, at (48, 49), so the wire is one unbroken stroke with two
            // humps.
            cairo_arc(cr, 45, 49, 3, std::numbers::pi, 2 * std::numbers::pi);
            cairo_arc(cr, 51, 49, 3, std::numbers::pi, 2 * std::numbers::pi);
            cairo_line_to(cr, 54, 63);
        },
        2.2, Palette::kGoldRim.WithAlpha(0.8));
    IconStyle::Shine(canvas, glass, Shapes::Ellipse(38, 32, 8, 11, 20), 21, 43, 0.8);
    // The base is painted after the filament and covers the ends of its legs at y = 63.
    IconStyle::Solid(canvas, base, Palette::kSteel, Palette::kSteelDeep, Colour::Hex(0x5C6778), 63,
                     80, 2);
    canvas.Stroke(Shapes::Line(38.5, 69, 57.5, 69), 1.8, Colour::Hex(0x6D798B));
    canvas.Stroke(Shapes::Line(38.5, 74, 57.5, 74), 1.8, Colour::Hex(0x6D798B));
    IconStyle::Solid(canvas, nub, Palette::kSteelDeep, Colour::Hex(0x5C6778), Colour::Hex(0x4A5466),
                     78, 85, 1.5);
}

// The shadow is common to all forms. "empty" and "broken" each finish with their own return, and
// any other variant gets the plain red heart.
void ObjectIconPainter::Heart(CairoCanvas& canvas, const ArtEntry& entry) {
    IconStyle::Begin(canvas);
    const PathFn heart = Shapes::Heart(9, 10, 78);
    IconStyle::DropShadow(canvas, heart);
    if (entry.variant == "empty") {
        IconStyle::Solid(canvas, heart, Colour::Hex(0xE6DCEA), Colour::Hex(0xC9B8D1),
                         Colour::Hex(0x9C88A8), 14, 84);
        // The inner shadow makes the grey heart look like a hollow waiting to be filled; the sheen
        // is weaker than on the red one for the same effect.
        canvas.InnerShadow(heart, 0, 3, 2.5, Colour::Hex(0x4B3A5C, 0.35));
        IconStyle::Shine(canvas, heart, Shapes::Ellipse(31, 30, 12, 7, -35), 22, 40, 0.35);
        return;
    }
    if (entry.variant == "broken") {
        // Two halves pushed apart along a zig-zag crack, a little duller than a whole heart.
        const PathFn left =
            Shapes::Polygon({{0, 0}, {50, 0}, {44, 30}, {54, 46}, {42, 64}, {48, 96}, {0, 96}});
        // This edge repeats the zig-zag of the left piece 4 units further right (50 becomes 54, 44
        // becomes 48), so the crack is evenly 4 units wide. Move both edges together to keep it
        // so.
        const PathFn right =
            Shapes::Polygon({{54, 0}, {96, 0}, {96, 96}, {52, 96}, {46, 64}, {58, 46}, {48, 30}});
        const PathFn shiftedLeft = [=](cairo_t* cr) {
            cairo_save(cr);
            // Only the heart moves, while the clip polygons stay put. The shift survives the
            // restore because cairo stores the points already transformed.
            cairo_translate(cr, -4, 2);
            heart(cr);
            cairo_restore(cr);
        };
        const PathFn shiftedRight = [=](cairo_t* cr) {
            cairo_save(cr);
            cairo_translate(cr, 4, 4);
            heart(cr);
            cairo_restore(cr);
        };
        // The clip confines both the fill and the rim to one side of the crack. The rim follows
        // the heart's outline, so the broken edge itself has no rim.
        canvas.Clipped(left, [&] {
            IconStyle::Solid(canvas, shiftedLeft, Colour::Hex(0xF0808A), Colour::Hex(0xC8324E),
                             Colour::Hex(0x8A1430), 14, 84);
        });
        canvas.Clipped(right, [&] {
            IconStyle::Solid(canvas, shiftedRight, Colour::Hex(0xF0808A), Colour::Hex(0xC8324E),
                             Colour::Hex(0x8A1430), 14, 84);
        });
        return;
    }
    IconStyle::Solid(canvas, heart, Colour::Hex(0xFF8A94), Palette::kRedDeep, Colour::Hex(0xA8163A),
                     14, 84);
    IconStyle::Shine(canvas, heart, Shapes::Ellipse(31, 30, 13, 8, -35), 21, 40, 0.75);
    canvas.Fill(Shapes::Circle(23, 45, 3.2), Palette::kWhite.WithAlpha(0.7));
}

void ObjectIconPainter::CheckCircle(CairoCanvas& canvas, const ArtEntry& entry) {
    // A round slot of the level's top panel: empty, it is a recessed disc in the entry's tone;
    // "done", the disc is filled with that tone and carries a white tick.
    IconStyle::Begin(canvas);
    // The entry may carry no colour; the fallback then supplies the tone from which the other
    // shades are derived.
    const Colour tone = entry.colour.value_or(Colour::Hex(0x8E7CC3));
    const PathFn disc = Shapes::Circle(48, 47, 38);
    IconStyle::DropShadow(canvas, disc);
    if (entry.variant == "done") {
        IconStyle::Solid(canvas, disc, tone.Lighter(0.35), tone, tone.Darker(0.35), 9, 85, 3);
        IconStyle::Shine(canvas, disc, Shapes::Ellipse(36, 26, 20, 10, -20), 9, 40, 0.55);
        // Both arms run at 45 degrees and end in a 7 by 7 diagonal, about 9.9 units, so they are
        // equally thick. Moving one corner alone would break that.
        const PathFn tick =
            Shapes::Polygon({{27, 48}, {34, 41}, {43, 50}, {63, 30}, {70, 37}, {43, 64}});
        canvas.Shadow(tick, 0, 2, 2, Colour::Hex(0x000000, 0.3));
        canvas.Fill(tick, Palette::kWhite);
        return;
    }
    canvas.Fill(disc, Colour::Hex(0xFFFFFF, 0.92));
    canvas.InnerShadow(disc, 0, 3, 3, tone.Darker(0.3).WithAlpha(0.45));
    // The ring's radius is 36.5 and its width 3, so it covers 35 to 38 and its outer edge meets
    // the edge of the disc.
    canvas.Stroke(Shapes::Circle(48, 47, 36.5), 3, tone);
}

void ObjectIconPainter::Star(CairoCanvas& canvas, const ArtEntry& entry) {
    IconStyle::Begin(canvas);
    const PathFn star = Shapes::Star(48, 52, 39, 19);
    // Unlike the heart, both forms share the same drawing steps and differ only in these tones, up
    // to the early return below.
    const bool empty = entry.variant == "empty";
    const Colour light = empty ? Colour::Hex(0xE1E5EE) : Palette::kGoldLight;
    const Colour base = empty ? Colour::Hex(0xB4BCCC) : Palette::kGoldDeep;
    const Colour rim = empty ? Colour::Hex(0x8791A5) : Palette::kGoldRim;
    // The shadow gets the same width of 7 as the rim stroke, since that stroke makes the star
    // larger than its path.
    canvas.Shadow(star, 0, 3, 2.5, Palette::kShadow, 7);
    // A wide round-joined rim stroke under the fill rounds off the tips.
    canvas.Stroke(star, 7, rim);
    // The fill covers the inner half of the stroke, leaving 3.5 units of rim outside the path. The
    // gradient starts at 13, the height of the top tip (52 - 39).
    canvas.FillVertical(star, 13, light, 86, base);
    if (empty) {
        canvas.InnerShadow(star, 0, 3, 2, Colour::Hex(0x3B4660, 0.35));
        return;
    }
    // Facets: the upper-left half of each arm catches more light.
    canvas.Clipped(star, [&] {
        canvas.Fill(Shapes::Polygon({{48, 52}, {48, 0}, {0, 0}, {0, 60}}),
                    Palette::kWhite.WithAlpha(0.18));
    });
    IconStyle::Shine(canvas, star, Shapes::Ellipse(40, 36, 14, 9, -30), 27, 45, 0.6);
}

void ObjectIconPainter::Lock(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    // The arc from pi to 2 pi passes over the top and joins the two legs. They end at y = 50,
    // below the top of the body at 42, so the body painted later hides the ends.
    const PathFn shackle = [](cairo_t* cr) {
        cairo_move_to(cr, 32, 50);
        cairo_line_to(cr, 32, 38);
        cairo_arc(cr, 48, 38, 16, std::numbers::pi, 2 * std::numbers::pi);
        cairo_line_to(cr, 64, 50);
    };
    const PathFn body = Shapes::RoundedRect(20, 42, 56, 44, 11);
    // The shackle is an open line, so its shadow needs a width of its own: 13, more than the
    // tube's 8 to take in the rim.
    canvas.Shadow(shackle, 0, 3, 2.5, Palette::kShadow, 13);
    IconStyle::DropShadow(canvas, body);
    IconStyle::Tube(canvas, shackle, 8, Palette::kSteel, Palette::kSteelDeep.Darker(0.2));
    canvas.Stroke(Shapes::Arc(48, 38, 16, 200, 250), 2.5, Palette::kWhite.WithAlpha(0.8));
    IconStyle::Solid(canvas, body, Palette::kGoldLight, Palette::kGoldDeep, Palette::kGoldRim, 42,
                     86);
    IconStyle::Shine(canvas, body, Shapes::RoundedRect(25, 45, 46, 14, 7), 45, 60, 0.55);
    const Colour hole = Colour::Hex(0x7A4300);
    // Circle and slot are filled as one path. Both run the same way round, so under cairo's
    // default winding rule their overlap stays filled.
    canvas.Fill(Shapes::Both(Shapes::Circle(48, 60, 6.5),
                             Shapes::Polygon({{44, 62}, {52, 62}, {50.5, 75}, {45.5, 75}})),
                hole);
}

void ObjectIconPainter::Clock(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    const double cx = 48;
    const double cy = 52;
    const double r = 34;
    const PathFn bellLeft = Shapes::Ellipse(24, 22, 12, 9, -40);
    const PathFn bellRight = Shapes::Ellipse(72, 22, 12, 9, 40);
    // The trailing underscore is there because "case" is a C++ keyword.
    const PathFn case_ = Shapes::Circle(cx, cy, r);
    const PathFn feet = Shapes::Both(Shapes::Line(28, 80, 22, 88), Shapes::Line(68, 80, 74, 88));
    IconStyle::DropShadow(canvas, Shapes::Both(case_, Shapes::Both(bellLeft, bellRight)));
    // Feet and bells come before the case, which then covers the places where they meet it.
    IconStyle::Tube(canvas, feet, 4, Palette::kSteelDeep, Palette::kInk, 1.5);
    for (const PathFn& bell : {bellLeft, bellRight}) {
        IconStyle::Solid(canvas, bell, Palette::kRed.Lighter(0.3), Palette::kRedDeep,
                         Colour::Hex(0x9E1632), 13, 31, 2.5);
    }
    IconStyle::Solid(canvas, case_, Palette::kRed.Lighter(0.25), Palette::kRedDeep,
                     Colour::Hex(0x9E1632), cy - r, cy + r);
    const double face = r - 7;
    canvas.FillVertical(Shapes::Circle(cx, cy, face), cy - face, Palette::kWhite, cy + face,
                        Palette::kSnow);
    canvas.InnerShadow(Shapes::Circle(cx, cy, face), 0, 2, 1.5, Colour::Hex(0x3B2F4A, 0.3));
    for (int i = 0; i < 12; ++i) {
        const double a = Shapes::Radians(30.0 * i);
        // Angle 0 points right, so i = 0 is the three o'clock mark, and every third mark is a long
        // one. With a face of 27, long marks run from radius 20 to 24.5 and short ones from 22.5.
        const bool major = i % 3 == 0;
        const double inner = major ? face - 7 : face - 4.5;
        canvas.Stroke(
            Shapes::Line(cx + inner * std::cos(a), cy + inner * std::sin(a),
                         cx + (face - 2.5) * std::cos(a), cy + (face - 2.5) * std::sin(a)),
            major ? 3 : 1.8, Colour::Hex(0x8A93A8));
    }
    // The thick hand is about 13 units long and the thin one about 19, showing a time shortly
    // after ten. The red hub follows so that it covers their shared end.
    canvas.Stroke(Shapes::Line(cx, cy, cx - 11, cy - 7), 5, Palette::kInk);
    canvas.Stroke(Shapes::Line(cx, cy, cx + 2, cy - 19), 4, Palette::kInk);
    canvas.Fill(Shapes::Circle(cx, cy, 4), Palette::kRed);
    IconStyle::Shine(canvas, case_, Shapes::Ellipse(36, 30, 16, 8, -30), 20, 40, 0.5);
}

void ObjectIconPainter::Stopwatch(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    const double cx = 48;
    const double cy = 54;
    const double r = 32;
    const PathFn case_ = Shapes::Circle(cx, cy, r);
    const PathFn crown = Shapes::RoundedRect(41, 10, 14, 9, 3);
    const PathFn stem = Shapes::RoundedRect(44, 17, 8, 8, 1.5);
    // The button is built upright above the dial's centre, then turned 45 degrees clockwise about
    // it to the upper right. Its inner edge lies at radius 31, just inside the case's 32, so the
    // case overlaps it.
    const PathFn side = [](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, 48, 54);
        cairo_rotate(cr, Shapes::Radians(45));
        Shapes::RoundedRect(-5, -40, 10, 9, 2.5)(cr);
        cairo_restore(cr);
    };
    IconStyle::DropShadow(canvas, Shapes::Both(case_, Shapes::Both(crown, side)));
    // The stem overlaps both the crown above it (17 to 19) and the case below it (22 to 25), so
    // both must be painted after it.
    IconStyle::Solid(canvas, stem, Palette::kSteel, Palette::kSteelDeep, Palette::kInk, 17, 25,
                     1.5);
    IconStyle::Solid(canvas, side, Palette::kSteel, Palette::kSteelDeep, Palette::kInk, 14, 30, 2);
    IconStyle::Solid(canvas, crown, Palette::kOrange.Lighter(0.3), Palette::kOrange.Darker(0.15),
                     Palette::kOrange.Darker(0.5), 10, 19, 2);
    const Colour base = Palette::kTeal;
    IconStyle::Solid(canvas, case_, base.Lighter(0.35), base.Darker(0.2), base.Darker(0.55), cy - r,
                     cy + r);
    const double face = r - 7;
    const PathFn dial = Shapes::Circle(cx, cy, face);
    canvas.FillVertical(dial, cy - face, Palette::kWhite, cy + face, Palette::kSnow);
    // The swept part of the dial, from twelve round to the hand.
    canvas.Fill(
        [=](cairo_t* cr) {
            cairo_move_to(cr, cx, cy);
            // The slice covers 110 degrees, from -90 to 20. Its end must match the angle of the
            // hand set below; change both together.
            cairo_arc(cr, cx, cy, face - 3, Shapes::Radians(-90), Shapes::Radians(20));
            cairo_close_path(cr);
        },
        Palette::kOrange.WithAlpha(0.35));
    // The inner shadow follows the coloured slice so that it shades the slice along with the dial.
    canvas.InnerShadow(dial, 0, 2, 1.5, Colour::Hex(0x3B2F4A, 0.3));
    for (int i = 0; i < 4; ++i) {
        const double a = Shapes::Radians(90.0 * i);
        canvas.Stroke(
            Shapes::Line(cx + (face - 6) * std::cos(a), cy + (face - 6) * std::sin(a),
                         cx + (face - 2.5) * std::cos(a), cy + (face - 2.5) * std::sin(a)),
            3, Colour::Hex(0x8A93A8));
    }
    const double hand = Shapes::Radians(20);
    canvas.Stroke(
        Shapes::Line(cx, cy, cx + (face - 5) * std::cos(hand), cy + (face - 5) * std::sin(hand)), 4,
        Palette::kRedDeep);
    canvas.Fill(Shapes::Circle(cx, cy, 4.5), Palette::kInk);
    IconStyle::Shine(canvas, case_, Shapes::Ellipse(37, 33, 15, 7, -30), 24, 42, 0.5);
}

void ObjectIconPainter::Trophy(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    // The outline is symmetrical about x = 48: down the right side, across the foot of the stem at
    // y = 68 and back up the left.
    const PathFn cup = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 24, 12);
        cairo_line_to(cr, 72, 12);
        cairo_curve_to(cr, 72, 42, 64, 56, 53, 60);
        cairo_line_to(cr, 53, 68);
        cairo_line_to(cr, 43, 68);
        cairo_line_to(cr, 43, 60);
        cairo_curve_to(cr, 32, 56, 24, 42, 24, 12);
        cairo_close_path(cr);
    };
    // The right arc mirrors the left one: an angle a becomes 180 - a, so 80 to 265 turns into -85
    // to 100. Each arc starts its own subpath, so no line joins the two handles.
    const PathFn handles =
        Shapes::Both(Shapes::Arc(25, 29, 12, 80, 265), Shapes::Arc(71, 29, 12, -85, 100));
    const PathFn plinth = Shapes::RoundedRect(32, 66, 32, 8, 3);
    const PathFn block = Shapes::RoundedRect(24, 72, 48, 15, 4);
    canvas.Shadow(handles, 0, 3, 2.5, Palette::kShadow, 10);
    IconStyle::DropShadow(canvas, Shapes::Both(cup, block));
    IconStyle::Tube(canvas, handles, 5.5, Palette::kGold, Palette::kGoldRim);
    // Block, plinth and cup are stacked from the bottom up, each overlapping the last by 2 units
    // (72 to 74, then 66 to 68), which hides the seams.
    IconStyle::Solid(canvas, block, Palette::kWood.Lighter(0.15), Palette::kWoodDeep,
                     Palette::kWoodDeep.Darker(0.35), 72, 87, 2.5);
    canvas.Fill(Shapes::RoundedRect(37, 76.5, 22, 6, 2), Palette::kGoldLight);
    IconStyle::Solid(canvas, plinth, Palette::kGold, Palette::kGoldDeep, Palette::kGoldRim, 66, 74,
                     2.5);
    IconStyle::Solid(canvas, cup, Palette::kGoldLight, Palette::kGoldDeep, Palette::kGoldRim, 12,
                     68);
    canvas.Fill(Shapes::Star(48, 33, 10.5, 5), Palette::kGoldDeep);
    canvas.Fill(Shapes::Star(48, 32, 10.5, 5), Colour::Hex(0xFFF6B8));
    IconStyle::Shine(canvas, cup, Shapes::Ellipse(34, 26, 5, 13, 8), 13, 40, 0.7);
    Sparkle(canvas, 78, 12, 7);
}

void ObjectIconPainter::Crown(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    const PathFn crown =
        Shapes::Polygon({{14, 34}, {32, 54}, {48, 24}, {64, 54}, {82, 34}, {76, 76}, {20, 76}});
    const PathFn band = Shapes::RoundedRect(19, 66, 58, 14, 4);
    // Each circle opens its own subpath, so the three form one path without connecting lines.
    const PathFn balls = [](cairo_t* cr) {
        Shapes::Circle(14, 32, 6)(cr);
        Shapes::Circle(48, 21, 6.5)(cr);
        Shapes::Circle(82, 32, 6)(cr);
    };
    canvas.Shadow(crown, 0, 3, 2.5, Palette::kShadow, 3);
    IconStyle::DropShadow(canvas, Shapes::Both(band, balls));
    // The rim goes under the fill here, so only its outer 1.5 units show.
    canvas.Stroke(crown, 3, Palette::kGoldRim);
    canvas.FillVertical(crown, 24, Palette::kGoldLight, 76, Palette::kGoldDeep);
    // One gradient from 15 to 38 spans all three balls, so the higher middle ball comes out whiter
    // than the outer two.
    IconStyle::Solid(canvas, balls, Palette::kWhite, Palette::kGold, Palette::kGoldRim, 15, 38,
                     2.5);
    // The band reaches from 66 to 80 and covers the crown's flat bottom edge at 76.
    IconStyle::Solid(canvas, band, Palette::kGold, Palette::kGoldDeep, Palette::kGoldRim, 66, 80);
    const struct {
        double x;
        double r;
        Colour colour;
    } gems[] = {{33, 4, Palette::kRed}, {48, 4.8, Palette::kBlue}, {63, 4, Palette::kGreen}};
    for (const auto& gem : gems) {
        // The gems sit at y = 73, the middle of the band. Shading and rim derive from each gem's
        // own colour and radius, so a new row in the table needs no other change.
        IconStyle::Solid(canvas, Shapes::Circle(gem.x, 73, gem.r), gem.colour.Lighter(0.4),
                         gem.colour.Darker(0.1), gem.colour.Darker(0.5), 73 - gem.r, 73 + gem.r,
                         1.5);
        canvas.Fill(Shapes::Circle(gem.x - gem.r * 0.35, 73 - gem.r * 0.35, gem.r * 0.3),
                    Palette::kWhite.WithAlpha(0.85));
    }
    IconStyle::Shine(canvas, crown, Shapes::Ellipse(36, 48, 16, 8, -20), 38, 58, 0.45);
}

}  // namespace tools::artgen

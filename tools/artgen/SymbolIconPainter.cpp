/*
 * Draws twelve icons as layers of vector shapes and offers them to a registry by key. Register
 * hands over one static function per key, and each function works alone on the canvas it is given,
 * with no state shared between them. Every one calls IconStyle::Begin first, then casts a shadow
 * and paints from back to front, so the order of calls decides what hides what. Outlines are kept
 * as PathFn values, which lets one shape serve for shadow, fill, clip and stroke. Coordinates are
 * laid out on a square of 96 units centred on (48, 48), with y growing downwards.
 */
#include "artgen/SymbolIconPainter.h"

#include <cmath>
#include <numbers>
#include <tuple>

#include "artgen/IconStyle.h"
#include "artgen/Palette.h"
#include "artgen/Shapes.h"

namespace tools::artgen {

using namespace engine;

namespace {

// The path turned by `degrees` clockwise around (cx, cy).
PathFn Turned(double cx, double cy, double degrees, PathFn path) {
    // The inner path is written with (cx, cy) as its origin. Cairo fixes each point under the
    // transform in force when it is added, so the restore leaves the turned outline in place while
    // later strokes and gradients stay unrotated. Around (48, 44) at 90 degrees, the point (0,
    // -40) lands on (88, 44). The lambda holds copies, so it can outlive the call.
    return [=, path = std::move(path)](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, Shapes::Radians(degrees));
        path(cr);
        cairo_restore(cr);
    };
}

// One sword turned around the point where the two cross, a third of the way down the blade.
void Sword(CairoCanvas& canvas, double degrees) {
    // Swords turns its shadow shapes around this same point, so the two places must change
    // together.
    const double cx = 48;
    const double cy = 44;
    auto turn = [&](PathFn path) { return Turned(cx, cy, degrees, std::move(path)); };
    // These shapes use the pivot as origin: the blade's tip is 40 above it and the pommel ends
    // 52.5 below. Neighbouring parts overlap slightly, such as blade to 24 and guard from 23, so
    // no gap opens at the joints.
    const PathFn blade = turn(Shapes::Polygon({{-6, -30}, {0, -40}, {6, -30}, {6, 24}, {-6, 24}}));
    const PathFn ridge = turn(Shapes::Line(0, -31, 0, 21));
    const PathFn guard = turn(Shapes::RoundedRect(-16, 23, 32, 8, 4));
    const PathFn grip = turn(Shapes::RoundedRect(-4, 30, 8, 14, 2));
    const PathFn pommel = turn(Shapes::Circle(0, 47, 5.5));
    // The grip goes first so that guard and pommel cover its ends. The gradient heights are canvas
    // values, since only the path is turned: at 40 degrees either way the pommel's centre sits at
    // 44 + 47 * cos 40, about 80, inside its range of 75 to 95. A much different angle needs new
    // heights.
    IconStyle::Solid(canvas, grip, Palette::kWood.Lighter(0.1), Palette::kWoodDeep,
                     Palette::kWoodDeep.Darker(0.4), 60, 90, 2);
    canvas.Fill(blade, Palette::kSteel.Lighter(0.45));
    // Shades one half of the blade. The polygon reaches past the edges and the clip trims it to
    // the blade, including the slanted tip.
    canvas.Clipped(blade, [&] {
        canvas.Fill(turn(Shapes::Polygon({{0, -45}, {8, -45}, {8, 30}, {0, 30}})),
                    Palette::kSteelDeep.WithAlpha(0.55));
    });
    canvas.Stroke(blade, 2.5, Colour::Hex(0x4F5A6B));
    canvas.Stroke(ridge, 1.3, Palette::kWhite.WithAlpha(0.8));
    IconStyle::Solid(canvas, guard, Palette::kGoldLight, Palette::kGoldDeep, Palette::kGoldRim, 55,
                     80, 2.2);
    IconStyle::Solid(canvas, pommel, Palette::kGoldLight, Palette::kGoldDeep, Palette::kGoldRim, 75,
                     95, 2.2);
}

}  // namespace

// Being a member, this can pass the private painters. They share one signature, so each takes an
// ArtEntry, left unnamed because none of them reads it.
void SymbolIconPainter::Register(PainterRegistry& registry) {
    registry.Add("gift", Gift);
    registry.Add("calendar", Calendar);
    registry.Add("shop_bag", ShopBag);
    registry.Add("video", Video);
    registry.Add("shield", Shield);
    registry.Add("lightning", Lightning);
    registry.Add("moon", Moon);
    registry.Add("chest", Chest);
    registry.Add("robot", Robot);
    registry.Add("swords", Swords);
    registry.Add("globe", Globe);
    registry.Add("avatar", Avatar);
}

void SymbolIconPainter::Gift(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    const PathFn box = Shapes::RoundedRect(17, 44, 62, 42, 6);
    const PathFn lid = Shapes::RoundedRect(12, 32, 72, 16, 5);
    // Mirror images about x = 48, tilted 25 degrees in opposite directions. They are painted
    // before the lid and the knot, which hide their lower and inner ends.
    const PathFn loops =
        Shapes::Both(Shapes::Ellipse(37, 24, 13, 8, 25), Shapes::Ellipse(59, 24, 13, 8, -25));
    const Colour rim = Colour::Hex(0x9E1632);
    IconStyle::DropShadow(canvas, Shapes::Both(Shapes::Both(box, lid), loops));
    IconStyle::Solid(canvas, loops, Palette::kGoldLight, Palette::kGoldDeep, Palette::kGoldRim, 14,
                     34, 2.5);
    // Smaller ellipses with the same centres and tilt darken the middle of each loop, so it reads
    // as an opening.
    canvas.Fill(
        Shapes::Both(Shapes::Ellipse(37, 24, 5, 2.5, 25), Shapes::Ellipse(59, 24, 5, 2.5, -25)),
        Palette::kGoldRim.WithAlpha(0.6));
    IconStyle::Solid(canvas, box, Palette::kRed, Palette::kRedDeep, rim, 44, 86);
    // Shade under the lid: it spans 47 to 52, and the lid painted next reaches down to 48, so four
    // units stay visible.
    canvas.Fill(Shapes::RoundedRect(17, 47, 62, 5, 0), rim.WithAlpha(0.3));
    IconStyle::Solid(canvas, lid, Palette::kRed.Lighter(0.3), Palette::kRed, rim, 32, 48);
    // The strip over the lid is one unit wider on each side than the one down the box, which makes
    // the ribbon step out at the lid. One gradient from 32 to 86 runs through both pieces.
    const PathFn ribbon = Shapes::Both(Shapes::RoundedRect(41, 44, 14, 42, 0),
                                       Shapes::RoundedRect(40, 32, 16, 16, 2));
    canvas.FillVertical(ribbon, 32, Palette::kGoldLight, 86, Palette::kGold);
    canvas.Stroke(ribbon, 2, Palette::kGoldRim);
    IconStyle::Solid(canvas, Shapes::Circle(48, 29, 6), Palette::kGoldLight, Palette::kGold,
                     Palette::kGoldRim, 23, 35, 2.2);
    IconStyle::Shine(canvas, lid, Shapes::RoundedRect(15, 34, 66, 6, 3), 34, 41, 0.55);
}

void SymbolIconPainter::Calendar(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    const PathFn page = Shapes::RoundedRect(13, 20, 70, 66, 11);
    const PathFn rings = Shapes::Both(Shapes::RoundedRect(29, 11, 9, 18, 4.5),
                                      Shapes::RoundedRect(58, 11, 9, 18, 4.5));
    IconStyle::DropShadow(canvas, page);
    canvas.FillVertical(page, 20, Palette::kWhite, 86, Palette::kSnow);
    // The header rectangle is larger than the page on purpose: the clip gives it the page's
    // rounded top corners, and only its lower edge at 40 shows as a straight line. The outline is
    // stroked afterwards, outside the clip, so its full width survives.
    canvas.Clipped(page, [&] {
        canvas.FillVertical(Shapes::RoundedRect(0, 0, 96, 40, 0), 20, Palette::kRed.Lighter(0.2),
                            40, Palette::kRedDeep);
    });
    canvas.Stroke(page, 3, Colour::Hex(0x9E1632));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Four cells of 10 at a pitch of 14 run from 22 to 74, leaving 9 units to the page
            // edge on both sides. The marked cell, row 1 and column 2, starts at (50, 59).
            const double x = 22 + column * 14;
            const double y = 47 + row * 12;
            const bool marked = row == 1 && column == 2;
            canvas.Fill(Shapes::RoundedRect(x, y, 10, 8, 2.5),
                        marked ? Palette::kOrange : Colour::Hex(0xCDD6E4));
        }
    }
    // Painted last because the rings, from 11 to 29, straddle the page's top edge at 20.
    IconStyle::Solid(canvas, rings, Palette::kSteel.Lighter(0.3), Palette::kSteelDeep,
                     Colour::Hex(0x4F5A6B), 11, 29, 2);
}

void SymbolIconPainter::ShopBag(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    const Colour base = Colour::Hex(0xFF6FA8);
    const PathFn bag = Shapes::Polygon({{20, 34}, {76, 34}, {81, 84}, {15, 84}});
    // Angles run clockwise from three o'clock, so 180 to 360 is the upper half, from (34, 36) over
    // (48, 22) to (62, 36). The ends lie below the bag's top at 34 and vanish when the bag is
    // filled.
    const PathFn handle = Shapes::Arc(48, 36, 14, 180, 360);
    canvas.Shadow(bag, 0, 3, 2.5, Palette::kShadow, 6);
    IconStyle::Tube(canvas, handle, 4.5, base.Darker(0.25), base.Darker(0.6), 2);
    // The wide same-colour stroke rounds the bag's corners.
    canvas.Stroke(bag, 8, base.Darker(0.55));
    // Half of each stroke falls outside the outline: the dark one reaches 4 units, this one 1.5. A
    // dark rim of 2.5 units remains, and the fill then covers the inner halves.
    canvas.Stroke(bag, 3, base.Darker(0.05));
    canvas.FillVertical(bag, 34, base.Lighter(0.3), 84, base.Darker(0.05));
    // About one unit wider than the bag on each side, so the band also tints the narrow stroke
    // around the fill.
    canvas.Fill(Shapes::Polygon({{19, 34}, {77, 34}, {77.6, 41}, {18.4, 41}}),
                base.Darker(0.2).WithAlpha(0.5));
    canvas.Fill(Shapes::Both(Shapes::Circle(36, 45, 3), Shapes::Circle(60, 45, 3)),
                base.Darker(0.6));
    const PathFn heart = Shapes::Heart(36, 52, 24);
    canvas.Fill(heart, Palette::kWhite);
    IconStyle::Shine(canvas, bag, Shapes::Ellipse(30, 48, 7, 16, 8), 36, 66, 0.4);
}

void SymbolIconPainter::Video(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    const Colour base = Palette::kPurple;
    const PathFn body = Shapes::RoundedRect(10, 38, 56, 40, 10);
    // The lens starts at 64 and the body ends at 66; the reels reach 39 and the body starts at 38.
    // The body is painted after both, so these overlaps close the joints without showing.
    const PathFn lens = Shapes::Polygon({{64, 50}, {86, 38}, {86, 78}, {64, 66}});
    const PathFn reels = Shapes::Both(Shapes::Circle(25, 27, 12), Shapes::Circle(51, 27, 12));
    canvas.Shadow(lens, 0, 3, 2.5, Palette::kShadow, 4);
    IconStyle::DropShadow(canvas, Shapes::Both(body, reels));
    // Stroking before filling leaves only the outer 2 of the 4 units visible as a rim.
    canvas.Stroke(lens, 4, base.Darker(0.55));
    canvas.FillVertical(lens, 38, base.Lighter(0.2), 78, base.Darker(0.2));
    IconStyle::Solid(canvas, reels, base.Lighter(0.45), base, base.Darker(0.55), 15, 39);
    canvas.Fill(Shapes::Both(Shapes::Circle(25, 27, 4), Shapes::Circle(51, 27, 4)),
                base.Darker(0.55));
    IconStyle::Solid(canvas, body, base.Lighter(0.35), base.Darker(0.1), base.Darker(0.55), 38, 78);
    IconStyle::Shine(canvas, body, Shapes::RoundedRect(14, 41, 48, 12, 6), 41, 54, 0.5);
    canvas.Fill(Shapes::Polygon({{31, 48}, {47, 58}, {31, 68}}), Palette::kWhite);
    canvas.Fill(Shapes::Circle(58, 46, 3.2), Palette::kRed.Lighter(0.2));
}

void SymbolIconPainter::Shield(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    // Builds the shield scaled towards (48, 48), so the inset is approximate. An inset of 8 gives
    // a scale of 0.8: the bottom point moves from 88 to 80, a full 8 units, but the left corner
    // only from 15 to 21.6. The inset must stay below 40, where the shape shrinks to a point.
    // Restoring the transform keeps the scale out of the stroke width.
    auto outline = [](double inset) {
        return PathFn([inset](cairo_t* cr) {
            const double s = 1.0 - inset / 40.0;
            cairo_save(cr);
            cairo_translate(cr, 48, 48);
            cairo_scale(cr, s, s);
            cairo_translate(cr, -48, -48);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 48, 9);
            cairo_curve_to(cr, 58, 15, 70, 18, 81, 18);
            cairo_curve_to(cr, 82, 50, 72, 74, 48, 88);
            cairo_curve_to(cr, 24, 74, 14, 50, 15, 18);
            cairo_curve_to(cr, 26, 18, 38, 15, 48, 9);
            cairo_close_path(cr);
            cairo_restore(cr);
        });
    };
    const PathFn shield = outline(0);
    const PathFn inner = outline(8);
    IconStyle::DropShadow(canvas, shield);
    IconStyle::Solid(canvas, shield, Palette::kBlue.Lighter(0.3), Palette::kBlueDeep,
                     Colour::Hex(0x123F8C), 9, 88);
    // Darkens the right half to suggest a ridge down the middle; the clip keeps the rectangle
    // inside the curved edge.
    canvas.Clipped(shield, [&] {
        canvas.Fill(Shapes::Polygon({{48, 0}, {96, 0}, {96, 96}, {48, 96}}),
                    Colour::Hex(0x0A2A6B, 0.18));
    });
    canvas.Stroke(inner, 2.5, Palette::kWhite.WithAlpha(0.55));
    // A larger dark star lies under the gold one. Both top tips sit at y = 30 (47 - 17 and 46 -
    // 16), so the dark edge shows towards the sides and bottom, like thickness.
    canvas.Fill(Shapes::Star(48, 47, 17, 8), Palette::kGoldRim);
    canvas.FillVertical(Shapes::Star(48, 46, 16, 7.5), 30, Palette::kGoldLight, 62, Palette::kGold);
    IconStyle::Shine(canvas, shield, Shapes::Ellipse(32, 26, 12, 8, -30), 18, 34, 0.5);
}

void SymbolIconPainter::Lightning(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    const PathFn bolt =
        Shapes::Polygon({{56, 7}, {20, 54}, {44, 54}, {36, 89}, {77, 38}, {53, 38}, {66, 7}});
    canvas.Shadow(bolt, 0, 3, 2.5, Palette::kShadow, 4);
    // The fill follows the stroke and hides its inner half, leaving a rim of 2.5 units and keeping
    // the narrow tips bright.
    canvas.Stroke(bolt, 5, Palette::kGoldRim);
    canvas.FillVertical(bolt, 7, Palette::kGoldLight, 89, Palette::kOrange);
    // The slanted right edge of this polygon, from (60, 0) to (30, 54), splits the upper part of
    // the bolt into a light and a plain facet.
    canvas.Clipped(bolt, [&] {
        canvas.Fill(Shapes::Polygon({{0, 0}, {60, 0}, {30, 54}, {0, 54}}),
                    Palette::kWhite.WithAlpha(0.3));
    });
}

void SymbolIconPainter::Moon(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    // Crescent needs circles that cross. The centres are about 24.4 apart, more than the
    // difference of the radii (7) and less than their sum (65); keep that true when moving either
    // circle.
    const PathFn moon = Shapes::Crescent(44, 50, 36, 64, 36, 29);
    IconStyle::DropShadow(canvas, moon);
    IconStyle::Solid(canvas, moon, Colour::Hex(0xFFF3B0), Colour::Hex(0xFFC43D), Palette::kGoldRim,
                     14, 86);
    canvas.Clipped(moon, [&] {
        const Colour crater = Palette::kGoldDeep.WithAlpha(0.35);
        canvas.Fill(Shapes::Circle(24, 46, 5.5), crater);
        canvas.Fill(Shapes::Circle(36, 70, 4.5), crater);
        canvas.Fill(Shapes::Circle(20, 62, 3), crater);
    });
    IconStyle::Shine(canvas, moon, Shapes::Ellipse(22, 32, 7, 12, 25), 18, 44, 0.55);
    // The values are written as doubles so that all the tuples have one type, which the braced
    // list needs; mixing in a plain 76 would not compile. The inner radius follows the outer: 8
    // gives 3.36.
    for (const auto& [x, y, r] :
         {std::tuple{76.0, 68.0, 8.0}, std::tuple{82.0, 20.0, 5.5}, std::tuple{64.0, 84.0, 4.0}}) {
        canvas.Fill(Shapes::Star(x, y, r, r * 0.42, 4), Colour::Hex(0xFFF3B0));
    }
}

void SymbolIconPainter::Chest(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    const PathFn box = Shapes::RoundedRect(12, 46, 72, 40, 6);
    // The lid ends at 48 and the box starts at 46, so they overlap by two units. The gold strip
    // from 44 to 49 later covers this seam.
    const PathFn lid = Shapes::RoundedTop(12, 20, 72, 28, 16);
    const Colour rim = Palette::kWoodDeep.Darker(0.35);
    IconStyle::DropShadow(canvas, Shapes::Both(box, lid));
    IconStyle::Solid(canvas, box, Palette::kWood, Palette::kWoodDeep, rim, 46, 86);
    IconStyle::Solid(canvas, lid, Palette::kWood.Lighter(0.25), Palette::kWood, rim, 20, 48);
    // Planks.
    canvas.Stroke(Shapes::Line(14, 64, 82, 64), 1.6, rim.WithAlpha(0.5));
    canvas.Stroke(Shapes::Line(14, 34, 82, 34), 1.6, rim.WithAlpha(0.5));
    const PathFn bands =
        Shapes::Both(Shapes::RoundedRect(20, 20, 8, 66, 2), Shapes::RoundedRect(68, 20, 8, 66, 2));
    // The bands start at the lid's full height, but its corners are rounded by 16. At x = 20 the
    // lid only begins near y = 22, so without the clip the band's outer corner would stick out by
    // about two units.
    canvas.Clipped(Shapes::Both(box, lid), [&] {
        IconStyle::Solid(canvas, bands, Palette::kGoldLight, Palette::kGoldDeep, Palette::kGoldRim,
                         20, 86, 1.8);
    });
    canvas.Fill(Shapes::RoundedRect(12, 44, 72, 5, 1.5), Palette::kGoldDeep);
    canvas.Stroke(Shapes::RoundedRect(12, 44, 72, 5, 1.5), 1.5, Palette::kGoldRim);
    const PathFn plate = Shapes::RoundedRect(39, 40, 18, 20, 4);
    IconStyle::Solid(canvas, plate, Palette::kGoldLight, Palette::kGoldDeep, Palette::kGoldRim, 40,
                     60, 2);
    // Both outlines run clockwise, so the circle and the flared slot merge into one keyhole where
    // they overlap.
    canvas.Fill(Shapes::Both(Shapes::Circle(48, 48, 3),
                             Shapes::Polygon({{46.5, 49}, {49.5, 49}, {50.5, 55}, {45.5, 55}})),
                rim);
    IconStyle::Shine(canvas, lid, Shapes::RoundedRect(16, 22, 64, 10, 5), 22, 33, 0.45);
    for (const auto& [x, y, r] : {std::tuple{82.0, 14.0, 7.0}, std::tuple{14.0, 12.0, 5.0}}) {
        canvas.Fill(Shapes::Star(x, y, r, r * 0.3, 4), Palette::kGoldLight);
    }
}

void SymbolIconPainter::Robot(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    const Colour metal = Colour::Hex(0xB7CBE0);
    const Colour rim = Colour::Hex(0x4F6380);
    const PathFn head = Shapes::RoundedRect(18, 28, 60, 46, 14);
    // Ears and neck each reach two units under the head, which is painted after them and hides the
    // joints.
    const PathFn ears =
        Shapes::Both(Shapes::RoundedRect(9, 41, 11, 20, 4), Shapes::RoundedRect(76, 41, 11, 20, 4));
    const PathFn neck = Shapes::RoundedRect(32, 72, 32, 14, 5);
    IconStyle::DropShadow(canvas, Shapes::Both(Shapes::Both(head, ears), neck));
    // The antenna comes before the ball and the head so that they cover its two ends.
    canvas.Stroke(Shapes::Line(48, 28, 48, 16), 4, rim);
    IconStyle::Solid(canvas, Shapes::Circle(48, 13, 6), Palette::kRed.Lighter(0.4),
                     Palette::kRedDeep, Colour::Hex(0x9E1632), 7, 19, 2);
    IconStyle::Solid(canvas, neck, metal, metal.Darker(0.25), rim, 72, 86, 2.5);
    IconStyle::Solid(canvas, ears, Palette::kOrange.Lighter(0.25), Palette::kOrange.Darker(0.15),
                     Palette::kOrange.Darker(0.55), 41, 61, 2.5);
    IconStyle::Solid(canvas, head, metal.Lighter(0.5), metal.Darker(0.1), rim, 28, 74);
    const PathFn screen = Shapes::RoundedRect(26, 37, 44, 27, 10);
    canvas.FillVertical(screen, 37, Colour::Hex(0x243650), 64, Colour::Hex(0x34507A));
    const Colour glow = Colour::Hex(0x5CF2FF);
    // A wide translucent disc under a smaller solid one gives each eye a halo. The discs are 20
    // apart with a radius of 7, so the halos do not meet.
    canvas.Fill(Shapes::Both(Shapes::Circle(38, 49, 7), Shapes::Circle(58, 49, 7)),
                glow.WithAlpha(0.25));
    canvas.Fill(Shapes::Both(Shapes::Circle(38, 49, 4.5), Shapes::Circle(58, 49, 4.5)), glow);
    // Clockwise from three o'clock, 30 to 150 passes through the bottom at 90, which makes a
    // smile: the ends are at y = 55.5 and the lowest point at 59.
    canvas.Stroke(Shapes::Arc(48, 52, 7, 30, 150), 2.5, glow);
    IconStyle::Shine(canvas, head, Shapes::RoundedRect(22, 30, 52, 8, 4), 30, 38, 0.6);
}

void SymbolIconPainter::Swords(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    // One shadow for both swords, cast before either is painted, so the upper sword throws none on
    // the lower. Each bar runs from the blade's tip at -40 to 53, just past the pommel, and leaves
    // out the wider guard.
    const PathFn silhouette =
        Shapes::Both(Turned(48, 44, -40, Shapes::RoundedRect(-7, -40, 14, 93, 7)),
                     Turned(48, 44, 40, Shapes::RoundedRect(-7, -40, 14, 93, 7)));
    IconStyle::DropShadow(canvas, silhouette);
    Sword(canvas, -40);
    // Painted second, so the sword whose tip leans right passes over the other.
    Sword(canvas, 40);
}

void SymbolIconPainter::Globe(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    const double cx = 48;
    const double cy = 48;
    const double r = 38;
    const PathFn globe = Shapes::Circle(cx, cy, r);
    IconStyle::DropShadow(canvas, globe);
    // The bright centre is moved up and left, as if lit from there. The far edge of the globe is
    // about 18.4 + 38 = 56.4 from it, so the radius of 56 spreads the gradient over almost the
    // whole disc.
    canvas.FillRadial(globe, 36, 34, 56, Colour::Hex(0x7FD8FF), Colour::Hex(0x1A6FCC));
    canvas.Clipped(globe, [&] {
        // Three closed outlines in one path share a single gradient and stroke. Some land passes
        // the rim, for instance (86, 58) at 39.3 from the centre against a radius of 38, so it
        // must be painted inside the clip.
        const PathFn land = [](cairo_t* cr) {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 22, 24);
            cairo_curve_to(cr, 32, 14, 48, 16, 50, 26);
            cairo_curve_to(cr, 52, 34, 42, 36, 44, 46);
            cairo_curve_to(cr, 46, 56, 34, 62, 30, 54);
            cairo_curve_to(cr, 26, 46, 14, 44, 14, 36);
            cairo_curve_to(cr, 14, 30, 18, 27, 22, 24);
            cairo_close_path(cr);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 60, 50);
            cairo_curve_to(cr, 70, 44, 84, 48, 86, 58);
            cairo_curve_to(cr, 88, 70, 76, 82, 66, 80);
            cairo_curve_to(cr, 58, 78, 62, 68, 56, 62);
            cairo_curve_to(cr, 52, 58, 54, 52, 60, 50);
            cairo_close_path(cr);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 62, 18);
            cairo_curve_to(cr, 68, 16, 76, 20, 74, 26);
            cairo_curve_to(cr, 72, 31, 64, 30, 62, 26);
            cairo_curve_to(cr, 60, 23, 59, 19, 62, 18);
            cairo_close_path(cr);
        };
        canvas.FillVertical(land, 14, Colour::Hex(0x8BE35A), 82, Colour::Hex(0x3FA63A));
        canvas.Stroke(land, 1.5, Colour::Hex(0x2D7F2C, 0.7));
        const Colour grid = Palette::kWhite.WithAlpha(0.35);
        canvas.Stroke(Shapes::Ellipse(cx, cy, 15, r), 2, grid);
        canvas.Stroke(Shapes::Line(cx, cy - r, cx, cy + r), 2, grid);
        canvas.Stroke(Shapes::Line(cx - r, cy, cx + r, cy), 2, grid);
        // At 22 units from the centre the globe is sqrt(38 * 38 - 22 * 22), about 31, wide to each
        // side, so these parallels just meet the rim. Changing r or the offset calls for a new 31.
        canvas.Stroke(Shapes::Ellipse(cx, cy - 22, 31, 6), 2, grid);
        canvas.Stroke(Shapes::Ellipse(cx, cy + 22, 31, 6), 2, grid);
    });
    // Stroked outside the clip, which would otherwise cut away the outer half of the line.
    canvas.Stroke(globe, 3, Colour::Hex(0x134E96));
    IconStyle::Shine(canvas, globe, Shapes::Ellipse(34, 26, 18, 10, -30), 14, 38, 0.6);
}

void SymbolIconPainter::Avatar(CairoCanvas& canvas, const ArtEntry&) {
    IconStyle::Begin(canvas);
    const PathFn disc = Shapes::Circle(48, 48, 39);
    IconStyle::DropShadow(canvas, disc);
    canvas.FillVertical(disc, 9, Colour::Hex(0xC4E4FF), 87, Colour::Hex(0x76AEEA));
    // The body ellipse reaches down to 113 while the disc ends at 87; the clip turns it into
    // shoulders. The shadow is drawn in here too, so it cannot spill past the disc.
    canvas.Clipped(disc, [&] {
        const PathFn body = Shapes::Ellipse(48, 88, 29, 25);
        const PathFn head = Shapes::Circle(48, 40, 16);
        canvas.Shadow(Shapes::Both(body, head), 0, 2, 2, Colour::Hex(0x1D4F8F, 0.35));
        canvas.FillVertical(body, 63, Palette::kWhite, 96, Colour::Hex(0xDCE8F7));
        canvas.FillVertical(head, 24, Palette::kWhite, 56, Colour::Hex(0xDCE8F7));
    });
    canvas.Stroke(disc, 3, Colour::Hex(0x4F86C6));
    IconStyle::Shine(canvas, disc, Shapes::Ellipse(34, 24, 16, 8, -30), 14, 32, 0.45);
}

}  // namespace tools::artgen

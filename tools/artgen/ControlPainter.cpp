/*
 * Draws the parts of buttons, bars, toggles and sliders as layered vector shapes. Register ties a
 * name to each painter, and each painter begins with Units, which sets the canvas scale and gives
 * the size in layout units that the later coordinates rely on. Layers then go from back to front:
 * shadow where there is one, body, shading, and highlights or outline. Raised parts run from light
 * at the top to dark below, while tracks run the other way and get an inner shadow, so they look
 * sunken.
 */
#include "artgen/ControlPainter.h"

#include <algorithm>

#include "artgen/Palette.h"
#include "artgen/Shapes.h"

namespace tools::artgen {

using namespace engine;

namespace {

// Does two jobs, so it must run before any drawing: it passes the entry's scale to the canvas and
// divides the size by it. The cast comes before the division to keep fractions: 101 pixels at
// scale 2 are 50.5 units.
std::pair<double, double> Units(CairoCanvas& canvas, const ArtEntry& entry) {
    canvas.UseScale(entry.scale);
    return {static_cast<double>(entry.width) / entry.scale,
            static_cast<double>(entry.height) / entry.scale};
}

// A radius of half the height makes both ends half circles, as long as w is at least h.
PathFn Pill(double x, double y, double w, double h) {
    return Shapes::RoundedRect(x, y, w, h, h / 2);
}

}  // namespace

void ControlPainter::Register(PainterRegistry& registry) {
    registry.Add("button", Button);
    registry.Add("button_round", ButtonRound);
    registry.Add("progress_track", ProgressTrack);
    registry.Add("progress_fill", ProgressFill);
    registry.Add("starbar_track", StarbarTrack);
    registry.Add("toggle_track", ToggleTrack);
    registry.Add("knob", Knob);
    registry.Add("slider_track", SliderTrack);
}

// The body and the face share their top and sides, but the body reaches 7 units lower, and that
// strip shows as the button's thick lower lip. For h = 100 the face ends at 85 and the body at 92,
// which leaves 8 units for the shadow. Corners of radius 24 need a face 48 high, so h should be at
// least 66.
void ControlPainter::Button(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    const Colour base = entry.colour.value_or(Palette::kGreen);
    const double x = 5;
    const double top = 3;
    const double bodyBottom = h - 8;
    const double lip = 7;
    const double faceBottom = bodyBottom - lip;
    const double r = 24;
    const PathFn body = Shapes::RoundedRect(x, top, w - 2 * x, bodyBottom - top, r);
    const PathFn face = Shapes::RoundedRect(x, top, w - 2 * x, faceBottom - top, r);

    canvas.Shadow(body, 0, 3, 2.5, base.Darker(0.75).WithAlpha(0.4));
    canvas.Fill(body, base.Darker(0.3));
    canvas.FillVertical(face, top, base.Lighter(0.32), faceBottom, base.Darker(0.02));
    // The gloss has a fixed height of 30, so it ends at top + 34 however tall the button is.
    canvas.Gloss(face, Shapes::RoundedRect(x + 8, top + 4, w - 2 * x - 16, 30, 15), top + 4, 0.5,
                 top + 34, 0.06);
    // A soft rim of light just inside the lower face edge.
    canvas.InnerShadow(face, 0, -2, 1.5, base.Lighter(0.5).WithAlpha(0.35));
    canvas.Stroke(body, 2, base.Darker(0.5));
}

void ControlPainter::ButtonRound(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    const Colour base = entry.colour.value_or(Palette::kBlue);
    const double cx = w / 2;
    // With a 100 by 100 entry r is 43 and cy is 46: the face spans 3 to 89 and the lip reaches 94,
    // leaving room for the shadow below.
    const double r = std::min(w, h) / 2 - 7;
    const double cy = r + 3;
    const double lip = 5;
    const PathFn face = Shapes::Circle(cx, cy, r);
    const PathFn body = Shapes::Both(face, Shapes::Circle(cx, cy + lip, r));

    canvas.Shadow(body, 0, 2.5, 2.5, base.Darker(0.75).WithAlpha(0.4));
    canvas.Fill(body, base.Darker(0.3));
    canvas.FillVertical(face, cy - r, base.Lighter(0.32), cy + r, base.Darker(0.02));
    canvas.Gloss(face, Shapes::Ellipse(cx, cy - r * 0.5, r * 0.72, r * 0.4), cy - r, 0.55, cy,
                 0.06);
    canvas.InnerShadow(face, 0, -2, 1.5, base.Lighter(0.5).WithAlpha(0.35));
    // Outline of the union: the face's upper half, the lip's lower half and the sides between.
    const PathFn outline = [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, Shapes::Radians(180), Shapes::Radians(360));
        // cairo_arc first draws a line from the current point to its own start, which makes the
        // right side; closing the path makes the left one. Stroking body instead would draw both
        // full circles, with the lip's upper arc crossing the face.
        cairo_arc(cr, cx, cy + lip, r, 0, Shapes::Radians(180));
        cairo_close_path(cr);
    };
    canvas.Stroke(outline, 2, base.Darker(0.5));
}

void ControlPainter::ProgressTrack(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    const Colour base = entry.colour.value_or(Colour::Hex(0x5B3E66));
    const PathFn track = Pill(2, 2, w - 4, h - 4);
    canvas.FillVertical(track, 2, base.Darker(0.2), h - 2, base.Lighter(0.15));
    canvas.InnerShadow(track, 0, 3, 2, Colour::Hex(0x140A1E, 0.45));
    canvas.Stroke(track, 1.5, Palette::kWhite.WithAlpha(0.7));
}

void ControlPainter::ProgressFill(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    const Colour base = entry.colour.value_or(Colour::Hex(0x74D13A));
    // Over a progress track of the same size, whose pill starts at 2, this leaves an even border
    // of 3 units, and the round ends share their centres.
    const double inset = 5;
    const PathFn fill = Pill(inset, inset, w - 2 * inset, h - 2 * inset);
    canvas.FillVertical(fill, inset, base.Lighter(0.35), h - inset, base.Darker(0.18));
    // For h = 40 the fill is 30 high and the gloss runs from 7.5 to 18.9, with its fade ending at
    // 18.5.
    canvas.Gloss(fill, Pill(inset + 5, inset + 2.5, w - 2 * inset - 10, (h - 2 * inset) * 0.38),
                 inset + 2.5, 0.6, inset + (h - 2 * inset) * 0.45, 0.1);
    canvas.Stroke(fill, 1, base.Darker(0.35).WithAlpha(0.8));
}

void ControlPainter::StarbarTrack(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    const Colour base = entry.colour.value_or(Colour::Hex(0x4A3285));
    const PathFn outer = Pill(3, 3, w - 6, h - 7);
    // The inner pill lies 4 units inside the outer on every side. Gold is painted over the whole
    // outer pill first, and the trough then covers all but that rim.
    const PathFn inner = Pill(7, 7, w - 14, h - 15);
    canvas.Shadow(outer, 0, 2, 1.5, Palette::kShadow);
    canvas.FillVertical(outer, 3, Palette::kGoldLight, h - 4, Palette::kGoldDeep);
    canvas.FillVertical(inner, 7, base.Darker(0.25), h - 8, base.Lighter(0.12));
    canvas.InnerShadow(inner, 0, 2.5, 1.5, Colour::Hex(0x10062A, 0.5));
    canvas.Stroke(outer, 1.5, Palette::kGoldRim);
}

void ControlPainter::ToggleTrack(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    const Colour base = entry.colour.value_or(Colour::Hex(0xE3E8EF));
    const PathFn track = Pill(2, 3, w - 4, h - 6);
    canvas.FillVertical(track, 3, base.Darker(0.06), h - 3, base.Lighter(0.4));
    canvas.InnerShadow(track, 0, 2.5, 2, Colour::Hex(0x2A3550, 0.3));
    canvas.Stroke(track, 1.2, base.Darker(0.18));
}

// The knob sits 1.5 units above the middle to make room for its shadow: at 60 by 60, r is 25 and
// it spans 3.5 to 53.5.
void ControlPainter::Knob(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    const double cx = w / 2;
    const double r = std::min(w, h) / 2 - 5;
    const double cy = h / 2 - 1.5;
    const PathFn knob = Shapes::Circle(cx, cy, r);
    canvas.Shadow(knob, 0, 2, 2, Palette::kShadow);
    canvas.FillVertical(knob, cy - r, Palette::kWhite, cy + r, Colour::Hex(0xE4EAF2));
    // Half the line width is taken off the radius, so the stroke's outer edge falls exactly on the
    // knob's edge.
    canvas.Stroke(Shapes::Circle(cx, cy, r - 0.6), 1.2, Colour::Hex(0xC5CEDB));
    // Here a missing colour has a meaning of its own and no default replaces it: the knob stays
    // plain and gets a gloss instead.
    if (entry.colour) {
        // The slider handle carries a coloured jewel in its middle.
        const double jewel = r * 0.42;
        canvas.FillVertical(Shapes::Circle(cx, cy, jewel), cy - jewel, entry.colour->Lighter(0.3),
                            cy + jewel, entry.colour->Darker(0.15));
        canvas.InnerShadow(Shapes::Circle(cx, cy, jewel), 0, 1.2, 1, Colour::Hex(0x000000, 0.3));
    } else {
        canvas.Gloss(knob, Shapes::Ellipse(cx, cy - r * 0.45, r * 0.7, r * 0.42), cy - r, 0.9, cy,
                     0.1);
    }
}

void ControlPainter::SliderTrack(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    const Colour base = entry.colour.value_or(Colour::Hex(0xD3DAE4));
    // Insets of 4 above and below make the groove thinner than its picture: 16 units high when h
    // is 24.
    const PathFn track = Pill(2, 4, w - 4, h - 8);
    canvas.FillVertical(track, 4, base.Darker(0.12), h - 4, base.Lighter(0.3));
    canvas.InnerShadow(track, 0, 1.5, 1.2, Colour::Hex(0x2A3550, 0.35));
    canvas.Stroke(track, 1, base.Darker(0.2));
}

}  // namespace tools::artgen

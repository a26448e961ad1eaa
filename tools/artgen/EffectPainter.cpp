#include "artgen/EffectPainter.h"

#include <algorithm>

#include "artgen/IconStyle.h"
#include "artgen/Palette.h"
#include "artgen/Shapes.h"

namespace tools::artgen {

using namespace engine;

void EffectPainter::Register(PainterRegistry& registry) {
    registry.Add("found_ring", FoundRing);
    registry.Add("mark_round", MarkRound, {"shadow", "inner"});
    registry.Add("mark_star", MarkStar, {"shadow", "inner"});
    registry.Add("mark_heart", MarkHeart, {"shadow", "inner"});
    registry.Add("miss_cross", MissCross);
    registry.Add("hand_pointer", HandPointer);
    registry.Add("spotlight", Spotlight);
    registry.Add("confetti", Confetti);
}

void EffectPainter::FoundRing(CairoCanvas& canvas, const ArtEntry& entry) {
    // Read over any picture: a bright ring between two white edges, on a soft shadow.
    IconStyle::Begin(canvas);
    const Colour base = entry.colour.value_or(Colour::Hex(0xFF3D5A));
    const PathFn ring = Shapes::Circle(48, 47, 36);
    canvas.Shadow(ring, 0, 2, 2, Palette::kShadow.WithAlpha(0.45), 14);
    canvas.Stroke(ring, 14, Palette::kWhite);
    canvas.Stroke(ring, 8, base);
    canvas.Stroke(Shapes::Arc(48, 47, 36, 200, 290), 2.5, base.Lighter(0.6));
}

namespace {

// The outline of a mark shape at `scale` around the middle of the 96-unit grid.
using Outline = PathFn (*)(double scale);

// The band's middle line lies at about 38 units from the centre; the inner picture is shown
// 8 units smaller on each side of a mark about 96 units wide, so its line is drawn 1.16 times
// further out to land on the band.
constexpr double kInnerScale = 1.16;

void PaintMark(CairoCanvas& canvas, const ArtEntry& entry, Outline outline) {
    IconStyle::Begin(canvas);
    const PathFn band = outline(1.0);
    if (entry.variant == "shadow") {
        // A dark halo just wider than the band, a little below it: the game tints it black and
        // faint, so the band reads on light and busy pictures alike.
        canvas.Shadow(band, 0, 1.5, 1.5, Palette::kWhite.WithAlpha(0.8), 10);
        canvas.Stroke(band, 8, Palette::kWhite);
        return;
    }
    if (entry.variant == "inner") {
        canvas.Stroke(outline(kInnerScale), 2.6, Palette::kWhite);
        return;
    }
    // Plain form: a white band with a grey rim on both edges, so a light tint still shows an
    // edge against a light picture.
    canvas.Stroke(band, 10, Colour::Hex(0x8A8A8A));
    canvas.Stroke(band, 6.5, Palette::kWhite);
}

PathFn RoundOutline(double scale) {
    return Shapes::Circle(48, 48, 38 * scale);
}

PathFn StarOutline(double scale) {
    return Shapes::Star(48, 51, 40 * scale, 23 * scale);
}

PathFn HeartOutline(double scale) {
    // The middle of the picture lies a little below the middle of the heart's box, so the dip
    // between the lobes keeps away from it.
    const double size = 76 * scale;
    return Shapes::Heart(48 - size / 2, 48 - 0.55 * size, size);
}

}  // namespace

void EffectPainter::MarkRound(CairoCanvas& canvas, const ArtEntry& entry) {
    PaintMark(canvas, entry, RoundOutline);
}

void EffectPainter::MarkStar(CairoCanvas& canvas, const ArtEntry& entry) {
    PaintMark(canvas, entry, StarOutline);
}

void EffectPainter::MarkHeart(CairoCanvas& canvas, const ArtEntry& entry) {
    PaintMark(canvas, entry, HeartOutline);
}

void EffectPainter::MissCross(CairoCanvas& canvas, const ArtEntry& entry) {
    IconStyle::Begin(canvas);
    const Colour base = entry.colour.value_or(Palette::kRed);
    const PathFn cross = Shapes::Both(Shapes::Line(24, 24, 72, 72), Shapes::Line(72, 24, 24, 72));
    canvas.Shadow(cross, 0, 3, 2, Palette::kShadow.WithAlpha(0.5), 22);
    canvas.Stroke(cross, 22, Palette::kWhite);
    cairo_t* cr = canvas.Context();
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 20, 0, 76);
    const Colour light = base.Lighter(0.25);
    const Colour deep = base.Darker(0.15);
    cairo_pattern_add_color_stop_rgba(gradient, 0, light.r, light.g, light.b, 1);
    cairo_pattern_add_color_stop_rgba(gradient, 1, deep.r, deep.g, deep.b, 1);
    cairo_new_path(cr);
    cross(cr);
    cairo_set_source(cr, gradient);
    cairo_set_line_width(cr, 13);
    cairo_stroke(cr);
    cairo_pattern_destroy(gradient);
}

void EffectPainter::HandPointer(CairoCanvas& canvas, const ArtEntry&) {
    // A cartoon glove pointing up with the index finger; the fingertip is the hot spot, near
    // the top centre of the picture.
    IconStyle::Begin(canvas);
    cairo_t* cr = canvas.Context();
    cairo_translate(cr, 48, 50);
    cairo_rotate(cr, Shapes::Radians(-12));
    cairo_translate(cr, -48, -50);

    const PathFn thumb = [](cairo_t* c) {
        cairo_save(c);
        cairo_translate(c, 30, 62);
        cairo_rotate(c, Shapes::Radians(-38));
        Shapes::RoundedRect(-7, -17, 14, 28, 7)(c);
        cairo_restore(c);
    };
    const PathFn palm = Shapes::RoundedRect(30, 46, 42, 36, 13);
    const PathFn index = Shapes::RoundedRect(34, 8, 14, 50, 7);
    const PathFn fingers[] = {Shapes::RoundedRect(46, 38, 12, 20, 6),
                              Shapes::RoundedRect(56, 41, 12, 20, 6),
                              Shapes::RoundedRect(64, 46, 11, 18, 5.5)};
    const PathFn cuff = Shapes::RoundedRect(33, 78, 36, 11, 3.5);
    const PathFn silhouette =
        Shapes::Both(Shapes::Both(Shapes::Both(thumb, palm), Shapes::Both(index, cuff)),
                     Shapes::Both(fingers[0], Shapes::Both(fingers[1], fingers[2])));
    canvas.Shadow(silhouette, 2, 3, 2.5, Palette::kShadow.WithAlpha(0.45), 6);

    const Colour glove = Palette::kWhite;
    const Colour shade = Colour::Hex(0xE4E6F0);
    const Colour outline = Palette::kInk;
    // Layered back to front, each part outlined, so the knuckles keep their creases and the
    // palm's edge reads as the crease at the root of the pointing finger.
    auto part = [&](const PathFn& path, double y0, double y1) {
        canvas.Stroke(path, 5, outline);
        canvas.FillVertical(path, y0, glove, y1, shade);
    };
    part(thumb, 44, 76);
    for (auto it = std::rbegin(fingers); it != std::rend(fingers); ++it) {
        part(*it, 38, 64);
    }
    part(index, 8, 58);
    part(palm, 46, 82);
    canvas.Stroke(cuff, 5, outline);
    canvas.FillVertical(cuff, 78, Palette::kBlue.Lighter(0.2), 89, Palette::kBlueDeep);
    IconStyle::Shine(canvas, index, Shapes::RoundedRect(36, 11, 5, 28, 2.5), 11, 40, 0.9);
}

void EffectPainter::Spotlight(CairoCanvas& canvas, const ArtEntry&) {
    // The torch: opaque white in the middle, a soft shoulder, fully clear at the inscribed
    // circle. The game uses it as the lit area (a mask or an additive light), tinted as it
    // likes; corners are clear.
    canvas.UseGrid(2.0);
    cairo_t* cr = canvas.Context();
    cairo_pattern_t* light = cairo_pattern_create_radial(1, 1, 0, 1, 1, 1);
    const double stops[][2] = {{0.0, 1.0},   {0.35, 0.97}, {0.55, 0.82}, {0.7, 0.55},
                               {0.82, 0.28}, {0.92, 0.08}, {1.0, 0.0}};
    for (const auto& stop : stops) {
        cairo_pattern_add_color_stop_rgba(light, stop[0], 1, 1, 1, stop[1]);
    }
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 2, 2);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
}

void EffectPainter::Confetti(CairoCanvas& canvas, const ArtEntry&) {
    // White so a particle system can tint each piece; the shading shows a slight twist.
    canvas.UseGrid(24.0);
    const PathFn piece = [](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, 12, 12);
        cairo_rotate(cr, Shapes::Radians(-25));
        cairo_new_sub_path(cr);
        cairo_move_to(cr, -8, -4);
        cairo_curve_to(cr, -3, -6, 3, -2, 8, -4);
        cairo_line_to(cr, 8, 4);
        cairo_curve_to(cr, 3, 6, -3, 2, -8, 4);
        cairo_close_path(cr);
        cairo_restore(cr);
    };
    canvas.FillLinear(piece, 4, 6, Palette::kWhite, 20, 18, Colour::Hex(0xD5DAE5));
    canvas.Stroke(piece, 0.6, Colour::Hex(0xC2C8D6));
}

}  // namespace tools::artgen

/*
 * Draws one cartoon eye in several poses chosen by the entry's variant. The closed pose is a
 * separate line drawing that returns early; the others share one path, where the variant sets how
 * far the lids open and how far the iris moves. The almond shape serves as shadow, fill, clip and
 * outline in turn, so the iris can shift freely and still stay inside the lids.
 */
#include "artgen/EyePainter.h"

#include "artgen/IconStyle.h"
#include "artgen/Palette.h"
#include "artgen/Shapes.h"

namespace tools::artgen {

using namespace engine;

namespace {

// On the 96-unit icon grid: the eye's almond spans the middle, wider than high.
constexpr double kCentreX = 48.0;
constexpr double kCentreY = 48.0;
constexpr double kHalfWidth = 40.0;
constexpr double kHalfHeight = 26.0;

// The almond, its lids opened to `openness` (1 wide open, 0 shut).
PathFn Almond(double openness) {
    // A curve with both control points at the same height reaches only three quarters of the way
    // to them, which 1.35 makes up for: 26 * 1.35 * 0.75 is about 26.3 when open. At 0.45 the lids
    // reach about 11.8 from the centre line.
    const double lift = kHalfHeight * 1.35 * openness;
    return [lift](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, kCentreX - kHalfWidth, kCentreY);
        cairo_curve_to(cr, kCentreX - kHalfWidth * 0.5, kCentreY - lift,
                       kCentreX + kHalfWidth * 0.5, kCentreY - lift, kCentreX + kHalfWidth,
                       kCentreY);
        cairo_curve_to(cr, kCentreX + kHalfWidth * 0.5, kCentreY + lift,
                       kCentreX - kHalfWidth * 0.5, kCentreY + lift, kCentreX - kHalfWidth,
                       kCentreY);
        cairo_close_path(cr);
    };
}

// The shut lid: a lash line curving down, with three lashes.
void ShutLid(CairoCanvas& canvas) {
    const PathFn lid = [](cairo_t* cr) {
        cairo_move_to(cr, kCentreX - kHalfWidth, kCentreY);
        cairo_curve_to(cr, kCentreX - kHalfWidth * 0.5, kCentreY + 14.0,
                       kCentreX + kHalfWidth * 0.5, kCentreY + 14.0, kCentreX + kHalfWidth,
                       kCentreY);
    };
    canvas.Shadow(lid, 0.0, 2.0, 2.5, Palette::kShadow, 6.0);
    canvas.Stroke(lid, 6.0, Palette::kInk);
    for (const double x : {-18.0, 0.0, 18.0}) {
        // The lid curve dips 14 * 0.75 = 10.5 in the middle and less to the sides, so the outer
        // lashes start higher to stay rooted in the line. The factor 1.25 below fans them
        // outwards, while the middle one hangs straight.
        const double y = kCentreY + (x == 0.0 ? 10.5 : 8.0);
        canvas.Stroke(Shapes::Line(kCentreX + x, y, kCentreX + x * 1.25, y + 9.0), 4.0,
                      Palette::kInk);
    }
}

}  // namespace

void EyePainter::Register(PainterRegistry& registry) {
    // These names must match the ones Eye compares with; a variant it does not test for is drawn
    // wide open, looking ahead.
    registry.Add("eye", Eye, {"half", "closed", "left", "right", "up"});
}

void EyePainter::Eye(CairoCanvas& canvas, const ArtEntry& entry) {
    IconStyle::Begin(canvas);
    if (entry.variant == "closed") {
        ShutLid(canvas);
        return;
    }
    const double openness = entry.variant == "half" ? 0.45 : 1.0;
    double lookX = 0.0;
    double lookY = 0.0;
    if (entry.variant == "left") {
        lookX = -14.0;
    } else if (entry.variant == "right") {
        lookX = 14.0;
    } else if (entry.variant == "up") {
        // The upward shift is smaller than the sideways ones because the eye is wider than high.
        // It already puts the iris top at 21, just past the almond's top at about 21.7, where the
        // clip trims it.
        lookY = -10.0;
    }
    const PathFn almond = Almond(openness);
    IconStyle::DropShadow(canvas, almond);
    // The gradient spans the fully open height in each pose, so the half-shut eye shows only its
    // middle part.
    canvas.FillVertical(almond, kCentreY - kHalfHeight, Palette::kWhite, kCentreY + kHalfHeight,
                        Palette::kSnow);
    canvas.Clipped(almond, [&] {
        const double cx = kCentreX + lookX;
        const double cy = kCentreY + lookY;
        canvas.FillRadial(Shapes::Circle(cx, cy, 17.0), cx, cy - 4.0, 17.0, Palette::kTeal,
                          Palette::kBlueDeep);
        canvas.Fill(Shapes::Circle(cx, cy, 8.0), Palette::kInk);
        canvas.Fill(Shapes::Circle(cx + 5.0, cy - 6.0, 4.0), Palette::kWhite.WithAlpha(0.9));
        // The lid ellipse reaches down to 44, while the pupil spans 40 to 56, so its top is
        // hidden. It is drawn after the pupil and highlight to cover them, and the clip cuts off
        // the rest of the ellipse.
        if (openness < 1.0) {
            // The upper lid hangs over the top of the iris.
            canvas.Fill(Shapes::Ellipse(kCentreX, kCentreY - 20.0, kHalfWidth, 16.0),
                        Palette::kCreamEdge);
        }
    });
    // Drawn last and outside the clip, so the full line width shows and covers the cut edges of
    // the iris and lid.
    canvas.Stroke(almond, 4.5, Palette::kInk);
}

}  // namespace tools::artgen

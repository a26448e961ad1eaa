/*
 * Draws the stretchable panels and frames of the interface, each by one function registered under
 * its own name. Apart from the backdrop, a painter first calls Units, which sets the scale and
 * gives the size in layout units, and then places its shapes by fixed distances from the edges.
 * Layers go from back to front: shadow where there is one, fills, gloss or inner shadow, and the
 * outline last. The painters share no state beyond the canvas handed to them.
 */
#include "artgen/FramePainter.h"

#include <numbers>

#include "artgen/Palette.h"
#include "artgen/Shapes.h"

namespace tools::artgen {

using namespace engine;

namespace {

// The canvas in layout units; returns the size in those units.
std::pair<double, double> Units(CairoCanvas& canvas, const ArtEntry& entry) {
    // Sets the scale as well as returning the size, so it has to run before any drawing. The scale
    // must not be 0; an entry 192 wide at scale 2 gives 96 units.
    canvas.UseScale(entry.scale);
    return {static_cast<double>(entry.width) / entry.scale,
            static_cast<double>(entry.height) / entry.scale};
}

}  // namespace

void FramePainter::Register(PainterRegistry& registry) {
    registry.Add("panel_popup", PanelPopup);
    registry.Add("header_ribbon", HeaderRibbon);
    registry.Add("backdrop", Backdrop);
    registry.Add("tooltip_bubble", TooltipBubble);
    registry.Add("badge_round", BadgeRound);
    registry.Add("list_row", ListRow);
    registry.Add("tab", Tab, {"on", "off"});
    registry.Add("input_field", InputField);
    registry.Add("divider", Divider);
}

void FramePainter::PanelPopup(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    const double border = 3.5;
    const PathFn outer = Shapes::RoundedRect(6, 5, w - 12, h - 14, 22);
    // Shrinking the radius along with the box, from 22 to 18.5, keeps both curves on the same
    // centres, so the border stays 3.5 wide round the corners.
    const PathFn inner = Shapes::RoundedRect(6 + border, 5 + border, w - 12 - 2 * border,
                                             h - 14 - 2 * border, 22 - border);
    canvas.Shadow(outer, 0, 3, 3, Palette::kShadow);
    // Both gradients run from the outer top at 5 to the outer bottom, 5 + h - 14 = h - 9. The 9
    // units left below give the shadow room.
    canvas.FillVertical(outer, 5, Palette::kWhite, h - 9, Colour::Hex(0xFFF1DC));
    canvas.FillVertical(inner, 5, Palette::kCream, h - 9, Palette::kCreamDeep);
    canvas.InnerShadow(inner, 0, 1.5, 1.5, Palette::kCreamEdge.WithAlpha(0.55));
    canvas.Stroke(outer, 1.0, Palette::kCreamEdge.Darker(0.15));
}

void FramePainter::HeaderRibbon(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    const Colour base = entry.colour.value_or(Palette::kCoral);
    const Colour tail = base.Darker(0.18);
    const Colour fold = base.Darker(0.45);
    const double top = 10;
    // The tails hang 14 units lower than the band. At h = 100 the band spans 10 to 78 and the
    // tails 30 to 92, with the notch at 61.
    const double bottom = h - 22;
    const double tailTop = top + 20;
    const double tailBottom = h - 8;
    const double notch = (tailTop + tailBottom) / 2;

    const PathFn leftTail = Shapes::Polygon(
        {{4, tailTop}, {52, tailTop}, {52, tailBottom}, {4, tailBottom}, {18, notch}});
    const PathFn rightTail = Shapes::Polygon({{w - 52, tailTop},
                                              {w - 4, tailTop},
                                              {w - 18, notch},
                                              {w - 4, tailBottom},
                                              {w - 52, tailBottom}});
    // The fold joins the band's lower edge to the tail's inner corner, so the tail seems to pass
    // behind the band. It is painted after the tails and before the band.
    const PathFn leftFold = Shapes::Polygon({{30, bottom}, {52, bottom}, {52, tailBottom}});
    const PathFn rightFold =
        Shapes::Polygon({{w - 52, bottom}, {w - 30, bottom}, {w - 52, tailBottom}});
    const PathFn band = Shapes::RoundedRect(30, top, w - 60, bottom - top, 12);

    // One shadow for the joined outline; separate ones would darken each other where the pieces
    // overlap.
    canvas.Shadow(Shapes::Both(Shapes::Both(leftTail, rightTail), band), 0, 2.5, 2.5,
                  Palette::kShadow);
    for (const PathFn& piece : {leftTail, rightTail}) {
        canvas.FillVertical(piece, tailTop, tail.Lighter(0.1), tailBottom, tail.Darker(0.1));
        canvas.Stroke(piece, 1.5, base.Darker(0.5));
    }
    canvas.Fill(leftFold, fold);
    canvas.Fill(rightFold, fold);
    canvas.FillVertical(band, top, base.Lighter(0.22), bottom, base.Darker(0.06));
    canvas.Gloss(band, Shapes::RoundedRect(36, top + 3, w - 72, (bottom - top) * 0.42, 8), top, 0.5,
                 top + (bottom - top) * 0.45, 0.08);
    // Seams along the band, constant along its length and kept inside its rounded ends.
    canvas.Clipped(band, [&] {
        canvas.Fill(Shapes::RoundedRect(30, top + 5, w - 60, 1.4, 0),
                    Palette::kWhite.WithAlpha(0.45));
        // 6.4 is the 5 unit inset plus the thickness of 1.4, so this seam sits as far from the
        // bottom as the other does from the top.
        canvas.Fill(Shapes::RoundedRect(30, bottom - 6.4, w - 60, 1.4, 0),
                    base.Darker(0.3).WithAlpha(0.45));
    });
    canvas.Stroke(band, 1.5, base.Darker(0.5));
}

void FramePainter::Backdrop(CairoCanvas& canvas, const ArtEntry&) {
    // A plain white picture: the game sets its tint (usually translucent black).
    cairo_t* cr = canvas.Context();
    // cairo_paint fills the whole clip area at any scale, so neither the entry nor Units is
    // needed. The restore puts the caller's matrix and source back.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_paint(cr);
    cairo_restore(cr);
}

void FramePainter::TooltipBubble(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    const double x0 = 4;
    const double y0 = 4;
    const double x1 = w - 4;
    const double y1 = h - 24;
    const double r = 16;
    // One outline with the tail in the bottom edge, so the stroke has no seam at the tail.
    const PathFn bubble = [=](cairo_t* cr) {
        const double half = std::numbers::pi / 2;
        // Starts without a current point, so no stray line leads into the first arc. After that
        // cairo_arc itself draws the straight edge from the last point to its start, and closing
        // the path adds the top edge.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x1 - r, y0 + r, r, -half, 0);
        cairo_arc(cr, x1 - r, y1 - r, r, 0, half);
        // The tail leaves the bottom edge at 50, drops 18 units to its tip and returns at 30,
        // clear of the corner arc that starts at 20. The width must be at least 70 for the right
        // corner to stay clear too.
        cairo_line_to(cr, 50, y1);
        cairo_line_to(cr, 27, h - 6);
        cairo_line_to(cr, 30, y1);
        cairo_arc(cr, x0 + r, y1 - r, r, half, 2 * half);
        cairo_arc(cr, x0 + r, y0 + r, r, 2 * half, 3 * half);
        cairo_close_path(cr);
    };
    canvas.Shadow(bubble, 0, 2, 2, Palette::kShadow.WithAlpha(0.25));
    canvas.FillVertical(bubble, y0, Palette::kWhite, y1, Colour::Hex(0xF1F4FA));
    canvas.Stroke(bubble, 1.5, Colour::Hex(0xD3DAE6));
}

void FramePainter::BadgeRound(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    const double cx = w / 2;
    // Raised by 1 to leave more room for the shadow. A 64 x 64 badge has its centre at (32, 31)
    // and radius 27, so 4 units stay free above and 6 below; the red disc of radius 24 leaves a
    // white ring of 3.
    const double cy = h / 2 - 1;
    const double r = std::min(w, h) / 2 - 5;
    canvas.Shadow(Shapes::Circle(cx, cy, r), 0, 1.5, 1.5, Palette::kShadow);
    canvas.Fill(Shapes::Circle(cx, cy, r), Palette::kWhite);
    const double inner = r - 3;
    canvas.FillVertical(Shapes::Circle(cx, cy, inner), cy - inner, Palette::kRed.Lighter(0.15),
                        cy + inner, Palette::kRedDeep);
    canvas.Gloss(Shapes::Circle(cx, cy, inner),
                 Shapes::Ellipse(cx, cy - inner * 0.45, inner * 0.7, inner * 0.42), cy - inner,
                 0.55, cy, 0.05);
}

void FramePainter::ListRow(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    const PathFn row = Shapes::RoundedRect(3, 2, w - 6, h - 7, 14);
    canvas.Shadow(row, 0, 2, 1.5, Palette::kShadow.WithAlpha(0.22));
    canvas.FillVertical(row, 2, Palette::kWhite, h - 5, Colour::Hex(0xF5F7FB));
    canvas.Stroke(row, 1.2, Colour::Hex(0xDFE4EE));
}

void FramePainter::Tab(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    // Anything but "off", the plain form included, counts as on. An off tab starts 6 units lower,
    // so the active one stands out above it.
    const bool on = entry.variant != "off";
    const double top = on ? 3 : 9;
    const Colour base = entry.colour.value_or(on ? Palette::kOrange : Colour::Hex(0xCDB99B));
    const PathFn tab = Shapes::RoundedTop(2, top, w - 4, h - top, 16);
    canvas.FillVertical(tab, top, base.Lighter(on ? 0.3 : 0.2), h, base.Darker(on ? 0.05 : 0.08));
    canvas.Gloss(tab, Shapes::RoundedTop(7, top + 3, w - 14, (h - top) * 0.4, 11), top + 3,
                 on ? 0.5 : 0.3, top + (h - top) * 0.45, 0.04);
    // Inset by half the line width, radius included, so the stroke's outer edge meets the edge of
    // the fill. The extra height puts the lower end at h + 2.75, outside the picture, which leaves
    // the tab open at the bottom.
    canvas.Stroke(Shapes::RoundedTop(2.75, top + 0.75, w - 5.5, h - top + 2, 15.25), 1.5,
                  base.Darker(0.35));
}

void FramePainter::InputField(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    const PathFn field = Shapes::RoundedRect(3, 3, w - 6, h - 6, 14);
    canvas.Fill(field, Palette::kWhite);
    canvas.InnerShadow(field, 0, 2.5, 2, Colour::Hex(0x6B7A99, 0.28));
    canvas.Stroke(field, 1.5, Colour::Hex(0xC9D2E0));
}

void FramePainter::Divider(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto [w, h] = Units(canvas, entry);
    const double fade = 36;
    cairo_t* cr = canvas.Context();
    // Fades in at the ends; constant in between so the middle can stretch.
    auto line = [&](double y, double thickness, Colour colour) {
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgba(gradient, 0, colour.r, colour.g, colour.b, 0);
        // Stops are fractions of the width: at w = 360 the fade ends at 0.1 and starts again at
        // 0.9. Below 72 units the two would cross.
        cairo_pattern_add_color_stop_rgba(gradient, fade / w, colour.r, colour.g, colour.b,
                                          colour.a);
        cairo_pattern_add_color_stop_rgba(gradient, 1 - fade / w, colour.r, colour.g, colour.b,
                                          colour.a);
        cairo_pattern_add_color_stop_rgba(gradient, 1, colour.r, colour.g, colour.b, 0);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, y, w, thickness);
        cairo_set_source(cr, gradient);
        cairo_fill(cr);
        // The context holds its own reference to the pattern, so this gives up only ours.
        cairo_pattern_destroy(gradient);
    };
    // The dark line ends at h / 2 + 0.5, exactly where the light one begins, which gives an
    // engraved edge without a gap.
    line(h / 2 - 1.5, 2, Palette::kCreamEdge.Darker(0.1));
    line(h / 2 + 0.5, 1.5, Palette::kWhite);
}

}  // namespace tools::artgen

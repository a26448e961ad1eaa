/*
 * Paints 3:2 flags in field units of 30 by 20 and registers them under one name. Flag looks up a
 * design by the entry's variant, fits the field to the picture, and runs the design inside a
 * rounded clip, with a shadow beneath and a sheen and rim on top. Designs paint back to front over
 * the whole field and leave the rounding and finish to Flag. The map in Designs() serves both the
 * lookup and the list of variants.
 */
#include "artgen/FlagPainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "artgen/Palette.h"
#include "artgen/Shapes.h"

namespace tools::artgen {

using namespace engine;

namespace {

// Every design is drawn on a field of kWidth x kHeight units.
constexpr double kWidth = 30.0;
constexpr double kHeight = 20.0;

using Design = std::function<void(CairoCanvas&)>;

void Box(CairoCanvas& canvas, double x, double y, double w, double h, Colour colour) {
    canvas.Fill(Shapes::RoundedRect(x, y, w, h, 0.0), colour);
}

// Bands of the given colours and relative widths, top to bottom or left to right.
void Bands(CairoCanvas& canvas, const std::vector<std::pair<unsigned, double>>& bands,
           bool horizontal) {
    // Weights count only against their sum: Portugal's 2 and 3 on a width of 30 give bands of 12
    // and 18. The sum must not be 0, but an empty list simply draws nothing.
    double total = 0.0;
    for (const auto& band : bands)
        total += band.second;
    double at = 0.0;
    for (const auto& [rgb, weight] : bands) {
        const double size = (horizontal ? kHeight : kWidth) * weight / total;
        // A hair of overlap, so no seam of the background shows between bands.
        if (horizontal)
            Box(canvas, 0.0, at, kWidth, size + 0.05, Colour::Hex(rgb));
        else
            Box(canvas, at, 0.0, size + 0.05, kHeight, Colour::Hex(rgb));
        // Advances by the true size without the 0.05, so the overlap does not add up. The next
        // band paints over it and the edge stays exact; the last band overruns the field and is
        // cut by the clip in Flag.
        at += size;
    }
}

void Horizontal(CairoCanvas& canvas, const std::vector<std::pair<unsigned, double>>& bands) {
    Bands(canvas, bands, true);
}

void Vertical(CairoCanvas& canvas, const std::vector<std::pair<unsigned, double>>& bands) {
    Bands(canvas, bands, false);
}

// A cross set towards the hoist, as the Nordic flags have it; `inner` (when not 0) a narrower
// cross of another colour inside it.
void NordicCross(CairoCanvas& canvas, unsigned field, unsigned cross, double width,
                 unsigned inner = 0, double innerWidth = 0.0) {
    Box(canvas, 0.0, 0.0, kWidth, kHeight, Colour::Hex(field));
    constexpr double cx = 11.0;
    constexpr double cy = kHeight / 2.0;
    Box(canvas, cx - width / 2.0, 0.0, width, kHeight, Colour::Hex(cross));
    Box(canvas, 0.0, cy - width / 2.0, kWidth, width, Colour::Hex(cross));
    // The width decides, not the colour, so black (0) works as an inner colour too. Both outer
    // bars must be down first, else the outer crossbar would cut the inner upright. Widths 4 and 2
    // leave 1 unit of the outer colour on each side.
    if (innerWidth > 0.0) {
        Box(canvas, cx - innerWidth / 2.0, 0.0, innerWidth, kHeight, Colour::Hex(inner));
        Box(canvas, 0.0, cy - innerWidth / 2.0, kWidth, innerWidth, Colour::Hex(inner));
    }
}

void StrokeLine(CairoCanvas& canvas, double x0, double y0, double x1, double y1, double width,
                Colour colour) {
    cairo_t* cr = canvas.Context();
    // Keeps colour, width and cap from leaking into later drawing. The current path is not part of
    // the saved state, so it is cleared separately.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void UnitedKingdom(CairoCanvas& canvas) {
    const Colour white = Palette::kWhite;
    const Colour red = Colour::Hex(0xC8102E);
    Box(canvas, 0.0, 0.0, kWidth, kHeight, Colour::Hex(0x012169));
    // White goes before red in both crosses, else the second white bar would cut the first red
    // one. Red 1.3 on white 4 leaves 1.35 of white on each side of a diagonal.
    StrokeLine(canvas, 0.0, 0.0, kWidth, kHeight, 4.0, white);
    StrokeLine(canvas, kWidth, 0.0, 0.0, kHeight, 4.0, white);
    StrokeLine(canvas, 0.0, 0.0, kWidth, kHeight, 1.3, red);
    StrokeLine(canvas, kWidth, 0.0, 0.0, kHeight, 1.3, red);
    Box(canvas, 12.0, 0.0, 6.0, kHeight, white);
    Box(canvas, 0.0, 7.0, kWidth, 6.0, white);
    Box(canvas, 13.2, 0.0, 3.6, kHeight, red);
    Box(canvas, 0.0, 8.2, kWidth, 3.6, red);
}

void Portugal(CairoCanvas& canvas) {
    Vertical(canvas, {{0x006600, 2.0}, {0xFF0000, 3.0}});
    // Centred on the seam between the bands, at 30 * 2 / 5 = 12.
    canvas.Fill(Shapes::Circle(12.0, 10.0, 4.2), Colour::Hex(0xFFE000));
    canvas.Fill(Shapes::Circle(12.0, 10.0, 2.8), Colour::Hex(0xFF0000));
    canvas.Fill(Shapes::RoundedRect(10.6, 8.0, 2.8, 3.6, 1.2), Palette::kWhite);
}

void Turkey(CairoCanvas& canvas) {
    Box(canvas, 0.0, 0.0, kWidth, kHeight, Colour::Hex(0xE30A17));
    canvas.Fill(Shapes::Crescent(11.0, 10.0, 5.0, 12.3, 10.0, 4.0), Palette::kWhite);
    canvas.Fill(Shapes::Star(17.6, 10.0, 2.5, 1.0), Palette::kWhite);
}

void Japan(CairoCanvas& canvas) {
    Box(canvas, 0.0, 0.0, kWidth, kHeight, Palette::kWhite);
    canvas.Fill(Shapes::Circle(15.0, 10.0, 6.0), Colour::Hex(0xBC002D));
}

void Korea(CairoCanvas& canvas) {
    const Colour red = Colour::Hex(0xCD2E3A);
    const Colour blue = Colour::Hex(0x0047A0);
    Box(canvas, 0.0, 0.0, kWidth, kHeight, Palette::kWhite);
    // The S-shaped division comes from four pieces: a blue disc, its upper half repainted red, and
    // two discs of half the radius on the dividing line. The red one bulges below that line on the
    // left, the blue one above it on the right.
    canvas.Fill(Shapes::Circle(15.0, 10.0, 5.0), blue);
    // The clip reaches past the disc at the top and sides, so only its lower edge at y 10 cuts.
    // The small discs stay outside this call because the red one extends below that edge.
    canvas.Clipped(Shapes::RoundedRect(9.0, 4.0, 12.0, 6.0, 0.0),
                   [&] { canvas.Fill(Shapes::Circle(15.0, 10.0, 5.0), red); });
    canvas.Fill(Shapes::Circle(12.5, 10.0, 2.5), red);
    canvas.Fill(Shapes::Circle(17.5, 10.0, 2.5), blue);
    // The four trigrams, three bars each, turned along the diagonals.
    cairo_t* cr = canvas.Context();
    const Colour black = Colour::Hex(0x000000);
    for (const auto& [x, y, degrees] : std::vector<std::tuple<double, double, double>>{
             {5.2, 4.2, -56.0}, {24.8, 4.2, 56.0}, {5.2, 15.8, 56.0}, {24.8, 15.8, -56.0}}) {
        // Moving first and turning second makes each group turn about its own point; the other
        // order would swing it round the field's corner.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, Shapes::Radians(degrees));
        // Bar centres lie at -0.5 - 1.1 * bar, thus 0.6, -0.5 and -1.6; 0.35 is half the bar
        // width, and gaps of 0.4 remain.
        for (int bar = -1; bar <= 1; ++bar)
            Box(canvas, -0.5 - 1.1 * bar - 0.35, -2.0, 0.7, 4.0, black);
        cairo_restore(cr);
    }
}

void China(CairoCanvas& canvas) {
    const Colour gold = Colour::Hex(0xFFDE00);
    Box(canvas, 0.0, 0.0, kWidth, kHeight, Colour::Hex(0xEE1C25));
    canvas.Fill(Shapes::Star(5.0, 5.0, 3.0, 1.2), gold);
    for (const auto& [x, y] :
         std::vector<std::pair<double, double>>{{10.0, 2.0}, {12.0, 4.0}, {12.0, 7.0}, {10.0, 9.0}})
        canvas.Fill(Shapes::Star(x, y, 1.0, 0.4), gold);
}

void NeutralChinese(CairoCanvas& canvas) {
    const Colour gold = Colour::Hex(0xFFCF3F);
    Box(canvas, 0.0, 0.0, kWidth, kHeight, Colour::Hex(0xB3122E));
    canvas.Fill(Shapes::Both(Shapes::Circle(15.0, 10.0, 6.0), Shapes::CircleHole(15.0, 10.0, 4.8)),
                gold);
    canvas.Fill(Shapes::Circle(15.0, 10.0, 2.6), gold);
}

void Czechia(CairoCanvas& canvas) {
    Horizontal(canvas, {{0xFFFFFF, 1.0}, {0xD7141A, 1.0}});
    canvas.Fill(Shapes::Polygon({{0.0, 0.0}, {15.0, 10.0}, {0.0, 20.0}}), Colour::Hex(0x11457E));
}

void Greece(CairoCanvas& canvas) {
    std::vector<std::pair<unsigned, double>> stripes;
    for (int i = 0; i < 9; ++i)
        stripes.emplace_back(i % 2 == 0 ? 0x0D5EAF : 0xFFFFFF, 1.0);
    Horizontal(canvas, stripes);
    // Five stripes high (11.11) and square, so it ends exactly with the fifth stripe. The cross
    // arms are one stripe wide: the level one starts at 5.56 - 1.11 = 4.44, where the third stripe
    // does.
    const double canton = kHeight * 5.0 / 9.0;
    Box(canvas, 0.0, 0.0, canton, canton, Colour::Hex(0x0D5EAF));
    const double bar = kHeight / 9.0;
    Box(canvas, canton / 2.0 - bar / 2.0, 0.0, bar, canton, Palette::kWhite);
    Box(canvas, 0.0, canton / 2.0 - bar / 2.0, canton, bar, Palette::kWhite);
}

void Malaysia(CairoCanvas& canvas) {
    std::vector<std::pair<unsigned, double>> stripes;
    for (int i = 0; i < 14; ++i)
        stripes.emplace_back(i % 2 == 0 ? 0xCC0001 : 0xFFFFFF, 1.0);
    Horizontal(canvas, stripes);
    // Eight of the fourteen stripes, so the lower edge falls on a stripe boundary.
    const double cantonHeight = kHeight * 8.0 / 14.0;
    Box(canvas, 0.0, 0.0, kWidth / 2.0, cantonHeight, Colour::Hex(0x010066));
    const Colour yellow = Colour::Hex(0xFFCC00);
    canvas.Fill(Shapes::Crescent(6.0, cantonHeight / 2.0, 4.0, 7.2, cantonHeight / 2.0, 3.3),
                yellow);
    canvas.Fill(Shapes::Star(10.6, cantonHeight / 2.0, 2.6, 1.1, 14), yellow);
}

void Thailand(CairoCanvas& canvas) {
    Horizontal(
        canvas,
        {{0xA51931, 1.0}, {0xF4F5F8, 1.0}, {0x2D2A4A, 2.0}, {0xF4F5F8, 1.0}, {0xA51931, 1.0}});
}

void Vietnam(CairoCanvas& canvas) {
    Box(canvas, 0.0, 0.0, kWidth, kHeight, Colour::Hex(0xDA251D));
    canvas.Fill(Shapes::Star(15.0, 10.3, 6.0, 2.4), Colour::Hex(0xFFFF00));
}

void Neutral(CairoCanvas& canvas) {
    Box(canvas, 0.0, 0.0, kWidth, kHeight, Colour::Hex(0x7FB8E8));
    canvas.Stroke(Shapes::Circle(15.0, 10.0, 5.5), 1.0, Palette::kWhite);
    canvas.Stroke(Shapes::Ellipse(15.0, 10.0, 2.4, 5.5), 0.8, Palette::kWhite);
    StrokeLine(canvas, 9.5, 10.0, 20.5, 10.0, 0.8, Palette::kWhite);
}

// Built on the first call and kept for the rest of the program, so the reference stays valid.
// Sorted keys also fix the order of the variants in Register. If a code were listed twice, the map
// would keep just one of the entries.
const std::map<std::string, Design, std::less<>>& Designs() {
    static const std::map<std::string, Design, std::less<>> designs = {
        {"en", UnitedKingdom},
        {"de",
         [](CairoCanvas& c) {
             Horizontal(c, {{0x000000, 1}, {0xDD0000, 1}, {0xFFCE00, 1}});
         }},
        {"es",
         [](CairoCanvas& c) {
             Horizontal(c, {{0xAA151B, 1}, {0xF1BF00, 2}, {0xAA151B, 1}});
         }},
        {"fr",
         [](CairoCanvas& c) {
             Vertical(c, {{0x0055A4, 1}, {0xFFFFFF, 1}, {0xEF4135, 1}});
         }},
        {"it",
         [](CairoCanvas& c) {
             Vertical(c, {{0x009246, 1}, {0xFFFFFF, 1}, {0xCE2B37, 1}});
         }},
        {"pt", Portugal},
        {"nl",
         [](CairoCanvas& c) {
             Horizontal(c, {{0xAE1C28, 1}, {0xFFFFFF, 1}, {0x21468B, 1}});
         }},
        {"ru",
         [](CairoCanvas& c) {
             Horizontal(c, {{0xFFFFFF, 1}, {0x0039A6, 1}, {0xD52B1E, 1}});
         }},
        {"pl",
         [](CairoCanvas& c) {
             Horizontal(c, {{0xFFFFFF, 1}, {0xDC143C, 1}});
         }},
        {"tr", Turkey},
        {"in",
         [](CairoCanvas& c) {
             Horizontal(c, {{0xCE1126, 1}, {0xFFFFFF, 1}});
         }},
        {"ja", Japan},
        {"ko", Korea},
        {"zhsi", China},
        {"zhtr", NeutralChinese},
        {"cs", Czechia},
        {"da", [](CairoCanvas& c) { NordicCross(c, 0xC8102E, 0xFFFFFF, 3.0); }},
        {"el", Greece},
        {"fi", [](CairoCanvas& c) { NordicCross(c, 0xFFFFFF, 0x002F6C, 4.0); }},
        {"ms", Malaysia},
        {"no", [](CairoCanvas& c) { NordicCross(c, 0xBA0C2F, 0xFFFFFF, 4.0, 0x00205B, 2.0); }},
        {"ro",
         [](CairoCanvas& c) {
             Vertical(c, {{0x002B7F, 1}, {0xFCD116, 1}, {0xCE1126, 1}});
         }},
        {"th", Thailand},
        {"sv", [](CairoCanvas& c) { NordicCross(c, 0x006AA7, 0xFECC00, 3.0); }},
        {"vi", Vietnam},
    };
    return designs;
}

void Flag(CairoCanvas& canvas, const ArtEntry& entry) {
    const auto found = Designs().find(entry.variant);
    // A code not in the map gets Neutral. The conditional yields a temporary copy of the design,
    // which the const reference keeps alive until the function ends.
    const Design& design = found != Designs().end() ? found->second : Design(Neutral);
    // The field fills the picture less a margin that keeps the corners clear and leaves room
    // for the shadow below.
    const double w = canvas.Width();
    const double h = canvas.Height();
    const double margin = std::max(3.0, 0.05 * std::min(w, h));
    // The height gives up 2.6 margins: one above, at least 1.6 below. A 300 x 200 picture has
    // margin 10 and unit min(280 / 30, 174 / 20) = 8.7, so a field of 261 x 174. Unit is positive
    // only above a width of 6 and a height of 7.8.
    const double unit = std::min((w - 2.0 * margin) / kWidth, (h - 2.6 * margin) / kHeight);
    canvas.UseScale(unit);
    // The context now counts in field units, so picture lengths are divided by unit. In the same
    // example the field starts 19.5 from the left and 10 from the top.
    cairo_translate(canvas.Context(), (w / unit - kWidth) / 2.0, margin / unit);

    const PathFn field = Shapes::RoundedRect(0.0, 0.0, kWidth, kHeight, 1.6);
    canvas.Shadow(field, 0.0, 0.6, 0.5, Palette::kShadow);
    // The clip lets designs paint square corners and overrun the edge. The sheen comes after the
    // design, or the design would cover it.
    canvas.Clipped(field, [&] {
        design(canvas);
        canvas.FillVertical(Shapes::RoundedRect(0.0, 0.0, kWidth, kHeight / 2.0, 0.0), 0.0,
                            Palette::kWhite.WithAlpha(0.22), kHeight / 2.0,
                            Palette::kWhite.WithAlpha(0.0));
    });
    // Drawn outside the clip so that the rim keeps its full width, half of it beyond the field's
    // edge.
    canvas.Stroke(field, 0.5, Colour::Hex(0x2A1B3D, 0.28));
}

}  // namespace

void FlagPainter::Register(PainterRegistry& registry) {
    std::vector<std::string> variants;
    for (const auto& [code, design] : Designs())
        variants.push_back(code);
    registry.Add("flag", Flag, std::move(variants));
}

}  // namespace tools::artgen

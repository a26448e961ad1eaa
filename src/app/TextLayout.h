#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Alignment.h"
#include "engine/Text.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace desktop {

class FontLibrary;
class GlyphFace;

// A text broken into lines and measured at one pixel size, ready to be rastered.
//
// Lines break at '\n', and, when a wrap width is set, greedily at the last break opportunity
// that fits, as ICU's line breaking finds them (after spaces, around CJK characters but not
// before closing punctuation, between words of the scripts written without spaces, by
// dictionary: libthai's for Thai, which keeps compounds whole, ICU's for the others). A word wider
// than the line is split between grapheme clusters, so vowel signs and viramas stay with their
// letters. Trailing spaces do not count towards a line's width.
//
// Each line is a row of pieces, one per stretch of one face and one direction (see
// FontLibrary::Itemize), in visual order after the bidirectional algorithm (BidiParagraph): a
// paragraph whose first strong letter is right-to-left reads from the right, numbers and
// embedded left-to-right words keep their own order, and a right-to-left piece holds its text
// in logical order for the shaper. Lines sit on a shared baseline grid: a line is as tall as
// its tallest face, and the next starts lineSpacing line-heights below. Marks that reach above
// the first line's ascent (Devanagari vowel signs, stacked accents) or below the last line's
// descent get room of their own: the block grows by what they reach beyond, the first line
// moving down, so nothing drawn is cut off.
class TextLayout {
  public:
    struct Params {
        std::string fontName;
        engine::Text::FontStyle style = engine::Text::FontStyle::Normal;
        int pixelSize = 14;
        float lineSpacing = 1.0f;
        int wrapWidth = 0;  // pixels; 0 never wraps
        engine::Alignment alignment = engine::Alignment::UpperLeft;
    };
    struct Piece {
        TTF_Font* font = nullptr;
        GlyphFace* glyphs = nullptr;  // draws the piece whole; null: SDL_ttf draws it
        std::string utf8;
        int x = 0;  // from the line's left edge
        int width = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
        int top = 0;  // from the block's top; the baseline is ascent below it
        int width = 0;
        int ascent = 0;
        int height = 0;
    };

    // Lays out `text`; an empty text has no lines and zero size. Faces that fail to open are
    // left out (their text takes no room).
    static TextLayout Build(FontLibrary& fonts, std::string_view text, const Params& params);

    // The largest size from minSize to maxSize at which the text fits in boxWidth x boxHeight
    // pixels (with `params.wrapWidth` wrapping, where a word that had to be split does not
    // fit); minSize when none fits. Sizes are tried by bisection.
    static int BestFitSize(FontLibrary& fonts, std::string_view text, Params params, int minSize,
                           int maxSize, int boxWidth, int boxHeight);

    // Measures texts for Text::PreferredSize with these fonts, at the font size in canvas
    // units; results are remembered (a bounded cache), as layout passes ask every frame.
    // The library must outlive the measurer.
    static engine::Text::Measurer MakeMeasurer(FontLibrary& fonts);

    const std::vector<Line>& Lines() const { return lines_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // A word was split because it was wider than the wrap width.
    bool SplitWords() const { return splitWords_; }

    // Rasters the lines in white, coverage in alpha (ARGB8888), on a surface at least `width`
    // pixels wide, each line placed by the alignment's column. Null for an empty layout or when
    // SDL cannot allocate the surface. The caller frees the surface.
    SDL_Surface* Render(int width) const;

  private:
    std::vector<Line> lines_;
    int width_ = 0;
    int height_ = 0;
    bool splitWords_ = false;
    engine::Alignment alignment_ = engine::Alignment::UpperLeft;
};

}  // namespace desktop

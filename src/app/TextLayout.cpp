/*
 * Turns UTF-8 text into measured lines of font pieces and rasters them as white pixels with
 * coverage in alpha. Build cleans the text, cuts it at line feeds, wraps each paragraph into
 * ranges of code points, and measures each range into a Line that Render later walks. BestFitSize
 * and MakeMeasurer both go through Build, so fitted and preferred sizes follow the same wrapping
 * as the drawn text. The ICU iterators and the libthai handle are function statics shared by all
 * layouts, so two threads must not build layouts at the same time.
 */
#include "app/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <thai/thwbrk.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "app/BidiParagraph.h"
#include "app/FontLibrary.h"

namespace desktop {

namespace {

// Plain, ideographic and no-break spaces all count as blank when a line's ends are trimmed. Tabs
// need no case here, since DrawableText has already made them spaces.
bool IsSpace(char32_t cp) {
    return cp == U' ' || cp == 0x3000 || cp == 0x00A0;
}

// Inside each stretch of Thai, replaces the word breaks with libthai's: its dictionary keeps
// compounds whole that ICU's splits (คู่แข่ง, "rival", into คู่ and แข่ง).
void BreakThaiWords(const std::u32string& text, std::vector<bool>& at) {
    // Opened on first use and kept for the life of the process. Null means libthai could not load
    // its dictionary, and then ICU's breaks stand.
    static ThBrk* const thai = th_brk_new(nullptr);
    if (thai == nullptr)
        return;
    for (std::size_t begin = 0; begin < text.size();) {
        if (ScriptOf(text[begin]) != Script::Thai) {
            ++begin;
            continue;
        }
        std::size_t end = begin;
        while (end < text.size() && ScriptOf(text[end]) == Script::Thai)
            ++end;
        // Thai letters take one wchar_t each, so libthai's offsets count code points and can be
        // added to `begin` directly. The string also supplies the closing null that libthai reads
        // up to.
        const std::wstring stretch(text.begin() + static_cast<std::ptrdiff_t>(begin),
                                   text.begin() + static_cast<std::ptrdiff_t>(end));
        std::vector<int> breaks(stretch.size() + 1);
        const int count =
            th_brk_wc_find_breaks(thai, reinterpret_cast<const thwchar_t*>(stretch.c_str()),
                                  breaks.data(), breaks.size());
        // Clears only the positions strictly inside the stretch, because its two borders with
        // other scripts stay as ICU judged them. For Thai at [3, 8), positions 4 to 7 are cleared.
        std::fill(at.begin() + static_cast<std::ptrdiff_t>(begin) + 1,
                  at.begin() + static_cast<std::ptrdiff_t>(end), false);
        for (int i = 0; i < count; ++i) {
            const auto b = static_cast<std::size_t>(breaks[static_cast<std::size_t>(i)]);
            // Offsets 0 and size are those borders, so they are skipped. An offset of 2 in a
            // stretch beginning at 3 marks position 5.
            if (b > 0 && b < stretch.size())
                at[begin + b] = true;
        }
        begin = end;
    }
}

// Positions in `text` where ICU's iterator of `kind` finds a boundary, as code point indices
// (0 and text.size() included). Line boundaries follow the Unicode line breaking rules, with
// dictionaries for scripts written without spaces (Lao, Khmer, Myanmar; Thai by libthai); character
// boundaries are grapheme clusters.
enum class Boundary { Line, Cluster };

// The result has one flag more than the text has code points, so that the end can be a break too.
// LineRanges depends on that last flag being set: without it, the words after the last inner break
// would never count as fitting.
std::vector<bool> Boundaries(const std::u32string& text, Boundary kind) {
    std::vector<bool> at(text.size() + 1, false);
    at.front() = true;
    at.back() = true;
    static std::unique_ptr<icu::BreakIterator> lines;
    static std::unique_ptr<icu::BreakIterator> clusters;
    // One iterator per kind is kept between calls, as creating one is costly. A failed creation
    // leaves the pointer empty, so the next call tries again.
    std::unique_ptr<icu::BreakIterator>& iterator = kind == Boundary::Line ? lines : clusters;
    if (!iterator) {
        UErrorCode status = U_ZERO_ERROR;
        iterator.reset(
            kind == Boundary::Line
                ? icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status)
                : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            iterator.reset();
        if (!iterator)
            return at;  // no ICU data: only the text's ends
    }
    // UTF-16 offsets back to code point indices.
    std::vector<std::size_t> index;
    index.reserve(text.size() * 2 + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        index.push_back(i);
        // A code point above 0xFFFF takes two UTF-16 units, so its index is pushed twice. For "a",
        // U+1F600, "b" the table is 0, 1, 1, 2, 3, and ICU's boundary at unit 3 becomes code point
        // 2.
        if (text[i] > 0xFFFF)
            index.push_back(i);
    }
    index.push_back(text.size());
    const icu::UnicodeString utf16 = icu::UnicodeString::fromUTF32(
        reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
    // The iterator reads `utf16` in place, so the string has to stay alive and unchanged until the
    // walk below is done.
    iterator->setText(utf16);
    for (int32_t b = iterator->first(); b != icu::BreakIterator::DONE; b = iterator->next()) {
        if (b >= 0 && static_cast<std::size_t>(b) < index.size())
            at[index[static_cast<std::size_t>(b)]] = true;
    }
    if (kind == Boundary::Line)
        BreakThaiWords(text, at);
    return at;
}

// A paragraph with its runs resolved to open fonts; measures and cuts ranges of code points.
class Paragraph {
  public:
    // Code points [begin, end) drawn with one font. SegmentOf searches the segments by bisection
    // and so needs them in rising order of `begin`.
    struct Segment {
        std::size_t begin = 0;
        std::size_t end = 0;
        TTF_Font* font = nullptr;
    };

    // `bidi_` is built from the stored `text_`, not from the parameter, which has been moved from
    // by then. Members are initialised in the order they are declared, so `text_` must stay
    // declared before `bidi_`.
    Paragraph(FontLibrary& fonts, std::u32string text, const TextLayout::Params& params)
        : text_(std::move(text)), bidi_(text_) {
        const engine::Text::FontStyle style =
            FontLibrary::EffectiveStyle(params.fontName, params.style);
        for (const FontLibrary::Run& run : fonts.Itemize(text_, params.fontName)) {
            // A run whose font does not open leaves a gap between segments: Width counts nothing
            // for it and ForEachVisualPiece passes over it.
            TTF_Font* font = fonts.Get(run.face, params.pixelSize, style, run.rightToLeft);
            if (font != nullptr)
                segments_.push_back({run.begin, run.end, font});
        }
        // Used for its metrics alone, so that a line without pieces still has a height. It can be
        // null when this font does not open either.
        fallback_ = fonts.Get(fonts.LatinFace(params.fontName), params.pixelSize, style, false);
    }

    const std::u32string& Text() const { return text_; }
    TTF_Font* Fallback() const { return fallback_; }

    // Calls fn(font, utf8) for each stretch of one run inside [begin, end), in visual order
    // (left to right); a right-to-left stretch keeps its logical order for the shaper.
    template <typename Fn>
    void ForEachVisualPiece(std::size_t begin, std::size_t end, Fn fn) const {
        std::vector<std::pair<std::size_t, std::size_t>> pieces;  // segment, first index
        // A new piece starts wherever the visual order enters another segment. With segments [0,
        // 3) and [3, 6), the order 5 4 3 0 1 2 gives the second segment first, then the first.
        for (std::size_t i : bidi_.VisualOrder(begin, end)) {
            const std::size_t s = SegmentOf(i);
            if (s == segments_.size())
                continue;
            if (pieces.empty() || pieces.back().first != s)
                pieces.emplace_back(s, i);
        }
        for (const auto& [s, first] : pieces) {
            const Segment& segment = segments_[s];
            std::string utf8;
            // A wrapped line may hold only part of a segment, so the text is cut to the range
            // asked for.
            for (std::size_t i = std::max(begin, segment.begin); i < std::min(end, segment.end);
                 ++i)
                AppendUtf8(utf8, text_[i]);
            fn(segment.font, utf8);
        }
    }

    // Sums the shaped width of each segment's share of the range; a sum does not depend on order,
    // so no bidi pass is needed. Whole stretches are measured, not single letters, because kerning
    // and ligatures change the total. A stretch that SDL_ttf cannot measure adds nothing.
    int Width(std::size_t begin, std::size_t end) const {
        int total = 0;
        for (const Segment& segment : segments_) {
            const std::size_t a = std::max(begin, segment.begin);
            const std::size_t b = std::min(end, segment.end);
            if (a >= b)
                continue;
            std::string utf8;
            for (std::size_t i = a; i < b; ++i)
                AppendUtf8(utf8, text_[i]);
            int w = 0;
            int h = 0;
            if (TTF_SizeUTF8(segment.font, utf8.c_str(), &w, &h) == 0)
                total += w;
        }
        return total;
    }

  private:
    // Index of the segment holding code point `i`, or segments_.size() when `i` lies in a gap. The
    // search finds the first segment that begins after `i`, and the one before it is the
    // candidate: with begins 0, 4 and 9, `i` = 6 gives segment 1.
    std::size_t SegmentOf(std::size_t i) const {
        const auto it = std::upper_bound(
            segments_.begin(), segments_.end(), i,
            [](std::size_t v, const Segment& segment) { return v < segment.begin; });
        if (it == segments_.begin() || i >= std::prev(it)->end)
            return segments_.size();
        return static_cast<std::size_t>(std::prev(it) - segments_.begin());
    }

    std::u32string text_;
    BidiParagraph bidi_;
    std::vector<Segment> segments_;
    TTF_Font* fallback_ = nullptr;
};

// The text as it is laid out: CR LF and lone CRs become line feeds, tabs spaces, and the other
// control characters, which draw nothing, are dropped.
std::u32string DrawableText(std::string_view utf8) {
    const std::u32string raw = DecodeUtf8(utf8);
    std::u32string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char32_t cp = raw[i];
        if (cp == U'\r') {
            // The line feed that follows does the work, so "a\r\nb" yields one line feed while
            // "a\r\rb" yields two.
            if (i + 1 < raw.size() && raw[i + 1] == U'\n')
                continue;
            cp = U'\n';
        }
        if (cp == U'\t')
            cp = U' ';
        // Has to come after the replacements above, or tabs and lone CRs would be dropped here as
        // control characters.
        if (cp < 0x20 && cp != U'\n')
            continue;  // other control characters draw nothing
        text.push_back(cp);
    }
    return text;
}

// One range [first, second) of a paragraph's code points.
using Range = std::pair<std::size_t, std::size_t>;

// The paragraph's lines, trailing spaces cut off: one line when `wrap` is 0, else greedily at
// the last break opportunity that fits, a first word too wide split between clusters (and
// `splitWords` set).
std::vector<Range> LineRanges(const Paragraph& paragraph, int wrap, bool& splitWords) {
    const std::u32string& p = paragraph.Text();
    auto trimEnd = [&p](std::size_t begin, std::size_t end) {
        while (end > begin && IsSpace(p[end - 1]))
            --end;
        return end;
    };
    // An empty paragraph still gives one empty range, so blank lines take up height. Build relies
    // on getting at least one range when it reads the first and last line.
    if (wrap <= 0 || p.empty())
        return {{0, trimEnd(0, p.size())}};
    std::vector<Range> ranges;
    const std::vector<bool> breaks = Boundaries(p, Boundary::Line);
    std::vector<bool> clusters;
    std::size_t lineStart = 0;
    while (lineStart < p.size()) {
        std::size_t lastFit = lineStart;
        std::size_t firstOpportunity = p.size();
        // Tries each break in turn until one is too wide. With room for 9 equal letters, "hello
        // big world" has breaks at 6, 10 and 15: 6 and 10 fit, 15 does not, so the line is [0, 9)
        // and the next one starts at 10.
        for (std::size_t o = lineStart + 1; o <= p.size(); ++o) {
            if (!breaks[o])
                continue;
            if (firstOpportunity == p.size())
                firstOpportunity = o;
            // Measured without the trailing spaces, so a word is not pushed to the next line by
            // the space after it.
            if (paragraph.Width(lineStart, trimEnd(lineStart, o)) > wrap)
                break;
            lastFit = o;
        }
        std::size_t lineEnd = lastFit;
        if (lineEnd == lineStart) {
            // The first word alone is too wide: split it between clusters.
            splitWords = true;
            // Looked up only once a word has to be split, then kept for the rest of the paragraph.
            if (clusters.empty())
                clusters = Boundaries(p, Boundary::Cluster);
            // Takes one whole cluster even when it is wider than the wrap width. Otherwise
            // `lineStart` would not move and the outer loop would not end.
            lineEnd = lineStart + 1;
            while (lineEnd < firstOpportunity && !clusters[lineEnd])
                ++lineEnd;
            // Adds further clusters while they fit, going no further than the end of the first
            // word.
            for (std::size_t s = lineEnd + 1; s <= firstOpportunity; ++s) {
                if (!clusters[s])
                    continue;
                if (paragraph.Width(lineStart, s) > wrap)
                    break;
                lineEnd = s;
            }
        }
        ranges.emplace_back(lineStart, trimEnd(lineStart, lineEnd));
        lineStart = lineEnd;
        // Spaces at a break belong to neither line. Spaces that open the paragraph are kept, since
        // this runs only after a line has been cut.
        while (lineStart < p.size() && IsSpace(p[lineStart]))
            ++lineStart;
    }
    return ranges;
}

// The line of `range` set `top` pixels down, its pieces measured; `skip` is set to the line
// skip of its tallest face (the fallback face's for an empty line).
TextLayout::Line MeasureLine(FontLibrary& fonts, const Paragraph& paragraph, const Range& range,
                             int top, int& skip) {
    TextLayout::Line line;
    line.top = top;
    int descent = 0;
    skip = 0;
    paragraph.ForEachVisualPiece(
        range.first, range.second, [&](TTF_Font* font, const std::string& piece) {
            int w = 0;
            int h = 0;
            if (TTF_SizeUTF8(font, piece.c_str(), &w, &h) != 0)
                return;
            // The line's width so far is the piece's x: pieces 30 and 12 wide land at 0 and 30.
            line.pieces.push_back({font, fonts.Glyphs(font), piece, line.width, w});
            line.width += w;
            line.ascent = std::max(line.ascent, TTF_FontAscent(font));
            // SDL_ttf gives the descent as a negative number, hence the change of sign.
            descent = std::max(descent, -TTF_FontDescent(font));
            skip = std::max(skip, TTF_FontLineSkip(font));
        });
    if (line.pieces.empty() && paragraph.Fallback() != nullptr) {
        line.ascent = TTF_FontAscent(paragraph.Fallback());
        descent = -TTF_FontDescent(paragraph.Fallback());
        skip = TTF_FontLineSkip(paragraph.Fallback());
    }
    // With mixed faces the ascent may come from one and the descent from another, and together
    // exceed any single line skip. A skip of 20 with ascent 18 and descent 5 gives a height of 23.
    line.height = std::max(skip, line.ascent + descent);
    return line;
}

// How far the line's ink reaches above and below the baseline.
GlyphFace::Ink InkOf(const TextLayout::Line& line) {
    GlyphFace::Ink reach;
    for (const TextLayout::Piece& piece : line.pieces) {
        // A piece drawn by SDL_ttf has no ink measure here, so it asks for no extra room.
        if (piece.glyphs == nullptr)
            continue;
        const GlyphFace::Ink i = piece.glyphs->Measure(piece.utf8);
        reach.above = std::max(reach.above, i.above);
        reach.below = std::max(reach.below, i.below);
    }
    return reach;
}

}  // namespace

TextLayout TextLayout::Build(FontLibrary& fonts, std::string_view utf8, const Params& params) {
    TextLayout layout;
    layout.alignment_ = params.alignment;
    const std::u32string text = DrawableText(utf8);
    if (text.empty())
        return layout;

    int y = 0;
    std::size_t paraStart = 0;
    // `<=` lets a text that ends in a line feed produce a last empty line: for "a\n" the
    // paragraphs start at 0 and 2.
    while (paraStart <= text.size()) {
        std::size_t paraEnd = text.find(U'\n', paraStart);
        if (paraEnd == std::u32string::npos)
            paraEnd = text.size();
        const Paragraph paragraph(fonts, text.substr(paraStart, paraEnd - paraStart), params);
        for (const Range& range : LineRanges(paragraph, params.wrapWidth, layout.splitWords_)) {
            int skip = 0;
            Line line = MeasureLine(fonts, paragraph, range, y, skip);
            // The step to the next line comes from the line skip, not from the line's height. A
            // skip of 20 at spacing 1.25 moves down 25 pixels, and a spacing below 1 lets lines
            // overlap.
            y += static_cast<int>(std::lround(static_cast<float>(skip) * params.lineSpacing));
            layout.width_ = std::max(layout.width_, line.width);
            layout.lines_.push_back(std::move(line));
        }
        paraStart = paraEnd + 1;
    }
    // Room for the ink that reaches beyond the faces' own ascent on the first line and descent
    // on the last: the lines between have their neighbours' spacing to reach into.
    const int above =
        std::max(0, InkOf(layout.lines_.front()).above - layout.lines_.front().ascent);
    // An ascent of 18 with ink reaching 23 above the baseline moves all lines down by 5, so their
    // spacing does not change.
    if (above > 0) {
        for (Line& line : layout.lines_)
            line.top += above;
    }
    const Line& last = layout.lines_.back();
    const int below = std::max(0, InkOf(last).below - (last.height - last.ascent));
    // Taken from the last line's own box and not from `y`, so line spacing after the last line
    // does not count.
    layout.height_ = last.top + last.height + below;
    return layout;
}

int TextLayout::BestFitSize(FontLibrary& fonts, std::string_view text, Params params, int minSize,
                            int maxSize, int boxWidth, int boxHeight) {
    minSize = std::max(1, minSize);
    maxSize = std::max(minSize, maxSize);
    // Writes the size into `params`, which is this call's own copy. A split word counts as not
    // fitting even when the box would hold it.
    auto fits = [&](int size) {
        params.pixelSize = size;
        const TextLayout layout = Build(fonts, text, params);
        return !layout.SplitWords() && layout.Width() <= boxWidth && layout.Height() <= boxHeight;
    };
    if (!fits(minSize))
        return minSize;
    int lo = minSize;  // fits
    // From here `lo` fits and `hi` does not or lies past the range. For sizes 10 to 20 where 16 is
    // the largest that fits, the tries are 15, 18, 16 and 17. This assumes that a text fitting at
    // one size also fits at smaller ones.
    int hi = maxSize + 1;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

engine::Text::Measurer TextLayout::MakeMeasurer(FontLibrary& fonts) {
    // Shared, so that copies of the returned function use the same cache.
    auto cache = std::make_shared<std::unordered_map<std::string, engine::Vector2>>();
    return [&fonts, cache](const engine::Text& text, float maxWidth) {
        Params params;
        params.fontName = text.Font();
        params.style = text.GetFontStyle();
        params.pixelSize = std::max(1, text.FontSize());
        params.lineSpacing = text.LineSpacing();
        // Rounded up to whole pixels and kept at 1 or more, since 0 would turn wrapping off: 100.2
        // becomes 101 and 0.4 becomes 1.
        params.wrapWidth = maxWidth > 0.0f ? std::max(1, static_cast<int>(std::ceil(maxWidth))) : 0;
        std::string key = text.GetText();
        // The separator keeps text and font name apart, so "ab" with font "c" and "a" with font
        // "bc" get different keys. Alignment is left out, as it does not change the size.
        key += '\x1f';
        key += params.fontName;
        key += '\x1f';
        key += std::to_string(static_cast<int>(params.style)) + ',' +
               std::to_string(params.pixelSize) + ',' + std::to_string(params.wrapWidth) + ',' +
               std::to_string(std::lround(params.lineSpacing * 1000.0f));
        if (const auto it = cache->find(key); it != cache->end())
            return it->second;
        const TextLayout layout = Build(fonts, text.GetText(), params);
        const engine::Vector2 size{static_cast<float>(layout.Width()),
                                   static_cast<float>(layout.Height())};
        // The cache is emptied as a whole when full, at the cost of measuring the texts in use
        // again.
        if (cache->size() >= 4096)
            cache->clear();
        cache->emplace(std::move(key), size);
        return size;
    };
}

SDL_Surface* TextLayout::Render(int width) const {
    if (lines_.empty() || height_ <= 0)
        return nullptr;
    const int w = std::max({width, width_, 1});
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, w, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (target == nullptr)
        return nullptr;
    // Transparent but white, so that filtering at glyph edges later mixes in no dark colour.
    SDL_FillRect(target, nullptr, 0x00FFFFFFu);
    const float column = engine::AlignmentFraction(alignment_).x;
    const SDL_Color white{255, 255, 255, 255};
    for (const Line& line : lines_) {
        // Shares out the line's spare width: at a fraction of 0.5, a 60-pixel line on a 100-pixel
        // surface starts at 20.
        const int lineX =
            static_cast<int>(std::lround(static_cast<float>(w - line.width) * column));
        for (const Piece& piece : line.pieces) {
            if (piece.glyphs != nullptr) {
                piece.glyphs->Draw(piece.utf8, *target, lineX + piece.x, line.top + line.ascent);
                continue;
            }
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(piece.font, piece.utf8.c_str(), white);
            if (glyphs == nullptr)
                continue;
            SDL_Surface* argb = glyphs;
            // The loop below reads alpha from the top byte, which needs this format.
            if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888)
                argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb != nullptr) {
                // Coverage is merged by maximum, so neighbouring pieces never darken or
                // double each other where their boxes overlap.
                const int ox = lineX + piece.x;
                // SDL_ttf's surface begins one ascent above the baseline. A face with ascent 12 in
                // a line with ascent 18 therefore starts 6 pixels down and shares the baseline.
                const int oy = line.top + line.ascent - TTF_FontAscent(piece.font);
                SDL_LockSurface(argb);
                for (int sy = 0; sy < argb->h; ++sy) {
                    const int ty = oy + sy;
                    if (ty < 0 || ty >= target->h)
                        continue;
                    const auto* src = reinterpret_cast<const Uint32*>(
                        static_cast<const Uint8*>(argb->pixels) + sy * argb->pitch);
                    auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                                          ty * target->pitch);
                    for (int sx = 0; sx < argb->w; ++sx) {
                        const int tx = ox + sx;
                        if (tx < 0 || tx >= target->w)
                            continue;
                        const Uint32 a = src[sx] >> 24;
                        if (a > (dst[tx] >> 24))
                            dst[tx] = (a << 24) | 0x00FFFFFFu;
                    }
                }
                SDL_UnlockSurface(argb);
                // Without a conversion `argb` is `glyphs` itself, which is freed once, below.
                if (argb != glyphs)
                    SDL_FreeSurface(argb);
            }
            SDL_FreeSurface(glyphs);
        }
    }
    return target;
}

}  // namespace desktop

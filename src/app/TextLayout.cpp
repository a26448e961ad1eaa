#include "app/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "app/FontLibrary.h"

namespace engine {

namespace {

bool IsSpace(char32_t cp) {
    return cp == U' ' || cp == 0x3000 || cp == 0x00A0;
}

bool IsCjk(char32_t cp) {
    const Script s = ScriptOf(cp);
    return (s == Script::Han || s == Script::Kana || s == Script::Hangul) && !IsSpace(cp);
}

// Closing punctuation and small kana: a line never starts with them.
bool NoBreakBefore(char32_t cp) {
    static constexpr std::u32string_view kClosers =
        U"、。，．！？）」』〉》】〕〗〙〛｝］ー々ゝゞぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
        U"・：；!?,.:;)]}";
    return kClosers.find(cp) != std::u32string_view::npos;
}

// Opening punctuation: a line never ends with it.
bool NoBreakAfter(char32_t cp) {
    static constexpr std::u32string_view kOpeners = U"（「『〈《【〔〖〘〚｛［([{";
    return kOpeners.find(cp) != std::u32string_view::npos;
}

bool IsVirama(char32_t cp) {
    if (cp >= 0x0900 && cp <= 0x0D7F)
        return (cp & 0x7F) == 0x4D;
    return cp == 0x0DCA || cp == 0x0E3A || cp == 0x17D2 || cp == 0x1039 || cp == 0x103A ||
           cp == 0x200D;
}

bool IsRightToLeftLetter(char32_t cp) {
    const Script s = ScriptOf(cp);
    return s == Script::Arabic || s == Script::Hebrew;
}

bool IsStrongLetter(char32_t cp) {
    const Script s = ScriptOf(cp);
    return s != Script::Common && s != Script::Symbol && !IsCombiningMark(cp) &&
           !(cp >= 0x0660 && cp <= 0x0669) && !(cp >= 0x06F0 && cp <= 0x06F9);
}

// The text with its runs resolved to open fonts; measures ranges of code points.
class Shaper {
  public:
    Shaper(FontLibrary& fonts, const std::u32string& text, const TextLayout::Params& params)
        : text_(text) {
        const Text::FontStyle style = FontLibrary::EffectiveStyle(params.fontName, params.style);
        runs_ = fonts.Itemize(text, params.fontName);
        for (const FontLibrary::Run& run : runs_)
            fonts_.push_back(fonts.Get(run.face, params.pixelSize, style, run.rightToLeft));
        fallback_ = fonts.Get(fonts.LatinFace(params.fontName), params.pixelSize, style, false);
    }

    // Calls fn(font, utf8) for each stretch of one run inside [begin, end), in logical order.
    template <typename Fn>
    void ForEachPiece(std::size_t begin, std::size_t end, Fn fn) const {
        for (std::size_t r = 0; r < runs_.size(); ++r) {
            const std::size_t a = std::max(begin, runs_[r].begin);
            const std::size_t b = std::min(end, runs_[r].end);
            if (a >= b || fonts_[r] == nullptr)
                continue;
            std::string utf8;
            for (std::size_t i = a; i < b; ++i)
                AppendUtf8(utf8, text_[i]);
            fn(fonts_[r], utf8);
        }
    }

    int Width(std::size_t begin, std::size_t end) const {
        int total = 0;
        ForEachPiece(begin, end, [&total](TTF_Font* font, const std::string& utf8) {
            int w = 0;
            int h = 0;
            if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0)
                total += w;
        });
        return total;
    }

    TTF_Font* Fallback() const { return fallback_; }

  private:
    const std::u32string& text_;
    std::vector<FontLibrary::Run> runs_;
    std::vector<TTF_Font*> fonts_;
    TTF_Font* fallback_ = nullptr;
};

}  // namespace

TextLayout TextLayout::Build(FontLibrary& fonts, std::string_view utf8, const Params& params) {
    TextLayout layout;
    layout.alignment_ = params.alignment;
    std::u32string text;
    {
        const std::u32string raw = DecodeUtf8(utf8);
        text.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            char32_t cp = raw[i];
            if (cp == U'\r') {
                if (i + 1 < raw.size() && raw[i + 1] == U'\n')
                    continue;
                cp = U'\n';
            }
            if (cp == U'\t')
                cp = U' ';
            if (cp < 0x20 && cp != U'\n')
                continue;  // other control characters draw nothing
            text.push_back(cp);
        }
    }
    if (text.empty())
        return layout;

    const Shaper shaper(fonts, text, params);
    const int wrap = params.wrapWidth;
    int y = 0;

    auto trimEnd = [&text](std::size_t begin, std::size_t end) {
        while (end > begin && IsSpace(text[end - 1]))
            --end;
        return end;
    };
    auto emit = [&](std::size_t begin, std::size_t end, bool rtl) {
        Line line;
        line.top = y;
        int descent = 0;
        int skip = 0;
        shaper.ForEachPiece(begin, end, [&](TTF_Font* font, const std::string& piece) {
            int w = 0;
            int h = 0;
            if (TTF_SizeUTF8(font, piece.c_str(), &w, &h) != 0)
                return;
            line.pieces.push_back({font, piece, 0, w});
            line.ascent = std::max(line.ascent, TTF_FontAscent(font));
            descent = std::max(descent, -TTF_FontDescent(font));
            skip = std::max(skip, TTF_FontLineSkip(font));
        });
        if (line.pieces.empty() && shaper.Fallback() != nullptr) {
            line.ascent = TTF_FontAscent(shaper.Fallback());
            descent = -TTF_FontDescent(shaper.Fallback());
            skip = TTF_FontLineSkip(shaper.Fallback());
        }
        if (rtl)
            std::reverse(line.pieces.begin(), line.pieces.end());
        for (Piece& piece : line.pieces) {
            piece.x = line.width;
            line.width += piece.width;
        }
        line.height = std::max(skip, line.ascent + descent);
        y += static_cast<int>(std::lround(static_cast<float>(skip) * params.lineSpacing));
        layout.width_ = std::max(layout.width_, line.width);
        layout.lines_.push_back(std::move(line));
    };

    std::size_t paraStart = 0;
    while (paraStart <= text.size()) {
        std::size_t paraEnd = paraStart;
        while (paraEnd < text.size() && text[paraEnd] != U'\n')
            ++paraEnd;
        bool rtl = false;
        for (std::size_t i = paraStart; i < paraEnd; ++i) {
            if (IsStrongLetter(text[i])) {
                rtl = IsRightToLeftLetter(text[i]);
                break;
            }
        }
        if (wrap <= 0 || paraStart == paraEnd) {
            emit(paraStart, trimEnd(paraStart, paraEnd), rtl);
        } else {
            // Break opportunities: after spaces and around CJK characters.
            auto canBreakBefore = [&text](std::size_t i) {
                const char32_t prev = text[i - 1];
                const char32_t cur = text[i];
                if (IsSpace(cur))
                    return false;
                if (IsSpace(prev))
                    return true;
                if ((IsCjk(cur) || IsCjk(prev)) && !NoBreakBefore(cur) && !NoBreakAfter(prev))
                    return true;
                return false;
            };
            auto canSplitBefore = [&text](std::size_t i) {
                return !IsCombiningMark(text[i]) && !IsVirama(text[i - 1]);
            };
            std::size_t lineStart = paraStart;
            while (lineStart < paraEnd) {
                std::size_t lastFit = lineStart;
                std::size_t firstOpportunity = paraEnd;
                for (std::size_t o = lineStart + 1; o <= paraEnd; ++o) {
                    if (o < paraEnd && !canBreakBefore(o))
                        continue;
                    if (firstOpportunity == paraEnd)
                        firstOpportunity = o;
                    if (shaper.Width(lineStart, trimEnd(lineStart, o)) > wrap)
                        break;
                    lastFit = o;
                }
                std::size_t lineEnd = lastFit;
                if (lineEnd == lineStart) {
                    // The first word alone is too wide: split it between clusters.
                    layout.splitWords_ = true;
                    lineEnd = lineStart + 1;
                    while (lineEnd < firstOpportunity && !canSplitBefore(lineEnd))
                        ++lineEnd;
                    for (std::size_t s = lineEnd + 1; s <= firstOpportunity; ++s) {
                        if (s < firstOpportunity && !canSplitBefore(s))
                            continue;
                        if (shaper.Width(lineStart, s) > wrap)
                            break;
                        lineEnd = s;
                    }
                }
                emit(lineStart, trimEnd(lineStart, lineEnd), rtl);
                lineStart = lineEnd;
                while (lineStart < paraEnd && IsSpace(text[lineStart]))
                    ++lineStart;
            }
        }
        paraStart = paraEnd + 1;
    }
    const Line& last = layout.lines_.back();
    layout.height_ = last.top + last.height;
    return layout;
}

int TextLayout::BestFitSize(FontLibrary& fonts, std::string_view text, Params params, int minSize,
                            int maxSize, int boxWidth, int boxHeight) {
    minSize = std::max(1, minSize);
    maxSize = std::max(minSize, maxSize);
    auto fits = [&](int size) {
        params.pixelSize = size;
        const TextLayout layout = Build(fonts, text, params);
        return !layout.SplitWords() && layout.Width() <= boxWidth && layout.Height() <= boxHeight;
    };
    if (!fits(minSize))
        return minSize;
    int lo = minSize;  // fits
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

Text::Measurer TextLayout::MakeMeasurer(FontLibrary& fonts) {
    auto cache = std::make_shared<std::unordered_map<std::string, Vector2>>();
    return [&fonts, cache](const Text& text, float maxWidth) {
        Params params;
        params.fontName = text.Font();
        params.style = text.GetFontStyle();
        params.pixelSize = std::max(1, text.FontSize());
        params.lineSpacing = text.LineSpacing();
        params.wrapWidth = maxWidth > 0.0f ? std::max(1, static_cast<int>(std::ceil(maxWidth))) : 0;
        std::string key = text.GetText();
        key += '\x1f';
        key += params.fontName;
        key += '\x1f';
        key += std::to_string(static_cast<int>(params.style)) + ',' +
               std::to_string(params.pixelSize) + ',' + std::to_string(params.wrapWidth) + ',' +
               std::to_string(std::lround(params.lineSpacing * 1000.0f));
        if (const auto it = cache->find(key); it != cache->end())
            return it->second;
        const TextLayout layout = Build(fonts, text.GetText(), params);
        const Vector2 size{static_cast<float>(layout.Width()), static_cast<float>(layout.Height())};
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
    SDL_FillRect(target, nullptr, 0x00FFFFFFu);
    const float column = AlignmentFraction(alignment_).x;
    const SDL_Color white{255, 255, 255, 255};
    for (const Line& line : lines_) {
        const int lineX =
            static_cast<int>(std::lround(static_cast<float>(w - line.width) * column));
        for (const Piece& piece : line.pieces) {
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(piece.font, piece.utf8.c_str(), white);
            if (glyphs == nullptr)
                continue;
            SDL_Surface* argb = glyphs;
            if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888)
                argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb != nullptr) {
                // Coverage is merged by maximum, so neighbouring pieces never darken or
                // double each other where their boxes overlap.
                const int ox = lineX + piece.x;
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
                if (argb != glyphs)
                    SDL_FreeSurface(argb);
            }
            SDL_FreeSurface(glyphs);
        }
    }
    return target;
}

}  // namespace engine

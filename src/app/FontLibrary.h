#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/Text.h"

typedef struct _TTF_Font TTF_Font;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_font_t hb_font_t;
struct SDL_Surface;

namespace desktop {

// Writing systems that need a face of their own. Latin also covers Greek and Cyrillic (the
// Latin faces carry them); Common is spaces, digits and punctuation, which take the face of
// the text around them.
enum class Script : std::uint8_t {
    Common,
    Latin,
    Arabic,
    Hebrew,
    Devanagari,
    Bengali,
    Gurmukhi,
    Gujarati,
    Tamil,
    Telugu,
    Kannada,
    Malayalam,
    Sinhala,
    Thai,
    Lao,
    Khmer,
    Myanmar,
    Georgian,
    Armenian,
    Ethiopic,
    Han,
    Kana,
    Hangul,
    Symbol,
};

// The script of one code point (HarfBuzz's Unicode data).
Script ScriptOf(char32_t codePoint);
// A mark that joins the preceding character (accents, vowel signs, viramas): never a line
// break before it, and it keeps the face of the character it sits on.
bool IsCombiningMark(char32_t codePoint);
// Decodes UTF-8 (utfcpp); malformed bytes become U+FFFD, one per bad byte.
std::u32string DecodeUtf8(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t codePoint);

// One open face drawn by FreeType from HarfBuzz's shaping, at the size, style and direction of
// the SDL_ttf font it stands beside (the same file, collection index, script, hinting and
// synthetic bold or slant), so its pieces measure as SDL_ttf measures them. SDL_ttf crops what a
// run draws above the face's ascent and below its descent; this draws every glyph whole, and
// says how far the ink of a text reaches above and below the baseline.
class GlyphFace {
  public:
    struct Ink {
        int above = 0;  // pixels above the baseline, the highest mark included
        int below = 0;  // pixels below it
    };

    GlyphFace(const GlyphFace&) = delete;
    GlyphFace& operator=(const GlyphFace&) = delete;
    ~GlyphFace();

    // Null when FreeType cannot open the file or set the size.
    static std::unique_ptr<GlyphFace> Open(FT_Library library, const std::filesystem::path& file,
                                           int collectionIndex, int pixelSize,
                                           const std::string& scriptTag, bool rightToLeft,
                                           bool syntheticBold, bool syntheticItalic);

    // The ink of `utf8` shaped as one run; zero for a text that draws nothing.
    Ink Measure(const std::string& utf8);
    // Draws `utf8` in white onto an ARGB8888 surface, the pen starting at `x` on the baseline
    // `baseline`; coverage is merged by maximum, and what falls outside the surface is dropped.
    void Draw(const std::string& utf8, SDL_Surface& target, int x, int baseline);

  private:
    struct Placed {
        unsigned glyph = 0;
        long x = 0;  // 26.6 pixels from the pen's start
        long y = 0;  // 26.6 pixels above the baseline
    };
    GlyphFace() = default;
    std::vector<Placed> Shape(const std::string& utf8);
    // Loads a glyph with the synthetic styles applied; false when it has nothing to draw.
    bool Load(unsigned glyph);

    FT_Face face_ = nullptr;
    hb_font_t* font_ = nullptr;
    std::string scriptTag_;
    bool rightToLeft_ = false;
    bool bold_ = false;
    bool italic_ = false;
    std::map<unsigned, Ink> inkByGlyph_;
};

// The installed fonts, found at their Debian paths, and the choice of face per run of text.
//
// Faces: Noto Sans (or DejaVu Sans) for Latin, Greek and Cyrillic in four styles; a Noto face
// per other script (Arabic, Hebrew, the Indic scripts, Thai, Lao, Khmer, Myanmar, Georgian,
// Armenian, Ethiopic); Noto Sans CJK for Han, kana and Hangul; DejaVu Sans and Noto Sans
// Symbols 2 as fallbacks for symbols. Open() checks that every face exists and fails, naming
// the missing files and the Debian packages that provide them; the files are opened lazily,
// the first time a size of a face is asked for.
//
// Face choice (Itemize): each character takes the face of its script (HarfBuzz's Unicode script
// property); characters of no script (spaces, digits, punctuation) and combining marks stay in
// the face of the run they are in (or of the run that follows, at the start) when that face has
// them; a character its face lacks falls back to the
// Latin face, then to DejaVu Sans, then Noto Sans Symbols 2. Han characters use the Japanese
// CJK face when the text has kana, the Korean one when it has Hangul, else the Simplified
// Chinese one, so a text keeps one CJK style throughout.
//
// Font names (Text::Font) choose a family: a name containing "serif" (any case) the Noto Serif
// faces, one containing "mono" DejaVu Sans Mono, anything else (and "") the sans faces; the
// Latin run takes the family, other scripts keep their sans face. "bold"/"italic" in the name
// add to the text's style.
//
// SDL_ttf is initialised for the library's lifetime. Main loop only.
class FontLibrary {
  public:
    // A face of the table: regular and bold files (bold may equal regular), the HarfBuzz script
    // tag, and the package that ships it.
    struct FaceInfo {
        std::string name;
        std::filesystem::path regular;
        std::filesystem::path bold;
        std::filesystem::path italic;      // empty: slanted by SDL_ttf
        std::filesystem::path boldItalic;  // empty: slanted by SDL_ttf
        int collectionIndex = 0;
        std::string scriptTag;  // "Latn", "Arab", ...
        bool rightToLeft = false;
        std::string package;
    };
    using FaceId = int;

    // A stretch of text drawn with one face.
    struct Run {
        std::size_t begin = 0;  // code point indices into the itemized text
        std::size_t end = 0;
        FaceId face = 0;
        bool rightToLeft = false;  // shaping direction of the run: its level is odd
        std::uint8_t level = 0;    // bidirectional embedding level (see BidiParagraph)
    };

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

    // The library over the fonts under `fontRoot` (the system's /usr/share/fonts by default);
    // null with `error` set when a face is missing or SDL_ttf cannot start.
    static std::unique_ptr<FontLibrary> Open(std::string& error,
                                             const std::filesystem::path& fontRoot = kSystemFonts);

    static constexpr const char* kSystemFonts = "/usr/share/fonts";

    const FaceInfo& Face(FaceId id) const { return faces_[static_cast<std::size_t>(id)]; }
    std::size_t FaceCount() const { return faces_.size(); }
    // The face Itemize gives a Latin run of a text in font family `fontName`.
    FaceId LatinFace(std::string_view fontName) const;

    // Splits `text` into runs of one face and one direction each, in logical order. Each
    // paragraph ('\n' ends one) takes its direction from its first strong letter.
    std::vector<Run> Itemize(const std::u32string& text, std::string_view fontName);

    // The face at a pixel size, style and shaping direction, opened on first use and kept;
    // null (with a message on stderr, once per file) when the file cannot be opened.
    TTF_Font* Get(FaceId face, int pixelSize, engine::Text::FontStyle style, bool rightToLeft);

    // The FreeType drawing of a font Get returned; null for any other pointer, or when FreeType
    // cannot open its file.
    GlyphFace* Glyphs(TTF_Font* font);

    // The text's style plus what its font name asks for.
    static engine::Text::FontStyle EffectiveStyle(std::string_view fontName,
                                                  engine::Text::FontStyle style);

  private:
    FontLibrary() = default;
    void BuildTable(const std::filesystem::path& root);
    bool HasGlyph(FaceId face, char32_t codePoint);
    FaceId ScriptFace(Script script, FaceId cjk) const;

    std::vector<FaceInfo> faces_;
    std::map<Script, FaceId> byScript_;
    FaceId latin_ = 0;
    FaceId serif_ = 0;
    FaceId mono_ = 0;
    FaceId dejaVu_ = 0;
    FaceId symbols_ = 0;
    FaceId cjkJapanese_ = 0;
    FaceId cjkKorean_ = 0;
    FaceId cjkChinese_ = 0;
    // (face, pixel size, style, right to left) -> open font.
    std::map<std::tuple<FaceId, int, int, bool>, TTF_Font*> open_;
    std::map<std::filesystem::path, bool> failedFiles_;
    // What Get opened each font from, for its FreeType drawing.
    struct Source {
        const std::filesystem::path* file = nullptr;
        int collectionIndex = 0;
        int pixelSize = 0;
        FaceId face = 0;
        bool rightToLeft = false;
        bool syntheticBold = false;
        bool syntheticItalic = false;
    };
    std::map<TTF_Font*, Source> sources_;
    std::map<TTF_Font*, std::unique_ptr<GlyphFace>> glyphFaces_;
    FT_Library freetype_ = nullptr;
    // Glyph presence by (face, code point): glyph checks run per character of every layout.
    std::map<std::pair<FaceId, char32_t>, bool> glyphs_;
    bool ttfStarted_ = false;
};

}  // namespace desktop

/*
 * Chooses fonts for mixed-script text and turns the text into positioned, measured and drawn
 * glyphs. FontLibrary::Open lists the faces and checks their files; Itemize splits a text into
 * runs of one face and one bidi level; Get opens a run's SDL_ttf font and records how it did so.
 * Glyphs uses that record to open the same file through FreeType and HarfBuzz as a GlyphFace, so
 * it works only for fonts that came from Get. Size, hinting, slant and weight must stay equal on
 * both sides, or measured and drawn text would drift apart. Failures are cached like successes.
 */
#include "app/FontLibrary.h"

#include "app/BidiParagraph.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>
#include <utf8.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <set>

namespace desktop {

namespace {

// Changes single bytes, enough for matching English words in font names. The cast matters: tolower
// is undefined for negative char values.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Decides which face a character asks for, so scripts served by the same face share a value: Greek
// and Cyrillic count as Latin. HarfBuzz's script comes first; the ranges below see only what it
// leaves as common, inherited or not listed here.
Script ScriptOf(char32_t cp) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    switch (hb_unicode_script(unicode, cp)) {
        case HB_SCRIPT_LATIN:
        case HB_SCRIPT_GREEK:
        case HB_SCRIPT_CYRILLIC:
            return Script::Latin;
        case HB_SCRIPT_ARABIC:
            return Script::Arabic;
        case HB_SCRIPT_HEBREW:
            return Script::Hebrew;
        case HB_SCRIPT_DEVANAGARI:
            return Script::Devanagari;
        case HB_SCRIPT_BENGALI:
            return Script::Bengali;
        case HB_SCRIPT_GURMUKHI:
            return Script::Gurmukhi;
        case HB_SCRIPT_GUJARATI:
            return Script::Gujarati;
        case HB_SCRIPT_TAMIL:
            return Script::Tamil;
        case HB_SCRIPT_TELUGU:
            return Script::Telugu;
        case HB_SCRIPT_KANNADA:
            return Script::Kannada;
        case HB_SCRIPT_MALAYALAM:
            return Script::Malayalam;
        case HB_SCRIPT_SINHALA:
            return Script::Sinhala;
        case HB_SCRIPT_THAI:
            return Script::Thai;
        case HB_SCRIPT_LAO:
            return Script::Lao;
        case HB_SCRIPT_KHMER:
            return Script::Khmer;
        case HB_SCRIPT_MYANMAR:
            return Script::Myanmar;
        case HB_SCRIPT_GEORGIAN:
            return Script::Georgian;
        case HB_SCRIPT_ARMENIAN:
            return Script::Armenian;
        case HB_SCRIPT_ETHIOPIC:
            return Script::Ethiopic;
        case HB_SCRIPT_HAN:
        case HB_SCRIPT_BOPOMOFO:
            return Script::Han;
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA:
            return Script::Kana;
        case HB_SCRIPT_HANGUL:
            return Script::Hangul;
        default:
            break;
    }
    // CJK punctuation and full-width forms come from the CJK face, so they match the
    // characters around them; pictographs, arrows and shapes from the symbol faces.
    if ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF00 && cp <= 0xFF64))
        return Script::Han;
    // Half-width kana letters already matched by script; this catches the common marks among them,
    // such as the long-vowel mark U+FF70.
    if (cp >= 0xFF65 && cp <= 0xFF9F)
        return Script::Kana;
    // A star (U+2605) or an emoji lands here, while a plus sign is a math symbol and stays Common.
    if (hb_unicode_general_category(unicode, cp) == HB_UNICODE_GENERAL_CATEGORY_OTHER_SYMBOL)
        return Script::Symbol;
    // Digits, spaces and punctuation end here, and so do inherited accents such as U+0301; Itemize
    // gives them the face of a neighbour.
    return Script::Common;
}

// Itemize uses this to keep a mark in its letter's face, since the shaper can only join the two
// within one run. The general category alone would miss joiners (format characters), jamo
// (letters) and skin tones (modifier symbols).
bool IsCombiningMark(char32_t cp) {
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), cp)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return true;
        default:
            break;
    }
    // Joiners, Hangul medial and final jamo and skin-tone modifiers attach to what precedes.
    return cp == 0x200C || cp == 0x200D || (cp >= 0x1160 && cp <= 0x11FF) ||
           (cp >= 0x1F3FB && cp <= 0x1F3FF);
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    // An upper bound: a code point takes at least one byte.
    out.reserve(s.size());
    auto it = s.begin();
    // utf8::next leaves the iterator where it was when the sequence is malformed.
    while (it != s.end()) {
        // The bytes 'a', 0xFF, 'b' give three entries with U+FFFD in the middle. A sequence cut
        // off at the end throws as well and gives one U+FFFD for each byte left.
        try {
            out.push_back(static_cast<char32_t>(utf8::next(it, s.end())));
        } catch (const utf8::exception&) {
            out.push_back(0xFFFD);  // one per bad byte: decoding resumes at the next byte
            ++it;
        }
    }
    return out;
}

// `cp` must be a valid code point: utf8::append throws for surrogates and for values above
// U+10FFFF. What DecodeUtf8 returns meets this.
void AppendUtf8(std::string& out, char32_t cp) {
    utf8::append(static_cast<std::uint32_t>(cp), std::back_inserter(out));
}

namespace {

// As SDL_ttf loads glyphs for its light hinting.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

// Rounds FreeType's 1/64 pixel units up to whole pixels: 64 gives 1, 65 gives 2, 0 gives 0.
long CeilPixels(long v) {
    return (v + 63) >> 6;
}

}  // namespace

// Also runs on half-built objects when Open gives up, hence the null tests. The FreeType library
// must still be alive here, which FontLibrary's destructor ensures.
GlyphFace::~GlyphFace() {
    if (font_ != nullptr)
        hb_font_destroy(font_);
    if (face_ != nullptr)
        FT_Done_Face(face_);
}

std::unique_ptr<GlyphFace> GlyphFace::Open(FT_Library library, const std::filesystem::path& file,
                                           int collectionIndex, int pixelSize,
                                           const std::string& scriptTag, bool rightToLeft,
                                           bool syntheticBold, bool syntheticItalic) {
    if (library == nullptr)
        return nullptr;
    std::unique_ptr<GlyphFace> glyphs(new GlyphFace());
    // The index picks one face out of a collection file. The pointer is cleared on failure so that
    // the destructor has nothing to release.
    if (FT_New_Face(library, file.c_str(), collectionIndex, &glyphs->face_) != 0) {
        glyphs->face_ = nullptr;
        return nullptr;
    }
    // SDL_ttf's sizes are points at 72 dots per inch: pixels.
    if (FT_Set_Char_Size(glyphs->face_, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0) != 0)
        return nullptr;
    // Comes after the size is set, because HarfBuzz takes its scale from the face at this moment.
    // It holds its own reference to the face.
    glyphs->font_ = hb_ft_font_create_referenced(glyphs->face_);
    // The flags match those in Load, so the shaper's advances belong to the same hinted outlines
    // that get drawn.
    hb_ft_font_set_load_flags(glyphs->font_, kLoadFlags);
    glyphs->scriptTag_ = scriptTag;
    glyphs->rightToLeft_ = rightToLeft;
    glyphs->bold_ = syntheticBold;
    glyphs->italic_ = syntheticItalic;
    return glyphs;
}

// Expects one run of a single script and direction, in logical order. Positions come back in 1/64
// pixel from the start of the baseline, y upwards.
std::vector<GlyphFace::Placed> GlyphFace::Shape(const std::string& utf8) {
    std::vector<Placed> placed;
    if (utf8.empty())
        return placed;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, utf8.data(), static_cast<int>(utf8.size()), 0,
                       static_cast<int>(utf8.size()));
    hb_buffer_set_direction(buffer, rightToLeft_ ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (!scriptTag_.empty())
        hb_buffer_set_script(
            buffer, hb_script_from_string(scriptTag_.c_str(), static_cast<int>(scriptTag_.size())));
    // Fills in only what is still unset: the script for faces without a tag, and the language. The
    // direction set above stays.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font_, buffer, nullptr, 0);
    unsigned count = 0;
    // After shaping, `codepoint` holds a glyph index, not a character. Both arrays belong to the
    // buffer, so they are copied out before it is destroyed.
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
    // A slanted or emboldened glyph is as wide as SDL_ttf makes it: the pen moves the same.
    long pen = 0;
    long rise = 0;
    placed.reserve(count);
    // HarfBuzz returns right-to-left runs already in visual order, so the pen moves rightwards for
    // both directions. Offsets shift one glyph without moving the pen: after an advance of 640,
    // the next glyph starts at 10 pixels plus its own offset.
    for (unsigned i = 0; i < count; ++i) {
        placed.push_back(
            {info[i].codepoint, pen + position[i].x_offset, rise + position[i].y_offset});
        pen += position[i].x_advance;
        rise += position[i].y_advance;
    }
    hb_buffer_destroy(buffer);
    return placed;
}

// Leaves the glyph in the face's single slot, where the next Load overwrites it, so callers finish
// with it first. Slant and weight are applied to outlines only; bitmap glyphs stay as they are.
bool GlyphFace::Load(unsigned glyph) {
    if (FT_Load_Glyph(face_, glyph, kLoadFlags) != 0)
        return false;
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (italic_) {
            // SDL_ttf's slant: x moves by 0.207 of the height above the baseline.
            const FT_Matrix shear{1 << 16, static_cast<FT_Fixed>(0.207f * (1 << 16)), 0, 1 << 16};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        // The strength is 1/24 of the em, in 1/64 pixel: at 24 pixels the em is 1536, which gives
        // 64, one whole pixel.
        if (bold_)
            FT_Outline_Embolden(&slot->outline,
                                FT_MulFix(face_->units_per_EM, face_->size->metrics.y_scale) / 24);
    }
    return true;
}

// Finds how far the ink reaches above and below the baseline, in whole pixels, as the maximum over
// the glyphs. Reach is cached per glyph, which works because size and style are fixed for a
// GlyphFace. A glyph that fails to load is cached as empty and not tried again.
GlyphFace::Ink GlyphFace::Measure(const std::string& utf8) {
    Ink total;
    for (const Placed& p : Shape(utf8)) {
        auto it = inkByGlyph_.find(p.glyph);
        if (it == inkByGlyph_.end()) {
            Ink ink;
            if (Load(p.glyph)) {
                FT_GlyphSlot slot = face_->glyph;
                if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
                    // The control box encloses the outline's control points, so it can be slightly
                    // larger than the ink but never cuts it. A yMax of 650 gives 11 above; a yMin
                    // of -130 gives 3 below.
                    FT_BBox box;
                    FT_Outline_Get_CBox(&slot->outline, &box);
                    ink.above = static_cast<int>(CeilPixels(box.yMax));
                    ink.below = static_cast<int>(CeilPixels(-box.yMin));
                } else if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
                    // bitmap_top counts the rows above the baseline, so 20 rows with a top of 16
                    // leave 4 below.
                    ink.above = slot->bitmap_top;
                    ink.below = static_cast<int>(slot->bitmap.rows) - slot->bitmap_top;
                }
            }
            it = inkByGlyph_.emplace(p.glyph, ink).first;
        }
        // An empty glyph (a space) reaches nowhere, wherever it is placed.
        if (it->second.above <= 0 && it->second.below <= 0)
            continue;
        // Rounds away from zero: 70 gives 2 and -70 gives -2. A raised glyph reaches further up
        // and less far down, hence the opposite signs below.
        const int rise = static_cast<int>(p.y >= 0 ? CeilPixels(p.y) : -CeilPixels(-p.y));
        total.above = std::max(total.above, it->second.above + rise);
        total.below = std::max(total.below, it->second.below - rise);
    }
    return total;
}

// Writes white pixels with the glyph's coverage as alpha. `x` and `baseline` are in pixels, and
// whatever falls outside the target is clipped.
void GlyphFace::Draw(const std::string& utf8, SDL_Surface& target, int x, int baseline) {
    // The pixel writes below assume 32 bits with alpha on top, so other formats are left
    // untouched.
    if (target.format->format != SDL_PIXELFORMAT_ARGB8888)
        return;
    for (const Placed& p : Shape(utf8)) {
        if (!Load(p.glyph))
            continue;
        FT_GlyphSlot slot = face_->glyph;
        // Whole pixels place the bitmap; the outline is moved by the rest, so glyphs keep the
        // shaper's fractional spacing.
        const long penX = static_cast<long>(x) * 64 + p.x;
        // With x = 10 and p.x = 100 the pen is at 740: 11 whole pixels and a remainder of 36. For
        // a negative pen the shift rounds down and the mask gives the matching positive remainder,
        // so -10 is -1 and 54.
        const long whole = penX >> 6;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Translate(&slot->outline, penX & 63, p.y & 63);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        const FT_Bitmap& bitmap = slot->bitmap;
        // The copy below reads one coverage byte per pixel, so monochrome and colour bitmaps are
        // skipped.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            continue;
        const int left = static_cast<int>(whole) + slot->bitmap_left;
        // Surface rows grow downwards while glyph heights grow upwards. A baseline of 50, a rise
        // of 128 and a bitmap_top of 12 put the first row at 50 - 2 - 12 = 36.
        const int top = baseline - static_cast<int>(p.y >> 6) - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int ty = top + static_cast<int>(row);
            if (ty < 0 || ty >= target.h)
                continue;
            const unsigned char* src = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
            // The pitch is in bytes, so the row offset is added before the cast to 32-bit pixels.
            auto* dst =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(target.pixels) + ty * target.pitch);
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int tx = left + static_cast<int>(col);
                if (tx < 0 || tx >= target.w)
                    continue;
                const Uint32 a = src[col];
                // Keeps the stronger coverage where glyphs overlap: 200 replaces 120, but 0 does
                // not erase it. Marks and joined letters thus leave their neighbours whole.
                if (a > (dst[tx] >> 24))
                    dst[tx] = (a << 24) | 0x00FFFFFFu;
            }
        }
    }
}

// Order matters: the glyph faces go before the FreeType library they were opened with, and the
// fonts before SDL_ttf shuts down. Failed fonts are stored as null and skipped; TTF_Quit runs only
// if TTF_Init succeeded.
FontLibrary::~FontLibrary() {
    glyphFaces_.clear();
    if (freetype_ != nullptr)
        FT_Done_FreeType(freetype_);
    for (auto& [key, font] : open_) {
        if (font != nullptr)
            TTF_CloseFont(font);
    }
    if (ttfStarted_)
        TTF_Quit();
}

// Returns a pointer the library keeps owning, or null when the font is null, did not come from
// Get, or could not be opened a second time.
GlyphFace* FontLibrary::Glyphs(TTF_Font* font) {
    if (font == nullptr)
        return nullptr;
    if (const auto it = glyphFaces_.find(font); it != glyphFaces_.end())
        return it->second.get();
    const auto source = sources_.find(font);
    if (source == sources_.end())
        return nullptr;
    // FreeType starts on first use. If that fails the pointer stays null, and GlyphFace::Open
    // answers a null library with null.
    if (freetype_ == nullptr && FT_Init_FreeType(&freetype_) != 0)
        freetype_ = nullptr;
    const Source& s = source->second;
    std::unique_ptr<GlyphFace> glyphs =
        GlyphFace::Open(freetype_, *s.file, s.collectionIndex, s.pixelSize, Face(s.face).scriptTag,
                        s.rightToLeft, s.syntheticBold, s.syntheticItalic);
    GlyphFace* raw = glyphs.get();
    // A null result is stored too, so a face that cannot be opened is not tried for every text.
    glyphFaces_.emplace(font, std::move(glyphs));
    return raw;
}

// Only fills in paths and names; Open checks that the files exist. A FaceId is an index into
// faces_, so entries may be appended but not moved or removed.
void FontLibrary::BuildTable(const std::filesystem::path& root) {
    const std::filesystem::path noto = root / "truetype/noto";
    const std::filesystem::path dejavu = root / "truetype/dejavu";
    const std::filesystem::path cjk = root / "opentype/noto";
    auto add = [this](FaceInfo info) {
        faces_.push_back(std::move(info));
        return static_cast<FaceId>(faces_.size() - 1);
    };
    // The italic paths stay empty, which tells Get to slant the upright file instead. "Arabic"
    // becomes NotoSansArabic-Regular.ttf and its Bold counterpart.
    auto notoFace = [&](const std::string& family, const std::string& tag, bool rtl = false) {
        FaceInfo f;
        f.name = "Noto Sans " + family;
        f.regular = noto / ("NotoSans" + family + "-Regular.ttf");
        f.bold = noto / ("NotoSans" + family + "-Bold.ttf");
        f.scriptTag = tag;
        f.rightToLeft = rtl;
        f.package = "fonts-noto-core";
        return f;
    };

    // Latin: Noto Sans, or DejaVu Sans where Noto is not installed.
    FaceInfo latin;
    // Noto is also chosen when neither font is installed, so that the error from Open asks for the
    // Noto package.
    if (std::filesystem::exists(noto / "NotoSans-Regular.ttf") ||
        !std::filesystem::exists(dejavu / "DejaVuSans.ttf")) {
        latin = {"Noto Sans",
                 noto / "NotoSans-Regular.ttf",
                 noto / "NotoSans-Bold.ttf",
                 noto / "NotoSans-Italic.ttf",
                 noto / "NotoSans-BoldItalic.ttf",
                 0,
                 "",
                 false,
                 "fonts-noto-core"};
    } else {
        latin = {"DejaVu Sans",
                 dejavu / "DejaVuSans.ttf",
                 dejavu / "DejaVuSans-Bold.ttf",
                 dejavu / "DejaVuSans-Oblique.ttf",
                 dejavu / "DejaVuSans-BoldOblique.ttf",
                 0,
                 "",
                 false,
                 "fonts-dejavu-core"};
    }
    latin_ = add(latin);
    serif_ = add({"Noto Serif", noto / "NotoSerif-Regular.ttf", noto / "NotoSerif-Bold.ttf",
                  noto / "NotoSerif-Italic.ttf", noto / "NotoSerif-BoldItalic.ttf", 0, "", false,
                  "fonts-noto-core"});
    mono_ = add({"DejaVu Sans Mono", dejavu / "DejaVuSansMono.ttf",
                 dejavu / "DejaVuSansMono-Bold.ttf", dejavu / "DejaVuSansMono-Oblique.ttf",
                 dejavu / "DejaVuSansMono-BoldOblique.ttf", 0, "", false, "fonts-dejavu-core"});
    // Listed separately from the Latin face even where that is DejaVu too, because symbols and the
    // glyph fallback in Itemize refer to it by its own id.
    dejaVu_ = add({"DejaVu Sans", dejavu / "DejaVuSans.ttf", dejavu / "DejaVuSans-Bold.ttf",
                   dejavu / "DejaVuSans-Oblique.ttf", dejavu / "DejaVuSans-BoldOblique.ttf", 0, "",
                   false, "fonts-dejavu-core"});
    FaceInfo symbols = notoFace("Symbols2", "");
    symbols.bold = symbols.regular;  // the symbol face has one weight
    symbols_ = add(symbols);

    // Latin, symbols and the CJK scripts are absent because ScriptFace answers for them directly.
    // The tags are passed on to the shaper.
    const struct {
        Script script;
        const char* family;
        const char* tag;
        bool rtl;
    } kScriptFaces[] = {
        {Script::Arabic, "Arabic", "Arab", true},
        {Script::Hebrew, "Hebrew", "Hebr", true},
        {Script::Devanagari, "Devanagari", "Deva", false},
        {Script::Bengali, "Bengali", "Beng", false},
        {Script::Gurmukhi, "Gurmukhi", "Guru", false},
        {Script::Gujarati, "Gujarati", "Gujr", false},
        {Script::Tamil, "Tamil", "Taml", false},
        {Script::Telugu, "Telugu", "Telu", false},
        {Script::Kannada, "Kannada", "Knda", false},
        {Script::Malayalam, "Malayalam", "Mlym", false},
        {Script::Sinhala, "Sinhala", "Sinh", false},
        {Script::Thai, "Thai", "Thai", false},
        {Script::Lao, "Lao", "Laoo", false},
        {Script::Khmer, "Khmer", "Khmr", false},
        {Script::Myanmar, "Myanmar", "Mymr", false},
        {Script::Georgian, "Georgian", "Geor", false},
        {Script::Armenian, "Armenian", "Armn", false},
        {Script::Ethiopic, "Ethiopic", "Ethi", false},
    };
    for (const auto& s : kScriptFaces)
        byScript_[s.script] = add(notoFace(s.family, s.tag, s.rtl));

    // One collection holds the Japanese, Korean, Simplified and Traditional Chinese faces.
    auto cjkFace = [&](const char* name, int index) {
        return add({std::string("Noto Sans CJK ") + name, cjk / "NotoSansCJK-Regular.ttc",
                    cjk / "NotoSansCJK-Bold.ttc", "", "", index, "", false, "fonts-noto-cjk"});
    };
    // The three ids share the same two files and differ only in the index that selects a face
    // inside the collection.
    cjkJapanese_ = cjkFace("JP", 0);
    cjkKorean_ = cjkFace("KR", 1);
    cjkChinese_ = cjkFace("SC", 2);
}

// Returns a ready library, or null with the reason in `error`. Missing files are gathered first,
// so one message names them all.
std::unique_ptr<FontLibrary> FontLibrary::Open(std::string& error,
                                               const std::filesystem::path& fontRoot) {
    std::unique_ptr<FontLibrary> library(new FontLibrary());
    library->BuildTable(fontRoot);

    // Sets, because several faces name the same file or package, and each should be reported once
    // and in a steady order.
    std::set<std::filesystem::path> missing;
    std::set<std::string> packages;
    for (const FaceInfo& face : library->faces_) {
        for (const auto* file : {&face.regular, &face.bold, &face.italic, &face.boldItalic}) {
            // An empty path means the face has no file for that style, which is no error: Get
            // falls back on another.
            if (!file->empty() && !std::filesystem::is_regular_file(*file)) {
                missing.insert(*file);
                packages.insert(face.package);
            }
        }
    }
    if (!missing.empty()) {
        error = "fonts missing:";
        for (const auto& file : missing)
            error += "\n  " + file.string();
        error += "\ninstall the Debian package(s):";
        for (const auto& package : packages)
            error += " " + package;
        error += " (scripts/setup.sh installs them)";
        return nullptr;
    }
    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
        return nullptr;
    }
    // Set only after TTF_Init succeeds, so the destructor does not quit a library that never
    // started.
    library->ttfStarted_ = true;
    return library;
}

// The font's name can add to the requested style but not take away from it: "Foo-BoldOblique" with
// Normal gives BoldAndItalic, and "Foo" with Bold stays Bold.
engine::Text::FontStyle FontLibrary::EffectiveStyle(std::string_view fontName,
                                                    engine::Text::FontStyle style) {
    const std::string name = Lower(fontName);
    bool bold =
        style == engine::Text::FontStyle::Bold || style == engine::Text::FontStyle::BoldAndItalic;
    bool italic =
        style == engine::Text::FontStyle::Italic || style == engine::Text::FontStyle::BoldAndItalic;
    bold = bold || name.find("bold") != std::string::npos;
    italic = italic || name.find("italic") != std::string::npos ||
             name.find("oblique") != std::string::npos;
    if (bold && italic)
        return engine::Text::FontStyle::BoldAndItalic;
    if (bold)
        return engine::Text::FontStyle::Bold;
    return italic ? engine::Text::FontStyle::Italic : engine::Text::FontStyle::Normal;
}

// The order of the tests decides: "Sans Mono" is mono, and "Sans Serif" has both words and so goes
// to the default face, not the serif one.
FontLibrary::FaceId FontLibrary::LatinFace(std::string_view fontName) const {
    const std::string name = Lower(fontName);
    if (name.find("mono") != std::string::npos)
        return mono_;
    if (name.find("serif") != std::string::npos && name.find("sans") == std::string::npos)
        return serif_;
    return latin_;
}

// Han characters are shared by Chinese, Japanese and Korean, so their face is the caller's choice
// in `cjk`; kana and Hangul name theirs outright. A script without an entry falls back on the
// Latin face.
FontLibrary::FaceId FontLibrary::ScriptFace(Script script, FaceId cjk) const {
    switch (script) {
        case Script::Han:
            return cjk;
        case Script::Kana:
            return cjkJapanese_;
        case Script::Hangul:
            return cjkKorean_;
        case Script::Symbol:
            return dejaVu_;
        case Script::Common:
        case Script::Latin:
            return latin_;
        default:
            break;
    }
    const auto it = byScript_.find(script);
    return it == byScript_.end() ? latin_ : it->second;
}

// Coverage is asked once, of the regular file at one size, and cached by face and code point
// whatever size is drawn later. A font that cannot be opened counts as lacking the glyph.
bool FontLibrary::HasGlyph(FaceId face, char32_t cp) {
    const auto key = std::make_pair(face, cp);
    if (const auto it = glyphs_.find(key); it != glyphs_.end())
        return it->second;
    TTF_Font* font = Get(face, 16, engine::Text::FontStyle::Normal, false);
    const bool has = font != nullptr && TTF_GlyphIsProvided32(font, cp) != 0;
    glyphs_.emplace(key, has);
    return has;
}

// Works in passes: choose the CJK face, give each character a face forwards and then backwards,
// find the bidi levels, and merge equal neighbours. The runs are half-open ranges in logical order
// and cover the whole text, line breaks included.
std::vector<FontLibrary::Run> FontLibrary::Itemize(const std::u32string& text,
                                                   std::string_view fontName) {
    // Han text alone is drawn as Chinese. Kana anywhere makes it Japanese and ends the search;
    // Hangul makes it Korean but the search goes on, since later kana still wins.
    FaceId cjk = cjkChinese_;
    for (char32_t cp : text) {
        const Script s = ScriptOf(cp);
        if (s == Script::Kana) {
            cjk = cjkJapanese_;
            break;
        }
        if (s == Script::Hangul)
            cjk = cjkKorean_;
    }
    const FaceId family = LatinFace(fontName);

    // Tries the script's own face, then the fallbacks in order. If none has the glyph the
    // preferred face is returned anyway, so the result is always a valid id.
    auto pick = [&](Script script, char32_t cp) {
        const FaceId preferred = script == Script::Latin ? family : ScriptFace(script, cjk);
        for (FaceId f : {preferred, family, latin_, dejaVu_, symbols_, cjk}) {
            if (HasGlyph(f, cp))
                return f;
        }
        return preferred;
    };

    // Faces by character: letters take their script's face, marks the face of the letter they
    // sit on, neutral characters (spaces, digits, punctuation) the face of the letter before
    // them (after them at the start) when it has their glyph.
    std::vector<FaceId> faces(text.size(), -1);
    FaceId last = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t cp = text[i];
        const Script script = ScriptOf(cp);
        // Line breaks keep face -1 through both passes, so they form runs of their own: "a\nb"
        // gives three runs. Users of the runs must expect that id.
        if (cp == U'\n')
            continue;
        // Characters before the first letter match none of these branches and keep -1 for the
        // backward pass. A neutral whose glyph the current face lacks gets a face of its own,
        // without changing `last` for those after it.
        if (script != Script::Common && !IsCombiningMark(cp))
            last = faces[i] = pick(script, cp);
        else if (last >= 0 && (IsCombiningMark(cp) || cp == U' ' || HasGlyph(last, cp)))
            faces[i] = last;
        else if (last >= 0)
            faces[i] = pick(script, cp);
    }
    FaceId next = -1;
    // Fills what the forward pass left open: in "(a" the bracket takes the face of the "a". The
    // decrement inside the test lets an unsigned index reach 0 and stop.
    for (std::size_t i = text.size(); i-- > 0;) {
        const char32_t cp = text[i];
        if (cp == U'\n' || (faces[i] >= 0 && ScriptOf(cp) != Script::Common)) {
            // Forgetting the face at a line break keeps a leading neutral from borrowing a letter
            // of the line below.
            next = cp == U'\n' ? -1 : faces[i];
        } else if (faces[i] < 0) {
            if (next >= 0 && (IsCombiningMark(cp) || cp == U' ' || HasGlyph(next, cp)))
                faces[i] = next;
            else
                faces[i] = HasGlyph(family, cp) || cp == U'\n' ? family : pick(ScriptOf(cp), cp);
        }
    }

    // Directions by paragraph.
    std::vector<std::uint8_t> levels(text.size(), 0);
    // Each line is resolved as its own paragraph, so Hebrew in one does not turn the next. For
    // "ab\ncd" the pieces are [0, 2) and [3, 5), and an empty line is an empty piece.
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find(U'\n', begin);
        if (end == std::u32string::npos)
            end = text.size();
        const BidiParagraph bidi(text.substr(begin, end - begin));
        std::copy(bidi.Levels().begin(), bidi.Levels().end(),
                  levels.begin() + static_cast<std::ptrdiff_t>(begin));
        // The break itself takes the level of the paragraph it ends.
        if (end < text.size())
            levels[end] = bidi.RightToLeft() ? 1 : 0;
        begin = end + 1;
    }

    std::vector<Run> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Levels are compared, not just directions: 0 and 2 both run left to right, but reordering
        // a line needs to tell them apart.
        if (!runs.empty() && runs.back().face == faces[i] && runs.back().level == levels[i]) {
            runs.back().end = i + 1;
        } else {
            runs.push_back({i, i + 1, faces[i], (levels[i] & 1) != 0, levels[i]});
        }
    }
    return runs;
}

// Returns a font the library owns, or null if the file cannot be opened. Callers must not close
// it; it lives until the library is destroyed.
TTF_Font* FontLibrary::Get(FaceId faceId, int pixelSize, engine::Text::FontStyle style,
                           bool rightToLeft) {
    // Clamped before the key is built, so sizes 0 and 1 share one font instead of opening two.
    pixelSize = std::clamp(pixelSize, 1, 1000);
    // Direction belongs to the key because it is set on the font object itself; sharing one font
    // would let one run's direction change another's.
    const auto key = std::make_tuple(faceId, pixelSize, static_cast<int>(style), rightToLeft);
    if (const auto it = open_.find(key); it != open_.end())
        return it->second;
    const FaceInfo& face = Face(faceId);
    const bool bold =
        style == engine::Text::FontStyle::Bold || style == engine::Text::FontStyle::BoldAndItalic;
    const bool italic =
        style == engine::Text::FontStyle::Italic || style == engine::Text::FontStyle::BoldAndItalic;
    // Picks the closest real file and lets SDL_ttf imitate the rest. A CJK face asked for
    // BoldAndItalic has no such file, so its bold file is used and slanted.
    const std::filesystem::path* file = &face.regular;
    int synthetic = TTF_STYLE_NORMAL;
    if (bold && italic && !face.boldItalic.empty())
        file = &face.boldItalic;
    else if (italic && !bold && !face.italic.empty())
        file = &face.italic;
    else if (bold)
        file = &face.bold;
    if (italic && file != &face.italic && file != &face.boldItalic)
        synthetic |= TTF_STYLE_ITALIC;
    if (bold && file == &face.regular)
        synthetic |= TTF_STYLE_BOLD;

    TTF_Font* font = TTF_OpenFontIndex(file->c_str(), pixelSize, face.collectionIndex);
    if (font == nullptr) {
        // Other sizes and styles would fail on the same file again, so the warning is given once
        // per file.
        if (!failedFiles_[*file]) {
            failedFiles_[*file] = true;
            engine::LogWarning("FontLibrary")
                << "cannot open font " << file->string() << ": " << TTF_GetError();
        }
    } else {
        TTF_SetFontStyle(font, synthetic);
        // Light hinting matches the flags GlyphFace loads with, so both see the same glyph shapes.
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        if (!face.scriptTag.empty())
            TTF_SetFontScriptName(font, face.scriptTag.c_str());
        TTF_SetFontDirection(font, rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        // Stores a pointer to the path inside faces_, so that table must not change once fonts are
        // open. Glyphs reads this record to open an identical face.
        sources_[font] = {file,
                          face.collectionIndex,
                          pixelSize,
                          faceId,
                          rightToLeft,
                          (synthetic & TTF_STYLE_BOLD) != 0,
                          (synthetic & TTF_STYLE_ITALIC) != 0};
    }
    // Failures are stored as null too, so a broken file is not opened again for the same key.
    open_.emplace(key, font);
    return font;
}

}  // namespace desktop

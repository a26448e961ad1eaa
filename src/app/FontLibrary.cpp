#include "app/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

namespace engine {

namespace {

struct Range {
    char32_t first;
    char32_t last;
    Script script;
};

// Sorted, non-overlapping; anything not listed is Common.
constexpr Range kScriptRanges[] = {
    {U'A', U'Z', Script::Latin},
    {U'a', U'z', Script::Latin},
    {0x00AA, 0x00AA, Script::Latin},
    {0x00BA, 0x00BA, Script::Latin},
    {0x00C0, 0x00D6, Script::Latin},
    {0x00D8, 0x00F6, Script::Latin},
    {0x00F8, 0x02AF, Script::Latin},
    {0x0370, 0x03FF, Script::Latin},  // Greek
    {0x0400, 0x052F, Script::Latin},  // Cyrillic
    {0x0530, 0x058F, Script::Armenian},
    {0x0590, 0x05FF, Script::Hebrew},
    {0x0600, 0x06FF, Script::Arabic},
    {0x0750, 0x077F, Script::Arabic},
    {0x08A0, 0x08FF, Script::Arabic},
    {0x0900, 0x097F, Script::Devanagari},
    {0x0980, 0x09FF, Script::Bengali},
    {0x0A00, 0x0A7F, Script::Gurmukhi},
    {0x0A80, 0x0AFF, Script::Gujarati},
    {0x0B80, 0x0BFF, Script::Tamil},
    {0x0C00, 0x0C7F, Script::Telugu},
    {0x0C80, 0x0CFF, Script::Kannada},
    {0x0D00, 0x0D7F, Script::Malayalam},
    {0x0D80, 0x0DFF, Script::Sinhala},
    {0x0E00, 0x0E7F, Script::Thai},
    {0x0E80, 0x0EFF, Script::Lao},
    {0x1000, 0x109F, Script::Myanmar},
    {0x10A0, 0x10FF, Script::Georgian},
    {0x1100, 0x11FF, Script::Hangul},
    {0x1200, 0x139F, Script::Ethiopic},
    {0x1780, 0x17FF, Script::Khmer},
    {0x19E0, 0x19FF, Script::Khmer},
    {0x1C90, 0x1CBF, Script::Georgian},
    {0x1E00, 0x1FFF, Script::Latin},   // Latin extended additional, Greek extended
    {0x2100, 0x2BFF, Script::Symbol},  // letterlike, arrows, maths, shapes, dingbats
    {0x2C60, 0x2C7F, Script::Latin},
    {0x2D00, 0x2D2F, Script::Georgian},
    {0x2D80, 0x2DDF, Script::Ethiopic},
    {0x2E80, 0x2FDF, Script::Han},
    {0x3000, 0x303F, Script::Han},  // CJK punctuation belongs with CJK glyphs
    {0x3040, 0x30FF, Script::Kana},
    {0x3100, 0x312F, Script::Han},
    {0x3130, 0x318F, Script::Hangul},
    {0x3190, 0x31EF, Script::Han},
    {0x31F0, 0x31FF, Script::Kana},
    {0x3200, 0x4DBF, Script::Han},
    {0x4E00, 0x9FFF, Script::Han},
    {0xA720, 0xA7FF, Script::Latin},
    {0xA960, 0xA97F, Script::Hangul},
    {0xA9E0, 0xA9FF, Script::Myanmar},
    {0xAA60, 0xAA7F, Script::Myanmar},
    {0xAB00, 0xAB2F, Script::Ethiopic},
    {0xAB30, 0xAB6F, Script::Latin},
    {0xAC00, 0xD7FF, Script::Hangul},
    {0xF900, 0xFAFF, Script::Han},
    {0xFB00, 0xFB06, Script::Latin},
    {0xFB1D, 0xFB4F, Script::Hebrew},
    {0xFB50, 0xFDFF, Script::Arabic},
    {0xFE30, 0xFE4F, Script::Han},
    {0xFE70, 0xFEFF, Script::Arabic},
    {0xFF00, 0xFF64, Script::Han},  // full-width forms come from the CJK face
    {0xFF65, 0xFF9F, Script::Kana},
    {0xFFA0, 0xFFDC, Script::Hangul},
    {0x1F000, 0x1FAFF, Script::Symbol},
    {0x20000, 0x3FFFF, Script::Han},
};

struct MarkRange {
    char32_t first;
    char32_t last;
};

constexpr MarkRange kMarkRanges[] = {
    {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5},   {0x05C7, 0x05C7},   {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC},   {0x06DF, 0x06E4},   {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x08D3, 0x08FF},
    {0x0DCA, 0x0DDF},   {0x0DF2, 0x0DF3},   {0x0D81, 0x0D83}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},
    {0x0E47, 0x0E4E},   {0x0EB1, 0x0EB1},   {0x0EB4, 0x0EBC}, {0x0EC8, 0x0ECD}, {0x102B, 0x103E},
    {0x1056, 0x1059},   {0x105E, 0x1060},   {0x1062, 0x1064}, {0x1067, 0x106D}, {0x1071, 0x1074},
    {0x1082, 0x108D},   {0x108F, 0x108F},   {0x109A, 0x109D}, {0x1160, 0x11FF}, {0x135D, 0x135F},
    {0x17B4, 0x17D3},   {0x17DD, 0x17DD},   {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200C, 0x200D},
    {0x20D0, 0x20FF},   {0x302A, 0x302F},   {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0x1F3FB, 0x1F3FF}, {0xE0100, 0xE01EF},
};

// The Indic blocks from Devanagari to Malayalam share one layout: signs at the same offsets.
bool IsIndicSign(char32_t cp) {
    if (cp < 0x0900 || cp > 0x0D7F)
        return false;
    const char32_t offset = cp & 0x7F;
    return offset <= 0x03 || (offset >= 0x3A && offset <= 0x4F && offset != 0x3D) ||
           (offset >= 0x51 && offset <= 0x57) || offset == 0x62 || offset == 0x63;
}

bool IsDigit(char32_t cp) {
    return (cp >= U'0' && cp <= U'9') || (cp >= 0x0660 && cp <= 0x0669) ||
           (cp >= 0x06F0 && cp <= 0x06F9);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

Script ScriptOf(char32_t cp) {
    const auto* end = std::end(kScriptRanges);
    const auto* it = std::upper_bound(std::begin(kScriptRanges), end, cp,
                                      [](char32_t v, const Range& r) { return v < r.first; });
    if (it == std::begin(kScriptRanges))
        return Script::Common;
    --it;
    return cp <= it->last ? it->script : Script::Common;
}

bool IsCombiningMark(char32_t cp) {
    if (IsIndicSign(cp))
        return true;
    for (const MarkRange& r : kMarkRanges) {
        if (cp >= r.first && cp <= r.last)
            return true;
    }
    return false;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        const bool overlong =
            (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        if (!ok || overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

FontLibrary::~FontLibrary() {
    for (auto& [key, font] : open_) {
        if (font != nullptr)
            TTF_CloseFont(font);
    }
    if (ttfStarted_)
        TTF_Quit();
}

void FontLibrary::BuildTable(const std::filesystem::path& root) {
    const std::filesystem::path noto = root / "truetype/noto";
    const std::filesystem::path dejavu = root / "truetype/dejavu";
    const std::filesystem::path cjk = root / "opentype/noto";
    auto add = [this](FaceInfo info) {
        faces_.push_back(std::move(info));
        return static_cast<FaceId>(faces_.size() - 1);
    };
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
    dejaVu_ = add({"DejaVu Sans", dejavu / "DejaVuSans.ttf", dejavu / "DejaVuSans-Bold.ttf",
                   dejavu / "DejaVuSans-Oblique.ttf", dejavu / "DejaVuSans-BoldOblique.ttf", 0, "",
                   false, "fonts-dejavu-core"});
    FaceInfo symbols = notoFace("Symbols2", "");
    symbols.bold = symbols.regular;  // the symbol face has one weight
    symbols_ = add(symbols);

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
    cjkJapanese_ = cjkFace("JP", 0);
    cjkKorean_ = cjkFace("KR", 1);
    cjkChinese_ = cjkFace("SC", 2);
}

std::unique_ptr<FontLibrary> FontLibrary::Open(std::string& error,
                                               const std::filesystem::path& fontRoot) {
    std::unique_ptr<FontLibrary> library(new FontLibrary());
    library->BuildTable(fontRoot);

    std::set<std::filesystem::path> missing;
    std::set<std::string> packages;
    for (const FaceInfo& face : library->faces_) {
        for (const auto* file : {&face.regular, &face.bold, &face.italic, &face.boldItalic}) {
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
    library->ttfStarted_ = true;
    return library;
}

Text::FontStyle FontLibrary::EffectiveStyle(std::string_view fontName, Text::FontStyle style) {
    const std::string name = Lower(fontName);
    bool bold = style == Text::FontStyle::Bold || style == Text::FontStyle::BoldAndItalic;
    bool italic = style == Text::FontStyle::Italic || style == Text::FontStyle::BoldAndItalic;
    bold = bold || name.find("bold") != std::string::npos;
    italic = italic || name.find("italic") != std::string::npos ||
             name.find("oblique") != std::string::npos;
    if (bold && italic)
        return Text::FontStyle::BoldAndItalic;
    if (bold)
        return Text::FontStyle::Bold;
    return italic ? Text::FontStyle::Italic : Text::FontStyle::Normal;
}

FontLibrary::FaceId FontLibrary::LatinFace(std::string_view fontName) const {
    const std::string name = Lower(fontName);
    if (name.find("mono") != std::string::npos)
        return mono_;
    if (name.find("serif") != std::string::npos && name.find("sans") == std::string::npos)
        return serif_;
    return latin_;
}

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

bool FontLibrary::HasGlyph(FaceId face, char32_t cp) {
    const auto key = std::make_pair(face, cp);
    if (const auto it = glyphs_.find(key); it != glyphs_.end())
        return it->second;
    TTF_Font* font = Get(face, 16, Text::FontStyle::Normal, false);
    const bool has = font != nullptr && TTF_GlyphIsProvided32(font, cp) != 0;
    glyphs_.emplace(key, has);
    return has;
}

std::vector<FontLibrary::Run> FontLibrary::Itemize(const std::u32string& text,
                                                   std::string_view fontName) {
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

    auto pick = [&](Script script, char32_t cp) {
        const FaceId preferred = script == Script::Latin ? family : ScriptFace(script, cjk);
        for (FaceId f : {preferred, family, latin_, dejaVu_, symbols_, cjk}) {
            if (HasGlyph(f, cp))
                return f;
        }
        return preferred;
    };

    std::vector<Run> runs;
    auto extendOrStart = [&runs](std::size_t i, FaceId face, bool rtl) {
        if (!runs.empty() && runs.back().face == face && runs.back().rightToLeft == rtl)
            runs.back().end = i + 1;
        else
            runs.push_back({i, i + 1, face, rtl});
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t cp = text[i];
        const Script script = ScriptOf(cp);
        if (script != Script::Common && !IsCombiningMark(cp)) {
            const FaceId face = pick(script, cp);
            extendOrStart(i, face, Face(face).rightToLeft);
            continue;
        }
        if (runs.empty())
            continue;  // leading neutral characters join the first run
        const Run& current = runs.back();
        if (IsDigit(cp) && current.rightToLeft) {
            // Numbers inside right-to-left text keep their left-to-right order.
            const FaceId face = HasGlyph(current.face, cp) ? current.face : pick(script, cp);
            extendOrStart(i, face, false);
            continue;
        }
        if (cp == U' ' || cp == U'\t' || IsCombiningMark(cp) || HasGlyph(current.face, cp)) {
            runs.back().end = i + 1;
            continue;
        }
        const FaceId face = pick(script, cp);
        extendOrStart(i, face, Face(face).rightToLeft);
    }
    if (runs.empty()) {
        if (!text.empty())
            runs.push_back({0, text.size(), family, false});
        return runs;
    }
    runs.front().begin = 0;
    return runs;
}

TTF_Font* FontLibrary::Get(FaceId faceId, int pixelSize, Text::FontStyle style, bool rightToLeft) {
    pixelSize = std::clamp(pixelSize, 1, 1000);
    const auto key = std::make_tuple(faceId, pixelSize, static_cast<int>(style), rightToLeft);
    if (const auto it = open_.find(key); it != open_.end())
        return it->second;
    const FaceInfo& face = Face(faceId);
    const bool bold = style == Text::FontStyle::Bold || style == Text::FontStyle::BoldAndItalic;
    const bool italic = style == Text::FontStyle::Italic || style == Text::FontStyle::BoldAndItalic;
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
        if (!failedFiles_[*file]) {
            failedFiles_[*file] = true;
            std::fprintf(stderr, "spotdiff: cannot open font %s: %s\n", file->c_str(),
                         TTF_GetError());
        }
    } else {
        TTF_SetFontStyle(font, synthetic);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        if (!face.scriptTag.empty())
            TTF_SetFontScriptName(font, face.scriptTag.c_str());
        TTF_SetFontDirection(font, rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    }
    open_.emplace(key, font);
    return font;
}

}  // namespace engine

#include "app/FontLibrary.h"

#include "app/BidiParagraph.h"
#include "engine/Log.h"

#include <SDL_ttf.h>
#include <hb.h>
#include <utf8.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <set>

namespace desktop {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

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
    if (cp >= 0xFF65 && cp <= 0xFF9F)
        return Script::Kana;
    if (hb_unicode_general_category(unicode, cp) == HB_UNICODE_GENERAL_CATEGORY_OTHER_SYMBOL)
        return Script::Symbol;
    return Script::Common;
}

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
    out.reserve(s.size());
    auto it = s.begin();
    // utf8::next leaves the iterator where it was when the sequence is malformed.
    while (it != s.end()) {
        try {
            out.push_back(static_cast<char32_t>(utf8::next(it, s.end())));
        } catch (const utf8::exception&) {
            out.push_back(0xFFFD);  // one per bad byte: decoding resumes at the next byte
            ++it;
        }
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    utf8::append(static_cast<std::uint32_t>(cp), std::back_inserter(out));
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
    TTF_Font* font = Get(face, 16, engine::Text::FontStyle::Normal, false);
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

    // Faces by character: letters take their script's face, marks the face of the letter they
    // sit on, neutral characters (spaces, digits, punctuation) the face of the letter before
    // them (after them at the start) when it has their glyph.
    std::vector<FaceId> faces(text.size(), -1);
    FaceId last = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t cp = text[i];
        const Script script = ScriptOf(cp);
        if (cp == U'\n')
            continue;
        if (script != Script::Common && !IsCombiningMark(cp))
            last = faces[i] = pick(script, cp);
        else if (last >= 0 && (IsCombiningMark(cp) || cp == U' ' || HasGlyph(last, cp)))
            faces[i] = last;
        else if (last >= 0)
            faces[i] = pick(script, cp);
    }
    FaceId next = -1;
    for (std::size_t i = text.size(); i-- > 0;) {
        const char32_t cp = text[i];
        if (cp == U'\n' || (faces[i] >= 0 && ScriptOf(cp) != Script::Common)) {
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
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find(U'\n', begin);
        if (end == std::u32string::npos)
            end = text.size();
        const BidiParagraph bidi(text.substr(begin, end - begin));
        std::copy(bidi.Levels().begin(), bidi.Levels().end(),
                  levels.begin() + static_cast<std::ptrdiff_t>(begin));
        if (end < text.size())
            levels[end] = bidi.RightToLeft() ? 1 : 0;
        begin = end + 1;
    }

    std::vector<Run> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!runs.empty() && runs.back().face == faces[i] && runs.back().level == levels[i]) {
            runs.back().end = i + 1;
        } else {
            runs.push_back({i, i + 1, faces[i], (levels[i] & 1) != 0, levels[i]});
        }
    }
    return runs;
}

TTF_Font* FontLibrary::Get(FaceId faceId, int pixelSize, engine::Text::FontStyle style,
                           bool rightToLeft) {
    pixelSize = std::clamp(pixelSize, 1, 1000);
    const auto key = std::make_tuple(faceId, pixelSize, static_cast<int>(style), rightToLeft);
    if (const auto it = open_.find(key); it != open_.end())
        return it->second;
    const FaceInfo& face = Face(faceId);
    const bool bold =
        style == engine::Text::FontStyle::Bold || style == engine::Text::FontStyle::BoldAndItalic;
    const bool italic =
        style == engine::Text::FontStyle::Italic || style == engine::Text::FontStyle::BoldAndItalic;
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
            engine::LogWarning("FontLibrary")
                << "spotdiff: cannot open font " << file->string() << ": " << TTF_GetError();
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

}  // namespace desktop

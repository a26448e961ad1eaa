/*
 * Checks how text is decoded, split into runs of one face and matched to fonts. Most tests go
 * through the fixture's Runs, which turns each run into a line such as "Noto Sans: Abc", so that a
 * whole split compares as a list of strings. The others open every face, open the library on a
 * folder without fonts, and take UTF-8 apart and put it together again.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/FontLibrary.h"

namespace desktop {

using namespace engine;

namespace {

class FontLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here keeps the test body from running, so no test uses a null fonts_.
        fonts_ = FontLibrary::Open(error);
        ASSERT_TRUE(fonts_) << error;
    }

    // The face names of the runs, with the text of each.
    std::vector<std::string> Runs(const std::string& utf8, const std::string& fontName = "") {
        const std::u32string text = DecodeUtf8(utf8);
        std::vector<std::string> out;
        // Runs count code points of the decoded text, not bytes, and their end is exclusive:
        // "Level नमस्ते" starts with a run from 0 to 6, the space included.
        for (const FontLibrary::Run& run : fonts_->Itemize(text, fontName)) {
            std::string piece;
            for (std::size_t i = run.begin; i < run.end; ++i)
                AppendUtf8(piece, text[i]);
            out.push_back(fonts_->Face(run.face).name + (run.rightToLeft ? " rtl" : "") + ": " +
                          piece);
        }
        return out;
    }

    std::unique_ptr<FontLibrary> fonts_;
};

TEST_F(FontLibraryTest, EachScriptGetsItsFaceAndNeutralCharactersStayInTheirRun) {
    struct Case {
        const char* text;
        std::vector<std::string> runs;
    };
    // Runs are expected in the order of the text, not of the screen: the Arabic word and its space
    // come first as a right-to-left run, then "12" without the rtl mark.
    const std::vector<Case> cases = {
        {"Find 5 differences!", {"Noto Sans: Find 5 differences!"}},
        {"Привет, Ελλάδα", {"Noto Sans: Привет, Ελλάδα"}},
        {"Level नमस्ते", {"Noto Sans: Level ", "Noto Sans Devanagari: नमस्ते"}},
        {"(नमस्ते)", {"Noto Sans Devanagari: (नमस्ते)"}},
        {"সব পার্থক্য", {"Noto Sans Bengali: সব পার্থক্য"}},
        {"หาจุดต่าง", {"Noto Sans Thai: หาจุดต่าง"}},
        // Han takes the face of the language the rest of the text shows.
        {"找不同", {"Noto Sans CJK SC: 找不同"}},
        {"間違いを探せ", {"Noto Sans CJK JP: 間違いを探せ"}},
        {"틀린 그림", {"Noto Sans CJK KR: 틀린 그림"}},
        // Numbers inside right-to-left text keep their own order.
        {"مرحلة 12", {"Noto Sans Arabic rtl: مرحلة ", "Noto Sans Arabic: 12"}},
        {"שלום", {"Noto Sans Hebrew rtl: שלום"}},
        {"", {}},
        {"   ", {"Noto Sans:    "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Runs(c.text), c.runs);
    }
}

TEST_F(FontLibraryTest, CharactersTheFaceLacksFallBack) {
    // The Latin face has no stars or hearts; a fallback face draws them.
    const std::vector<std::string> runs = Runs("Rate ★★★ ♥");
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs.front(), "Noto Sans: Rate ");
    // A prefix match, so it stays open whether the heart joins the stars' run or gets another.
    EXPECT_EQ(runs[1].rfind("DejaVu Sans: ★★★", 0), 0u) << runs[1];
}

TEST_F(FontLibraryTest, FontNamesPickTheFamilyOfLatinRuns) {
    EXPECT_EQ(Runs("Abc", "Serif")[0], "Noto Serif: Abc");
    EXPECT_EQ(Runs("Abc", "DejaVu Sans Mono")[0], "DejaVu Sans Mono: Abc");
    EXPECT_EQ(Runs("Abc", "Arial")[0], "Noto Sans: Abc");
    // Other scripts keep their sans face whatever the family.
    EXPECT_EQ(Runs("नमस्ते", "Serif")[0], "Noto Sans Devanagari: नमस्ते");
    // The name gives the bold and the argument the italic; the two add up.
    EXPECT_EQ(FontLibrary::EffectiveStyle("Arial Bold", Text::FontStyle::Italic),
              Text::FontStyle::BoldAndItalic);
    EXPECT_EQ(FontLibrary::EffectiveStyle("", Text::FontStyle::Normal), Text::FontStyle::Normal);
}

TEST_F(FontLibraryTest, EveryFaceOpensAtAnySize) {
    for (std::size_t i = 0; i < fonts_->FaceCount(); ++i) {
        SCOPED_TRACE(fonts_->Face(static_cast<FontLibrary::FaceId>(i)).name);
        // Face ids are the indices below FaceCount(), and each face is tried at size 17, plain and
        // with both styles.
        for (const auto style : {Text::FontStyle::Normal, Text::FontStyle::BoldAndItalic})
            EXPECT_NE(fonts_->Get(static_cast<FontLibrary::FaceId>(i), 17, style, false), nullptr);
    }
}

TEST(FontLibraryStartTest, MissingFontsAreAStartErrorNamingThePackages) {
    // The folder exists but holds no fonts, so the error must come from the missing files and name
    // one of them along with the packages to install.
    const std::filesystem::path empty =
        std::filesystem::path(::testing::TempDir()) / "spotdiff_no_fonts";
    std::filesystem::create_directories(empty);
    std::string error;
    EXPECT_EQ(FontLibrary::Open(error, empty), nullptr);
    EXPECT_NE(error.find("NotoSans-Regular.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-noto-core"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-noto-cjk"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
}

TEST(Utf8Test, MalformedBytesBecomeReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u32string text;
    };
    // Worked example: E2 98 85 carries the bits 2, 18 and 05 (hex), which join to U+2605. The
    // "\xFF" literal is split from "a" because a hex escape would otherwise take the letter as
    // another digit.
    const std::vector<Case> cases = {
        {"abc", U"abc"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xE2\x98\x85", U"\u2605"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xFF"
         "a",
         U"\uFFFDa"},
        {"\xC3", U"\uFFFD"},                      // cut short
        {"\xE2\x98", U"\uFFFD\uFFFD"},            // cut short, each byte reported
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(DecodeUtf8(c.bytes), c.text);
    }
    // The four characters need one, two, three and four bytes, so each length of encoding is
    // covered.
    std::string round;
    for (char32_t cp : std::u32string(U"aé★😀"))
        AppendUtf8(round, cp);
    EXPECT_EQ(round, "aé★😀");
}

}  // namespace
}  // namespace desktop

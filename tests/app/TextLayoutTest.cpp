#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/FontLibrary.h"
#include "app/Screenshot.h"
#include "app/TextLayout.h"

namespace desktop {

using namespace engine;

namespace {

class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        fonts_ = FontLibrary::Open(error);
        ASSERT_TRUE(fonts_) << error;
    }

    TextLayout Lay(const std::string& text, int size, int wrap = 0, float spacing = 1.0f) {
        TextLayout::Params params;
        params.pixelSize = size;
        params.wrapWidth = wrap;
        params.lineSpacing = spacing;
        return TextLayout::Build(*fonts_, text, params);
    }

    // Each line's text, its pieces joined in visual order.
    static std::vector<std::string> LineTexts(const TextLayout& layout) {
        std::vector<std::string> lines;
        for (const TextLayout::Line& line : layout.Lines()) {
            std::string text;
            for (const TextLayout::Piece& piece : line.pieces)
                text += piece.utf8;
            lines.push_back(text);
        }
        return lines;
    }

    std::unique_ptr<FontLibrary> fonts_;
};

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
    const std::string text = "Find all the differences between the two pictures";
    const TextLayout unwrapped = Lay(text, 24);
    ASSERT_EQ(unwrapped.Lines().size(), 1u);
    const int wrap = unwrapped.Width() / 3;
    const TextLayout layout = Lay(text, 24, wrap);
    const std::vector<std::string> lines = LineTexts(layout);
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(layout.Lines()[i].width, wrap) << lines[i];
        EXPECT_NE(lines[i].front(), ' ') << lines[i];
        EXPECT_NE(lines[i].back(), ' ') << lines[i];
        joined += (i > 0 ? " " : "") + lines[i];
    }
    EXPECT_EQ(joined, text);
    EXPECT_FALSE(layout.SplitWords());
    // Lines stack downwards, each as tall as its face's line skip.
    for (std::size_t i = 1; i < layout.Lines().size(); ++i)
        EXPECT_GT(layout.Lines()[i].top, layout.Lines()[i - 1].top);
    EXPECT_GE(layout.Height(), static_cast<int>(lines.size()) * 24);
}

TEST_F(TextLayoutTest, CjkWrapsBetweenCharactersButNotBeforeClosingPunctuation) {
    const std::string text = "間違いを全部さがそう。見つけたら、タップしてね。";
    const TextLayout one = Lay(text, 24);
    for (int wrap : {one.Width() / 2, one.Width() / 3, one.Width() / 5}) {
        SCOPED_TRACE(wrap);
        const TextLayout layout = Lay(text, 24, wrap);
        const std::vector<std::string> lines = LineTexts(layout);
        ASSERT_GE(lines.size(), 2u);
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(layout.Lines()[i].width, wrap);
            EXPECT_NE(lines[i].rfind("。", 0), 0u) << "line starts with a full stop: " << lines[i];
            EXPECT_NE(lines[i].rfind("、", 0), 0u) << "line starts with a comma: " << lines[i];
            joined += lines[i];
        }
        EXPECT_EQ(joined, text);
        EXPECT_FALSE(layout.SplitWords());
    }
}

TEST_F(TextLayoutTest, AWordWiderThanTheLineSplitsBetweenClusters) {
    // Devanagari syllables carry vowel signs and viramas that must stay with their letters.
    const std::string word = "प्रतिस्पर्धात्मकता";
    const TextLayout whole = Lay(word, 30);
    const TextLayout layout = Lay(word, 30, whole.Width() / 3);
    EXPECT_TRUE(layout.SplitWords());
    const std::vector<std::string> lines = LineTexts(layout);
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
        const std::u32string cps = DecodeUtf8(line);
        ASSERT_FALSE(cps.empty());
        EXPECT_FALSE(IsCombiningMark(cps.front())) << line;
        joined += line;
    }
    EXPECT_EQ(joined, word);
    // Even a line narrower than one character takes a whole character per line.
    const TextLayout narrow = Lay("abc", 30, 1);
    EXPECT_EQ(LineTexts(narrow), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TextLayoutTest, NewlinesAndLineSpacing) {
    const TextLayout single = Lay("one\ntwo\r\nthree\n", 20);
    EXPECT_EQ(LineTexts(single), (std::vector<std::string>{"one", "two", "three", ""}));
    const TextLayout doubled = Lay("one\ntwo", 20, 0, 2.0f);
    const TextLayout normal = Lay("one\ntwo", 20, 0, 1.0f);
    ASSERT_EQ(doubled.Lines().size(), 2u);
    EXPECT_NEAR(doubled.Lines()[1].top, 2 * normal.Lines()[1].top, 1);
    EXPECT_TRUE(Lay("", 20).Lines().empty());
    EXPECT_EQ(Lay("", 20).Height(), 0);
}

TEST_F(TextLayoutTest, RightToLeftParagraphsLayTheirPiecesFromTheRight) {
    const TextLayout layout = Lay("المرحلة 12", 24);
    ASSERT_EQ(layout.Lines().size(), 1u);
    const auto& pieces = layout.Lines()[0].pieces;
    ASSERT_EQ(pieces.size(), 2u);
    // The number comes first in visual order (leftmost), the Arabic after it.
    EXPECT_EQ(pieces[0].utf8, "12");
    EXPECT_GT(pieces[1].x, pieces[0].x);
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFits) {
    const std::string text = "Congratulations! You found every difference";
    TextLayout::Params params;
    params.wrapWidth = 300;
    const int size = TextLayout::BestFitSize(*fonts_, text, params, 10, 60, 300, 80);
    EXPECT_GT(size, 10);
    EXPECT_LT(size, 60);
    params.pixelSize = size;
    const TextLayout fits = TextLayout::Build(*fonts_, text, params);
    EXPECT_LE(fits.Height(), 80);
    params.pixelSize = size + 1;
    const TextLayout tooBig = TextLayout::Build(*fonts_, text, params);
    EXPECT_TRUE(tooBig.Height() > 80 || tooBig.SplitWords());
    // Short texts get the maximum; texts that never fit get the minimum.
    EXPECT_EQ(TextLayout::BestFitSize(*fonts_, "Hi", params, 10, 40, 300, 80), 40);
    EXPECT_EQ(TextLayout::BestFitSize(*fonts_, text, params, 10, 40, 20, 5), 10);
}

TEST_F(TextLayoutTest, RenderedTextIsWhiteCoverageAlignedByColumn) {
    TextLayout::Params params;
    params.pixelSize = 30;
    params.alignment = Alignment::MiddleRight;
    const TextLayout layout = TextLayout::Build(*fonts_, "Hi", params);
    SDL_Surface* surface = layout.Render(400);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 400);
    EXPECT_EQ(surface->h, layout.Height());
    int leftmost = surface->w;
    int covered = 0;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            EXPECT_EQ(row[x] & 0x00FFFFFFu, 0x00FFFFFFu);
            if ((row[x] >> 24) > 128) {
                ++covered;
                leftmost = std::min(leftmost, x);
            }
        }
    }
    SDL_FreeSurface(surface);
    EXPECT_GT(covered, 50);
    EXPECT_GT(leftmost, 400 - layout.Width() - 4);
}

TEST_F(TextLayoutTest, MalformedTextStillLaysOut) {
    const TextLayout layout = Lay(std::string("ok \xFF\xFE\x01 fine"), 20, 50);
    EXPECT_FALSE(layout.Lines().empty());
    EXPECT_GT(layout.Width(), 0);
}

TEST_F(TextLayoutTest, MeasurerReportsTheLayoutSize) {
    const Text::Measurer measure = TextLayout::MakeMeasurer(*fonts_);
    Text text;
    text.SetText("Find all the differences");
    text.SetFontSize(28);
    TextLayout::Params params;
    params.pixelSize = 28;
    const TextLayout layout = TextLayout::Build(*fonts_, text.GetText(), params);
    const Vector2 size = measure(text, 0.0f);
    EXPECT_EQ(size.x, static_cast<float>(layout.Width()));
    EXPECT_EQ(size.y, static_cast<float>(layout.Height()));
    const Vector2 wrapped = measure(text, size.x / 2.0f);
    EXPECT_LE(wrapped.x, size.x / 2.0f);
    EXPECT_GT(wrapped.y, size.y);
}

// The pieces of a one-line layout in visual order, left to right, checked to tile the line
// without gaps or overlaps.
std::vector<std::string> VisualPieces(const TextLayout& layout) {
    std::vector<std::string> out;
    if (layout.Lines().size() != 1) {
        ADD_FAILURE() << "expected one line, got " << layout.Lines().size();
        return out;
    }
    const TextLayout::Line& line = layout.Lines()[0];
    int x = 0;
    for (const TextLayout::Piece& piece : line.pieces) {
        EXPECT_EQ(piece.x, x) << piece.utf8;
        EXPECT_GT(piece.width, 0) << piece.utf8;
        x += piece.width;
        out.push_back(piece.utf8);
    }
    EXPECT_EQ(line.width, x);
    return out;
}

// Mixed-direction lines, as the bidirectional algorithm orders them: each piece is one face and
// one direction, listed left to right; a right-to-left piece holds its text in logical order
// (the shaper draws it from the right). Numbers keep their digits' order and their place in the
// sentence, spaces stay between the words they separate, and end punctuation goes to the end
// of the paragraph's direction.
TEST_F(TextLayoutTest, MixedDirectionLinesComeInVisualOrder) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        // Right to left: the first number read is the rightmost.
        {"المرحلة 12 من 50", {"50", " من ", "12", "المرحلة "}},
        // A left-to-right phrase inside Arabic keeps its own word order and its spaces.
        {"اضغط على Play Now للبدء", {"للبدء", " ", "Play Now", "اضغط على "}},
        // Left to right with Arabic inside: "!" ends the line on the right.
        {"Level 12: المرحلة الثانية!", {"Level 12: ", "المرحلة الثانية", "!"}},
        // Right to left: "!" ends the line on the left, the year reads left to right.
        {"שלום עולם 2024!", {"!", "2024", "שלום עולם "}},
        // Brackets pair up and take the direction of what they enclose: the bracketed number
        // goes to the left end, the parenthesised word stays whole on the right.
        {"(مرحبا) [1]", {"]", "1", "[", " ", ")", "مرحبا", "("}},
        // Two numbers keep their order: 1,250 is read first, so it stands right of 3.5. In
        // Arabic text the bidirectional algorithm treats the numbers as Arabic ones, which puts
        // "%" on their left.
        {"النقاط: 1,250 - 3.5%", {"%", "3.5", " - ", "1,250", "النقاط: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VisualPieces(Lay(c.text, 24)), c.pieces);
    }
}

// Coverage of `utf8` drawn by `font` as rows of alpha, for comparing glyph shapes.
std::vector<Uint8> Coverage(TTF_Font* font, const std::string& utf8) {
    std::vector<Uint8> alpha;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (glyphs == nullptr)
        return alpha;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(glyphs);
    if (argb == nullptr)
        return alpha;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            alpha.push_back(static_cast<Uint8>(row[x] >> 24));
    }
    SDL_FreeSurface(argb);
    return alpha;
}

TEST_F(TextLayoutTest, BracketsInRightToLeftTextAreMirroredAndDrawn) {
    const TextLayout layout = Lay("(مرحبا) [1]", 24);
    ASSERT_EQ(layout.Lines().size(), 1u);
    const auto& pieces = layout.Lines()[0].pieces;
    ASSERT_EQ(pieces.size(), 7u);
    // The leftmost piece is the closing "]" of the logical text, drawn right to left: it shows
    // the opening glyph "[", exactly as a left-to-right "[" of the same face looks; "(" at the
    // right end likewise shows ")". No piece draws a missing-glyph box.
    const TextLayout open = Lay("[", 24);
    const TextLayout close = Lay(")", 24);
    ASSERT_EQ(open.Lines()[0].pieces.size(), 1u);
    const std::vector<Uint8> openGlyph = Coverage(open.Lines()[0].pieces[0].font, "[");
    ASSERT_FALSE(openGlyph.empty());
    EXPECT_EQ(Coverage(pieces.front().font, pieces.front().utf8), openGlyph);
    EXPECT_NE(Coverage(open.Lines()[0].pieces[0].font, "]"), openGlyph);
    EXPECT_EQ(Coverage(pieces.back().font, pieces.back().utf8),
              Coverage(close.Lines()[0].pieces[0].font, ")"));
    for (const TextLayout::Piece& piece : pieces) {
        for (char32_t cp : DecodeUtf8(piece.utf8))
            EXPECT_NE(TTF_GlyphIsProvided32(piece.font, cp), 0) << piece.utf8;
    }
}

TEST_F(TextLayoutTest, ThaiWrapsBetweenWordsAndKeepsCompoundsWhole) {
    // "Find more differences than your rival to win the duel!"
    const std::string text = "หาจุดต่างให้ได้มากกว่าคู่แข่งเพื่อชนะการดวล!";
    const std::string rival = "คู่แข่ง";
    const TextLayout one = Lay(text, 24);
    ASSERT_EQ(one.Lines().size(), 1u);
    for (int parts = 2; parts <= 6; ++parts) {
        const int wrap = one.Width() / parts + 1;
        SCOPED_TRACE(wrap);
        const TextLayout layout = Lay(text, 24, wrap);
        const std::vector<std::string> lines = LineTexts(layout);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_FALSE(layout.SplitWords());
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(layout.Lines()[i].width, wrap) << lines[i];
            EXPECT_FALSE(IsCombiningMark(DecodeUtf8(lines[i]).front())) << lines[i];
            joined += lines[i];
        }
        EXPECT_EQ(joined, text);
        // The word for "rival" sits whole on one line.
        bool whole = false;
        for (const std::string& line : lines)
            whole = whole || line.find(rival) != std::string::npos;
        EXPECT_TRUE(whole) << "\"" << rival << "\" was split";
    }
}

// Rows of `surface` from `from` up to `to` (excluded) that hold any coverage.
int InkedRows(const SDL_Surface& surface, int from, int to) {
    int rows = 0;
    for (int y = std::max(0, from); y < std::min(to, surface.h); ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
        bool inked = false;
        for (int x = 0; x < surface.w && !inked; ++x)
            inked = (row[x] >> 24) > 0;
        rows += inked ? 1 : 0;
    }
    return rows;
}

// Total coverage of rows [from, to).
long CoverageSum(const SDL_Surface& surface, int from, int to) {
    long sum = 0;
    for (int y = std::max(0, from); y < std::min(to, surface.h); ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x)
            sum += static_cast<long>(row[x] >> 24);
    }
    return sum;
}

TEST_F(TextLayoutTest, MarksAboveTheAscentOfTheFirstLineAreDrawnWhole) {
    // Each text drawn as the first line and as the second: the second line has the first
    // one's spacing above it, so it is drawn whole, and the first line must show as much ink.
    // At these sizes the Devanagari candrabindu and the anusvara over a vowel sign rise a row
    // above the face's ascent; Latin capitals and a Hindi line without them stay under it.
    struct Case {
        std::string text;
        int size;
        bool risesAboveAscent;
    };
    const std::vector<Case> cases = {
        {"चाँद", 44, true},
        {"चाँद", 14, true},
        {"हिंदी में खेलें", 44, true},
        {"ठीक है! फिर से कोशिश करें", 32, false},
        {"Find all the differences", 32, false},
        {"ÅÉÎ", 44, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.size));
        const TextLayout alone = Lay(c.text, c.size);
        const TextLayout second = Lay(" \n" + c.text, c.size);  // an empty line above
        ASSERT_EQ(alone.Lines().size(), 1u);
        ASSERT_EQ(second.Lines().size(), 2u);
        const TextLayout::Line& line = alone.Lines()[0];
        ASSERT_FALSE(line.pieces.empty());
        const int ascentLine = line.top + line.ascent - TTF_FontAscent(line.pieces[0].font);
        SDL_Surface* first = alone.Render(alone.Width());
        SDL_Surface* below = second.Render(second.Width());
        ASSERT_NE(first, nullptr);
        ASSERT_NE(below, nullptr);
        // The ink that rises above the ascent line keeps its rows, and the block starts
        // with room for exactly them: its first row is inked.
        EXPECT_EQ(InkedRows(*first, 0, ascentLine) > 0, c.risesAboveAscent);
        EXPECT_EQ(ascentLine > 0, c.risesAboveAscent);
        if (c.risesAboveAscent) {
            EXPECT_EQ(InkedRows(*first, 0, 1), 1);
        }
        const TextLayout::Line& lower = second.Lines()[1];
        const int lowerTop = lower.top + lower.ascent - (line.top + line.ascent);
        EXPECT_EQ(CoverageSum(*first, 0, first->h),
                  CoverageSum(*below, lowerTop, lowerTop + first->h));
        SDL_FreeSurface(first);
        SDL_FreeSurface(below);
    }
}

// Draws every mixed-script line above, and the Thai sentence wrapped, into one picture for a
// person to look at: mixed_scripts.png in the test's temporary folder.
TEST_F(TextLayoutTest, MixedScriptsPicture) {
    const std::vector<std::pair<std::string, int>> texts = {
        {"المرحلة 12 من 50", 0},
        {"اضغط على Play Now للبدء", 0},
        {"Level 12: المرحلة الثانية!", 0},
        {"שלום עולם 2024!", 0},
        {"(مرحبا) [1]", 0},
        {"النقاط: 1,250 - 3.5%", 0},
        {"หาจุดต่างให้ได้มากกว่าคู่แข่งเพื่อชนะการดวล!", 260},
        {"हिंदी में खेलें: सभी अंतर खोजें", 0},
    };
    const int width = 600;
    Picture picture(width, 640, "mixed_scripts");
    for (Color32& p : picture.MutablePixels())
        p = Color32{40, 40, 60, 255};
    int top = 10;
    for (const auto& [text, wrap] : texts) {
        TextLayout::Params params;
        params.pixelSize = 28;
        params.wrapWidth = wrap;
        params.alignment = wrap > 0 ? Alignment::UpperLeft : Alignment::UpperCenter;
        const TextLayout layout = TextLayout::Build(*fonts_, text, params);
        SDL_Surface* surface = layout.Render(width - 20);
        ASSERT_NE(surface, nullptr) << text;
        for (int y = 0; y < surface->h && top + y < picture.Height(); ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w && 10 + x < width; ++x) {
                const auto a = static_cast<int>(row[x] >> 24);
                const auto mix = [a](int bg) {
                    return static_cast<std::uint8_t>(bg + (255 - bg) * a / 255);
                };
                picture.SetPixel(10 + x, top + y, Color32{mix(40), mix(40), mix(60), 255});
            }
        }
        top += surface->h + 14;
        SDL_FreeSurface(surface);
    }
    std::string error;
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "mixed_scripts.png";
    ASSERT_TRUE(Screenshot::WritePng(picture, file, error)) << error;
    std::printf("mixed scripts drawn to %s\n", file.c_str());
}

}  // namespace
}  // namespace desktop

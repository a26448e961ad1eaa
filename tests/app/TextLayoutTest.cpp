#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/FontLibrary.h"
#include "app/TextLayout.h"

namespace engine {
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

}  // namespace
}  // namespace engine

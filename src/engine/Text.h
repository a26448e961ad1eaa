#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/Alignment.h"
#include "engine/Graphic.h"

namespace engine {

// A text label drawn in the object's rect.
//
// Drawing and measuring belong to the renderer; headless, the preferred size comes from the
// measurer set with SetMeasurer (the desktop program installs one that knows its fonts), or
// else from a rough estimate (half the font size per character, lineSpacing times the font
// size per line).
//
// JSON: the graphic keys, "text", "textId" (the translation key the text was made from; plain
// data for re-translation), "font" (a font name), "fontSize" (>= 0), "fontStyle" ("normal",
// "bold", "italic", "boldAndItalic"), "alignment" ("upperLeft" ... "lowerRight"), "wrap"
// (bool: wrap at the rect width, else overflow), "bestFit" with "minSize"/"maxSize" (the
// renderer shrinks the size, never below minSize, until the text fits), "lineSpacing",
// "outline" and "shadow" (each {"color": ..., "distance": [x, y]} to draw one, or false).
class Text : public Graphic {
  public:
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
    // An outline or a drop shadow drawn behind the glyphs.
    struct Effect {
        bool enabled = false;
        Color color{0, 0, 0, 0.5f};
        Vector2 distance{1, -1};
        friend bool operator==(const Effect&, const Effect&) = default;
    };
    // Returns the size the text needs; `maxWidth` is the wrapping width (0: no wrapping).
    using Measurer = std::function<Vector2(const Text& text, float maxWidth)>;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    const std::string& TextId() const { return textId_; }
    void SetTextId(std::string id) { textId_ = std::move(id); }
    const std::string& Font() const { return font_; }
    void SetFont(std::string font) { font_ = std::move(font); }
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size < 0 ? 0 : size; }
    FontStyle GetFontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style) { fontStyle_ = style; }
    Alignment GetAlignment() const { return alignment_; }
    void SetAlignment(Alignment alignment) { alignment_ = alignment; }
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap) { wrap_ = wrap; }
    bool BestFit() const { return bestFit_; }
    void SetBestFit(bool on) { bestFit_ = on; }
    int BestFitMinSize() const { return minSize_; }
    void SetBestFitMinSize(int size) { minSize_ = size < 0 ? 0 : size; }
    int BestFitMaxSize() const { return maxSize_; }
    void SetBestFitMaxSize(int size) { maxSize_ = size < 0 ? 0 : size; }
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }
    const Effect& Outline() const { return outline_; }
    void SetOutline(Effect effect) { outline_ = effect; }
    const Effect& Shadow() const { return shadow_; }
    void SetShadow(Effect effect) { shadow_ = effect; }

    // The size the text asks for at its font size (wrapped at the rect width when wrap is on).
    Vector2 PreferredSize() const;
    // Wrapped at `maxWidth` (0: unwrapped).
    Vector2 PreferredSize(float maxWidth) const;
    // Installs the measurer for every text of this thread; an empty function restores the
    // estimate.
    static void SetMeasurer(Measurer measurer);

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;
    void CopyFrom(const Component& original, LoadContext& ctx) override;

    static const std::array<EnumName<FontStyle>, 4> kFontStyleNames;

  private:
    std::string text_;
    std::string textId_;
    std::string font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    Alignment alignment_ = Alignment::UpperLeft;
    bool wrap_ = true;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
    float lineSpacing_ = 1.0f;
    Effect outline_;
    Effect shadow_;
};

}  // namespace engine

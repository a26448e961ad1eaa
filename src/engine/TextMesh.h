#pragma once

#include <string>

#include "engine/Alignment.h"
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Text.h"

namespace engine {

// A text placed in the scene rather than in a UI rect: one block of lines drawn around the
// object's pivot, never wrapped by the engine (only its own '\n' break lines), and never a
// hit-test target.
//
// Geometry: the block is measured at the font size by the text measurement every label uses
// (Text::SetMeasurer, else its estimate), times characterSize (local units per font pixel).
// The anchor puts the pivot on that point of the block (upperLeft: the pivot is the block's
// top-left corner) and also aligns the lines inside it by its column. The object's rect
// size is not used; its position, rotation and scale are.
//
// JSON: "text", "font" (a font name), "fontSize" (>= 1), "fontStyle" ("normal", "bold",
// "italic", "boldAndItalic"), "characterSize" (> 0), "anchor" ("upperLeft" ...
// "lowerRight"), "lineSpacing" (> 0), "color" ([r, g, b, a] from 0 to 1, or "#RRGGBBAA").
class TextMesh : public Behaviour {
  public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    const std::string& Font() const { return font_; }
    void SetFont(std::string font) { font_ = std::move(font); }
    int FontSize() const { return fontSize_; }
    // Sizes below 1 become 1: a zero-sized label cannot be measured.
    void SetFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }
    Text::FontStyle GetFontStyle() const { return fontStyle_; }
    void SetFontStyle(Text::FontStyle style) { fontStyle_ = style; }
    float CharacterSize() const { return characterSize_; }
    // Values that are not above 0 are refused (kept as they were).
    void SetCharacterSize(float size);
    Alignment Anchor() const { return anchor_; }
    void SetAnchor(Alignment anchor) { anchor_ = anchor; }
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    // The block's size in local units (the measured size times characterSize). An empty
    // text is zero wide and one line high.
    Vector2 LocalSize() const;
    // The block in the object's local space, placed around the pivot by the anchor.
    Rect LocalBlock() const;
    // The screen-space box around the drawn block (its four corners through the object's
    // world matrix), the width of which is the label's rendered width. Rotation counts: a
    // label turned by 90 degrees is as wide as its block is high.
    Rect Bounds() const;
    float RenderedWidth() const { return Bounds().width; }

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

  private:
    std::string text_;
    std::string font_;
    int fontSize_ = 14;
    Text::FontStyle fontStyle_ = Text::FontStyle::Normal;
    float characterSize_ = 1.0f;
    Alignment anchor_ = Alignment::UpperLeft;
    float lineSpacing_ = 1.0f;
    Color color_{1, 1, 1, 1};
};

}  // namespace engine

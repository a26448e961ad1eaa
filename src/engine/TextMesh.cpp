/*
 * Sizes and places a scene label, and saves and loads its settings. LocalSize borrows a Text to
 * measure the string, LocalBlock places that size around the pivot, and Bounds carries the block's
 * corners into world space. Nothing is cached, so a changed property shows in the next call, and
 * each call to Bounds measures the text again.
 */
#include "engine/TextMesh.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/LoadContext.h"
#include "engine/PropertyReader.h"

namespace engine {

// The comparison is also false for NaN, so that is refused along with zero and negative sizes.
void TextMesh::SetCharacterSize(float size) {
    if (size > 0.0f)
        characterSize_ = size;
}

void TextMesh::SetLineSpacing(float spacing) {
    if (spacing > 0.0f)
        lineSpacing_ = spacing;
}

Vector2 TextMesh::LocalSize() const {
    // A detached label carries the values the measurer reads; it never joins a tree, so the
    // measurement is the same one UI labels get, unwrapped.
    Text probe;
    probe.SetText(text_);
    probe.SetFont(font_);
    probe.SetFontSize(fontSize_);
    probe.SetFontStyle(fontStyle_);
    probe.SetLineSpacing(lineSpacing_);
    probe.SetWrap(false);
    // The width is passed explicitly because the probe has no object and so no rect; 0 means no
    // wrapping.
    const Vector2 measured = probe.PreferredSize(0.0f);
    return {measured.x * characterSize_, measured.y * characterSize_};
}

// For a block of 40 by 10, the upper left anchor has fraction (0, 0) and gives x 0, y -10, so the
// top edge lies on the pivot. A fraction of (0.5, 0.5) gives x -20, y -5, which centres it.
Rect TextMesh::LocalBlock() const {
    const Vector2 size = LocalSize();
    const Vector2 fraction = AlignmentFraction(anchor_);
    // The fraction's y counts from the top: an upper anchor hangs the block below the pivot.
    return {-size.x * fraction.x, -size.y * (1.0f - fraction.y), size.x, size.y};
}

Rect TextMesh::Bounds() const {
    const Rect block = LocalBlock();
    const Matrix4x4 m = gameObject()->rect().LocalToWorldMatrix();
    const Vector2 corners[4] = {{block.x, block.y},
                                {block.x, block.Max().y},
                                {block.Max().x, block.Max().y},
                                {block.Max().x, block.y}};
    // The limits start reversed so that the first corner replaces both. lowest() is needed for the
    // upper one, since min() of a float is a tiny positive number and would hide negative
    // coordinates.
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    // All four corners are needed, as rotation can make any of them the outermost.
    for (const Vector2& c : corners) {
        const Vector3 world = m.MultiplyPoint3x4({c.x, c.y, 0.0f});
        lo = {std::min(lo.x, world.x), std::min(lo.y, world.y)};
        hi = {std::max(hi.x, world.x), std::max(hi.y, world.y)};
    }
    return Rect::MinMax(lo, hi);
}

void TextMesh::WriteProperties(nlohmann::json& out) const {
    out["text"] = text_;
    out["font"] = font_;
    out["fontSize"] = fontSize_;
    out["fontStyle"] = NameOfEnum<Text::FontStyle>(Text::kFontStyleNames, fontStyle_);
    out["characterSize"] = characterSize_;
    out["anchor"] = NameOfEnum<Alignment>(kAlignmentNames, anchor_);
    out["lineSpacing"] = lineSpacing_;
    out["color"] = PropertyReader::ColorToJson(color_);
}

void TextMesh::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "TextMesh");
    reader.String("text", text_);
    reader.String("font", font_);
    reader.Int("fontSize", fontSize_, 1, 1000);
    reader.Enum<Text::FontStyle>("fontStyle", fontStyle_, Text::kFontStyleNames);
    // Read into a local first, so that a value of 0 or below is reported without replacing the
    // current size.
    float size = characterSize_;
    if (reader.Float("characterSize", size)) {
        if (size > 0.0f)
            characterSize_ = size;
        else
            reader.Error("characterSize", "must be above 0");
    }
    reader.Enum<Alignment>("anchor", anchor_, kAlignmentNames);
    float spacing = lineSpacing_;
    if (reader.Float("lineSpacing", spacing)) {
        if (spacing > 0.0f)
            lineSpacing_ = spacing;
        else
            reader.Error("lineSpacing", "must be above 0");
    }
    reader.ColorValue("color", color_);
    reader.ReportUnknownKeys();
}

}  // namespace engine

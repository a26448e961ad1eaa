/*
 * Measures a label, copies its settings and moves them to and from JSON. PreferredSize asks this
 * thread's measurer when one is set and otherwise falls back to Estimate, which works from
 * character counts alone. WriteProperties, ReadProperties and CopyFrom each list the fields by
 * hand, so a new property has to be added to all three. The two effects go through helpers,
 * because a switched-off effect is stored as a plain false.
 */
#include "engine/Text.h"

#include <typeinfo>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/LoadContext.h"
#include "engine/RectTransform.h"
#include "engine/Utf8.h"

namespace engine {

namespace {

// A thread starts with an empty function here, so its texts use the estimate until SetMeasurer is
// called on that same thread.
thread_local Text::Measurer measurer;

// Counts each line's characters at half the font size and folds lines that are too wide. At font
// size 20 and spacing 1, "hello" is 50 wide and 20 high; with a maxWidth of 20 it becomes ceil(50
// / 20) = 3 lines, giving 20 by 60.
Vector2 Estimate(const Text& text, float maxWidth) {
    const float charWidth = static_cast<float>(text.FontSize()) * 0.5f;
    const float lineHeight = static_cast<float>(text.FontSize()) * text.LineSpacing();
    float widest = 0.0f;
    int lines = 0;
    std::string_view rest = text.GetText();
    for (;;) {
        const std::size_t nl = rest.find('\n');
        // Without a further newline nl is npos, and substr then takes all that is left. A trailing
        // newline leaves an empty rest that still counts as a line, so "a\n" is two lines high.
        const std::string_view line = rest.substr(0, nl);
        float width = static_cast<float>(Utf8::Count(line)) * charWidth;
        ++lines;
        if (maxWidth > 0.0f && width > maxWidth) {
            const float wrapped = std::ceil(width / maxWidth);
            lines += static_cast<int>(wrapped) - 1;
            width = maxWidth;
        }
        widest = std::max(widest, width);
        if (nl == std::string_view::npos)
            break;
        rest = rest.substr(nl + 1);
    }
    if (text.GetText().empty())
        return {0.0f, lineHeight};
    return {widest, lineHeight * static_cast<float>(lines)};
}

nlohmann::json EffectToJson(const Text::Effect& e) {
    if (!e.enabled)
        return false;
    return {{"color", PropertyReader::ColorToJson(e.color)},
            {"distance", PropertyReader::Vector2ToJson(e.distance)}};
}

// A missing key changes nothing, and false clears only the enabled flag. An object switches the
// effect on, while a bare true is reported as an error.
void ReadEffect(PropertyReader& reader, std::string_view key, Text::Effect& out) {
    const nlohmann::json* v = reader.Raw(key);
    if (v == nullptr)
        return;
    if (v->is_boolean() && !v->get<bool>()) {
        out.enabled = false;
        return;
    }
    if (!v->is_object()) {
        reader.Error(key,
                     "expected {\"color\": ..., \"distance\": [x, y]} or false, got " + v->dump());
        return;
    }
    const std::string name = "Text." + std::string(key);
    PropertyReader sub(*v, reader.Context(), name);
    // Starting from the current values lets an object with only "color" keep the distance already
    // set.
    Text::Effect effect = out;
    effect.enabled = true;
    sub.ColorValue("color", effect.color);
    sub.Vector2Value("distance", effect.distance);
    sub.ReportUnknownKeys();
    out = effect;
}

}  // namespace

// Reading and writing share this table, and TextMesh uses it too, so renaming an entry stops
// layouts saved with the old name from matching.
const std::array<EnumName<Text::FontStyle>, 4> Text::kFontStyleNames{{
    {"normal", FontStyle::Normal},
    {"bold", FontStyle::Bold},
    {"italic", FontStyle::Italic},
    {"boldAndItalic", FontStyle::BoldAndItalic},
}};

void Text::SetMeasurer(Measurer m) {
    measurer = std::move(m);
}

// A text that is on no object has no rect to take a width from, so it is measured unwrapped.
Vector2 Text::PreferredSize() const {
    return PreferredSize(wrap_ && gameObject() != nullptr ? rect().Width() : 0.0f);
}

Vector2 Text::PreferredSize(float maxWidth) const {
    if (measurer)
        return measurer(*this, maxWidth);
    return Estimate(*this, maxWidth);
}

void Text::CopyFrom(const Component& original, LoadContext& ctx) {
    // A derived type without its own copy has keys this copy does not know.
    if (typeid(*this) != typeid(Text)) {
        Component::CopyFrom(original, ctx);
        return;
    }
    // The cast needs the original to be a Text as well; TreeCloner compares the two types before
    // it calls this.
    const auto& o = static_cast<const Text&>(original);
    CopyGraphic(o);
    text_ = o.text_;
    textId_ = o.textId_;
    font_ = o.font_;
    fontSize_ = o.fontSize_;
    fontStyle_ = o.fontStyle_;
    alignment_ = o.alignment_;
    wrap_ = o.wrap_;
    bestFit_ = o.bestFit_;
    minSize_ = o.minSize_;
    maxSize_ = o.maxSize_;
    lineSpacing_ = o.lineSpacing_;
    // The written form of a switched-off effect is only "off": its colour and distance stay
    // this text's own.
    auto copyEffect = [](const Effect& from, Effect& to) {
        if (from.enabled)
            to = from;
        else
            to.enabled = false;
    };
    copyEffect(o.outline_, outline_);
    copyEffect(o.shadow_, shadow_);
}

void Text::WriteProperties(nlohmann::json& out) const {
    WriteGraphic(out);
    out["text"] = text_;
    out["textId"] = textId_;
    out["font"] = font_;
    out["fontSize"] = fontSize_;
    out["fontStyle"] = NameOfEnum<FontStyle>(kFontStyleNames, fontStyle_);
    out["alignment"] = NameOfEnum<Alignment>(kAlignmentNames, alignment_);
    out["wrap"] = wrap_;
    out["bestFit"] = bestFit_;
    out["minSize"] = minSize_;
    out["maxSize"] = maxSize_;
    out["lineSpacing"] = lineSpacing_;
    out["outline"] = EffectToJson(outline_);
    out["shadow"] = EffectToJson(shadow_);
}

void Text::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "Text");
    ReadGraphic(reader);
    reader.String("text", text_);
    reader.String("textId", textId_);
    reader.String("font", font_);
    reader.Int("fontSize", fontSize_, 0, 1000);
    reader.Enum<FontStyle>("fontStyle", fontStyle_, kFontStyleNames);
    reader.Enum<Alignment>("alignment", alignment_, kAlignmentNames);
    reader.Bool("wrap", wrap_);
    reader.Bool("bestFit", bestFit_);
    reader.Int("minSize", minSize_, 0, 1000);
    reader.Int("maxSize", maxSize_, 0, 1000);
    reader.Float("lineSpacing", lineSpacing_);
    ReadEffect(reader, "outline", outline_);
    ReadEffect(reader, "shadow", shadow_);
    // Checked after both sizes are read, and only when bestFit is on. Equal sizes pass.
    if (bestFit_ && minSize_ > maxSize_)
        reader.Error("minSize", "is larger than maxSize");
    reader.ReportUnknownKeys();
}

}  // namespace engine

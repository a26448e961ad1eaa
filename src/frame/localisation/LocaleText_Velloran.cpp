/*
 * Puts a localised text into a TextMesh: the text is found by id or handed in, has its keys
 * replaced, sets the font size and is then broken into lines by measuring it on the label. The
 * public setters lead into ShowById or ShowGiven, and from there to WrapText. TxtID, TextWrapWidth
 * and textFontSize last between calls, and Refresh replays the first two. Text and size must be on
 * the label before wrapping, because widths are read from it.
 */
#include "frame/localisation/LocaleText_Velloran.h"

#include <cmath>
#include <iostream>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PropertyReader.h"
#include "engine/RectTransform.h"
#include "engine/TextMesh.h"
#include "frame/localisation/LocaleManager_Velloran.h"

namespace spotdiff {

namespace {

// Every occurrence of the key, left to right, never rescanning the inserted value. An empty
// key replaces nothing.
void ReplaceAll(std::string& text, std::string_view key, std::string_view value) {
    if (key.empty())
        return;
    std::size_t at = text.find(key);
    while (at != std::string::npos) {
        text.replace(at, key.size(), value);
        // Going on past the inserted value keeps a value that holds its own key from looping
        // forever: "a" replaced by "aa" in "a b" resumes at index 2.
        at = text.find(key, at + value.size());
    }
}

std::string Formatted(std::string_view text,
                      const std::vector<TextFormation_Velloran>& formations) {
    std::string out(text);
    // The pairs work on one string in turn, so a later key also matches an earlier value: "{0}"
    // with {0} to {1}, then {1} to x, ends as "x".
    for (const TextFormation_Velloran& formation : formations)
        ReplaceAll(out, formation.Key, formation.Value);
    return out;
}

// Nearest whole number, halves to the even neighbour.
int RoundHalfEven(float value) {
    const float floor = std::floor(value);
    const float fraction = value - floor;
    float rounded = fraction > 0.5f ? floor + 1.0f : floor;
    // 2.5 has the even floor 2 and gives 2; 3.5 has floor 3 and gives 4. Exactly half needs its
    // own case because the comparison above sends it down.
    if (fraction == 0.5f)
        rounded = std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
    return static_cast<int>(rounded);
}

}  // namespace

engine::TextMesh* LocaleText_Velloran::Label() const {
    return gameObject()->GetComponent<engine::TextMesh>();
}

engine::TextMesh* LocaleText_Velloran::RequireLabel() {
    engine::TextMesh* label = Label();
    if (label == nullptr && !reportedMissingLabel_) {
        reportedMissingLabel_ = true;
        engine::LogWarning("LocaleText_Velloran")
            << "LocaleText_Velloran on \"" << gameObject()->Name()
            << "\" has no TextMesh to show its texts";
    }
    return label;
}

void LocaleText_Velloran::WriteProperties(nlohmann::json& out) const {
    out["TxtID"] = TxtID;
    out["TextWrapWidth"] = TextWrapWidth;
    out["textFontSize"] = textFontSize;
}

void LocaleText_Velloran::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "LocaleText_Velloran");
    constexpr float kMax = std::numeric_limits<float>::max();
    reader.String("TxtID", TxtID);
    reader.Float("TextWrapWidth", TextWrapWidth, 0.0f, kMax);
    reader.Float("textFontSize", textFontSize, 0.0f, kMax);
    reader.ReportUnknownKeys();
}

LocaleText_Velloran::LocaleText_Velloran() {
    ListenWhileEnabled(LocaleManager_Velloran::OnLocaleChangedEvent,
                       [this](LocaleManager_Velloran::Locales) { Refresh(); });
}

void LocaleText_Velloran::Awake() {
    engine::TextMesh* label = RequireLabel();
    // The base size has to be read before a text is shown, since showing overwrites the label's
    // size. Base 40 at 80 percent gives 32; taking 32 as the base would give 25 next time.
    if (label != nullptr && textFontSize == 0.0f)
        textFontSize = static_cast<float>(label->FontSize());
}

void LocaleText_Velloran::OnEnable() {
    // Without a manager Refresh would only blank the label, as ShowById clears it before looking
    // for one.
    if (LocaleManager_Velloran::Existing())
        Refresh();
}

// Only the id and width are kept, not the replaced pairs, so after a language change the text
// shows its keys as they stand in the table.
void LocaleText_Velloran::Refresh() {
    // A copy: the id is assigned again inside.
    const std::string id = TxtID;
    SetLocaleTextID(id, TextWrapWidth);
}

int LocaleText_Velloran::LanguageSize(engine::TextMesh& label) {
    if (textFontSize == 0.0f)
        textFontSize = static_cast<float>(label.FontSize());
    const LocaleManager_Velloran* manager = LocaleManager_Velloran::Existing();
    const int percent = static_cast<int>(
        manager != nullptr ? manager->currentLocaleScale
                           : LocaleManager_Velloran::ScaleOf(LocaleManager_Velloran::Locales::EN));
    // Base 30 at 75 percent is 22.5, cut to 22. Callers apply the entry's factor to this whole
    // number, so the fraction is settled twice.
    return static_cast<int>(std::trunc(static_cast<double>(textFontSize) * percent / 100.0));
}

// A null width keeps TextWrapWidth; a given one is stored only once the entry is found, so an
// unknown id leaves the old width.
void LocaleText_Velloran::ShowById(std::string_view txtID,
                                   const std::vector<TextFormation_Velloran>& formations,
                                   const float* width) {
    engine::TextMesh* label = RequireLabel();
    if (label == nullptr)
        return;
    // Stored before the lookup, so an id the table lacks is tried again at the next refresh.
    // Below, the member is read because txtID may view the string just replaced.
    TxtID = std::string(txtID);
    label->SetText({});
    const LocaleManager_Velloran* manager = LocaleManager_Velloran::Existing();
    if (TxtID.empty() || manager == nullptr)
        return;
    const std::optional<LocaleManager_Velloran::Entry> entry = manager->GetEntry(TxtID);
    if (!entry)
        return;
    label->SetText(Formatted(entry->text, formations));
    const int size = LanguageSize(*label);
    // Size 22 with factor 1.25 is 27.5 and becomes 28. It is set before WrapText, which measures
    // at the label's current size.
    label->SetFontSize(RoundHalfEven(entry->scaleFactor * static_cast<float>(size)));
    if (width != nullptr)
        TextWrapWidth = *width;
    WrapText();
}

// The text is shown even without a manager or a known id; only the entry's factor is then left
// out. An empty txtID leaves TxtID alone, so the next refresh shows the earlier id's text.
void LocaleText_Velloran::ShowGiven(std::string_view text,
                                    const std::vector<TextFormation_Velloran>& formations,
                                    std::string_view txtID, float width) {
    engine::TextMesh* label = RequireLabel();
    if (label == nullptr)
        return;
    label->SetText({});
    label->SetText(Formatted(text, formations));
    int size = LanguageSize(*label);
    if (!txtID.empty()) {
        TxtID = std::string(txtID);
        const LocaleManager_Velloran* manager = LocaleManager_Velloran::Existing();
        if (manager != nullptr) {
            if (const auto entry = manager->GetEntry(TxtID))
                size = RoundHalfEven(entry->scaleFactor * static_cast<float>(size));
        }
    }
    label->SetFontSize(size);
    TextWrapWidth = width;
    WrapText();
}

void LocaleText_Velloran::SetLocaleTextID(std::string_view txtID, float width) {
    ShowById(txtID, {}, &width);
}

void LocaleText_Velloran::SetLocaleFormattedTextID(std::string_view txtID, std::string_view key,
                                                   std::string_view value, float width) {
    ShowById(txtID, {TextFormation_Velloran(std::string(key), std::string(value))}, &width);
}

void LocaleText_Velloran::SetLocaleFormattedTextID(
    std::string_view txtID, const std::vector<TextFormation_Velloran>& formations, float width) {
    ShowById(txtID, formations, &width);
}

void LocaleText_Velloran::SetLocaleFormattedTextID_DefaultWrap(std::string_view txtID,
                                                               std::string_view key,
                                                               std::string_view value) {
    ShowById(txtID, {TextFormation_Velloran(std::string(key), std::string(value))}, nullptr);
}

void LocaleText_Velloran::SetLocaleString(std::string_view text, std::string_view txtID,
                                          float width) {
    ShowGiven(text, {}, txtID, width);
}

void LocaleText_Velloran::SetLocaleFormattedString(std::string_view text, std::string_view key,
                                                   std::string_view value, std::string_view txtID,
                                                   float width) {
    ShowGiven(text, {TextFormation_Velloran(std::string(key), std::string(value))}, txtID, width);
}

void LocaleText_Velloran::SetLocaleFormattedString(
    std::string_view text, const std::vector<TextFormation_Velloran>& formations,
    std::string_view txtID, float width) {
    ShowGiven(text, formations, txtID, width);
}

void LocaleText_Velloran::SetLocaleStringWithWrap(std::string_view text) {
    ShowGiven(text, {}, {}, TextWrapWidth);
}

std::optional<std::string> LocaleText_Velloran::GetLocaleString(std::string_view txtID) const {
    const LocaleManager_Velloran* manager = LocaleManager_Velloran::Existing();
    return manager != nullptr ? manager->GetLocaleString(txtID) : std::nullopt;
}

void LocaleText_Velloran::WrapText(float width, bool overwrite) {
    if (overwrite)
        TextWrapWidth = width;
    WrapText();
}

void LocaleText_Velloran::WrapText() {
    // Only 0 means no wrapping; a width below 0 is narrower than any word.
    if (TextWrapWidth == 0.0f)
        return;
    engine::TextMesh* label = RequireLabel();
    if (label == nullptr)
        return;
    const std::string text = label->GetText();

    // Measured as drawn without any world rotation, so a turned label breaks where an
    // upright one would; the designed angles are put back exactly afterwards.
    engine::RectTransform& transform = gameObject()->rect();
    const engine::Vector3 angles = transform.LocalEulerAngles();
    const engine::GameObject* parent = gameObject()->Parent();
    // World rotation is the parent's times the local one, so the parent's inverse cancels it; an
    // object without a parent just takes identity.
    transform.SetLocalRotation(parent != nullptr ? parent->rect().Rotation().Inverse()
                                                 : engine::Quaternion::Identity());

    std::string line;
    std::string result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = text.find(' ', start);
        // For the last word space is npos, and substr cuts the huge count at the end of the text.
        // Two spaces in a row give an empty word, so both are kept.
        const std::string word = text.substr(start, space - start);
        label->SetText(line + word + " ");
        // If "one two " fits and "one two three " does not, the result is "one two \nthree ". An
        // exact fit stays on the line.
        if (label->RenderedWidth() > TextWrapWidth) {
            line = word + " ";
            if (!result.empty())
                result += '\n';
            result += word + " ";
        } else {
            line += word + " ";
            result += word + " ";
        }
        // A break inside the word ends the line it was on.
        if (const std::size_t nl = line.rfind('\n'); nl != std::string::npos)
            line.erase(0, nl + 1);
        if (space == std::string::npos)
            break;
        start = space + 1;
    }

    transform.SetLocalEulerAngles(angles);
    // The label holds only the last measured piece here, so the whole text has to be written back.
    label->SetText(result);
}

}  // namespace spotdiff

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "frame/localisation/TextFormation_Velloran.h"

namespace engine {
class TextMesh;
}

namespace spotdiff {

// Puts texts of LocaleManager_Velloran's table into the 3D label (TextMesh) of its own
// object, sized for the language and the entry, and wrapped to a width measured on the
// label itself. While active it follows every language change by showing TxtID again.
//
// Font size: the base size (textFontSize, taken from the label when 0) times the language's
// percentage, the fraction dropped; for a text found by id, times the entry's "ScaleFactor",
// rounded to the nearest whole size (halves to even).
//
// Wrapping (WrapText), when TextWrapWidth is not 0: the label's text is split at single
// spaces and rebuilt word by word; whenever the current line plus the next word and a
// space is wider than TextWrapWidth on the label, that word starts a new line. Widths are
// those of the label with its world rotation cleared (restored afterwards), in the units of
// its screen-space bounds. Every word is followed by a space; a word wider than the width
// stands alone on its line; a line break already in the text starts a new current line.
//
// Without a TextMesh on its object the component reports it once and does nothing.
class LocaleText_Velloran : public engine::Behaviour {
  public:
    LocaleText_Velloran();

    std::string TxtID;
    // 0: no wrapping.
    float TextWrapWidth = 0.0f;
    // The label's base font size; taken from the label when 0.
    float textFontSize = 0.0f;

    // Clears the label and shows the id's text (nothing more when the id is empty, missing
    // or its text is empty), sized and wrapped at `width`, which becomes TextWrapWidth.
    void SetLocaleTextID(std::string_view txtID, float width = 0.0f);
    // The same with every occurrence of `key` replaced by `value`.
    void SetLocaleFormattedTextID(std::string_view txtID, std::string_view key,
                                  std::string_view value, float width = 0.0f);
    // The same with each pair applied in list order.
    void SetLocaleFormattedTextID(std::string_view txtID,
                                  const std::vector<TextFormation_Velloran>& formations,
                                  float width = 0.0f);
    // The one-pair form keeping the current TextWrapWidth.
    void SetLocaleFormattedTextID_DefaultWrap(std::string_view txtID, std::string_view key,
                                              std::string_view value);
    // Shows a given text at the language size; a non-empty id becomes TxtID and, when it
    // has a text, supplies its size factor.
    void SetLocaleString(std::string_view text, std::string_view txtID = {}, float width = 0.0f);
    void SetLocaleFormattedString(std::string_view text, std::string_view key,
                                  std::string_view value, std::string_view txtID = {},
                                  float width = 0.0f);
    void SetLocaleFormattedString(std::string_view text,
                                  const std::vector<TextFormation_Velloran>& formations,
                                  std::string_view txtID = {}, float width = 0.0f);
    // A given text at the language size, wrapped at the current TextWrapWidth.
    void SetLocaleStringWithWrap(std::string_view text);
    // As the controller's; none without a controller.
    std::optional<std::string> GetLocaleString(std::string_view txtID) const;

    // Sets TextWrapWidth to `width` when `overwrite` is true, then wraps.
    void WrapText(float width, bool overwrite);
    void WrapText();

    // The 3D label of its object; null when there is none.
    engine::TextMesh* Label() const;

    // JSON: "TxtID", "TextWrapWidth" (>= 0), "textFontSize" (>= 0).
    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void ShowById(std::string_view txtID, const std::vector<TextFormation_Velloran>& formations,
                  const float* width);
    void ShowGiven(std::string_view text, const std::vector<TextFormation_Velloran>& formations,
                   std::string_view txtID, float width);
    // The base size times the language's percentage, the fraction dropped.
    int LanguageSize(engine::TextMesh& label);
    // The label, or null after reporting its absence (once).
    engine::TextMesh* RequireLabel();
    void Refresh();

    bool reportedMissingLabel_ = false;
};

}  // namespace spotdiff

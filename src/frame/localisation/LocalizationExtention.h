#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/localisation/TextFormation.h"

namespace engine {
class Text;
class TextMesh;
}  // namespace engine

namespace spotdiff {

class Locale_FormattedText;

// Label operations over the current string table (the language controller's, created on
// first use). A lookup that finds nothing leaves the label's text as it was, so the words a
// window was designed with stay as the fallback. A null label is reported in the log and
// ignored. The 3D-label forms take a reference, so a label placed in the scene can never be
// passed by mistake to the forms of UI labels (nor a null one to its own).
class LocalizationExtention {
  public:
    LocalizationExtention() = delete;

    static void setText(engine::Text* label, std::string_view text);
    static void setText(engine::TextMesh& label, std::string_view text);
    // The text of the id in the current table, or empty.
    static std::string GetTextFromID(std::string_view txtID);

    // Puts the id's text into the label. A found text also becomes the label's id (on its
    // localised-label component and its own text id), so later language switches follow
    // it; a table text of exactly "@" blanks the label.
    static void setTextWithID(engine::Text* label, std::string_view txtID);
    // The same with up to two placeholder replacements (first, then second); "@" is shown as
    // it is here.
    static void setFormattedTextWithID(engine::Text* label, std::string_view txtID,
                                       const TextFormation& first,
                                       const TextFormation* second = nullptr);

    // 3D labels: the id's text as found, "@" included (no blanking rule); a found text also
    // becomes the id of a localised-label component on the label's object. A missing id
    // leaves the label as it was.
    static void setTextWithID(engine::TextMesh& label, std::string_view txtID);
    // The same with one placeholder replacement.
    static void setFormattedTextWithID(engine::TextMesh& label, std::string_view txtID,
                                       const TextFormation& formation);

    // The id of the label's localised-label component; none without one.
    static std::optional<std::string> GetTextID(const engine::Text* label);
    // Stores id, key and value in the label's formatted-text component and refreshes it when
    // the label's object is active; nothing without such a component.
    static void setTextWithkey(engine::Text* label, std::string_view txtId, std::string_view value,
                               std::string_view key);
    static void setTextWithkey(Locale_FormattedText* formatted, std::string_view txtId,
                               std::string_view value, std::string_view key);
};

}  // namespace spotdiff

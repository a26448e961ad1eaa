#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/Ref.h"
#include "engine/Selectable.h"
#include "engine/Text.h"
#include "engine/UiEvent.h"

namespace engine {

// A one-line text entry.
//
// Focus: ActivateInputField, or a tap (selection), focuses it; DeactivateInputField, the
// return key or selecting something else ends the edit and raises OnEndEdit with the text.
// While focused, typed text (Input::TypeText) is appended at the end and the erase key
// removes the last character; there is no caret.
//
// Every change of the text raises OnValueChanged, whether typing or SetText made it;
// SetTextWithoutNotify does not. Texts set in code are cut to the character limit and
// filtered by the content type like typed ones. Limits count Unicode code points (0: no
// limit). Content types filter characters: integer (digits, a leading minus), decimal
// (digits, a leading minus, one point), alphanumeric (ASCII letters and digits), name
// (letters, apostrophes and single spaces; each word starts upper case, the rest lower),
// email (letters, digits and the address punctuation, one "@", no two dots in a row),
// password (anything; shown as one "*" per character). Standard accepts anything but line
// breaks.
//
// The text component (optional) shows the text; the placeholder (optional) is enabled only
// while the text is empty.
//
// JSON: the selectable keys, "text", "characterLimit" (>= 0), "contentType" ("standard",
// "integer", "decimal", "alphanumeric", "name", "email", "password"), "textComponent" and
// "placeholder" (paths).
class InputField : public Selectable, public PointerClickHandler {
  public:
    enum class ContentType { Standard, Integer, Decimal, Alphanumeric, Name, Email, Password };

    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text) { Set(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Set(text, false); }
    int CharacterLimit() const { return characterLimit_; }
    // Negative values count as 0; the text is cut to a new limit.
    void SetCharacterLimit(int limit);
    ContentType GetContentType() const { return contentType_; }
    void SetContentType(ContentType type);

    void ActivateInputField();
    void DeactivateInputField();
    bool IsFocused() const { return focused_; }

    // Typing while focused (the event system routes typed text and keys here).
    void TypeText(std::string_view utf8);
    void EraseLast();
    void Submit();

    UiEvent<const std::string&>& OnValueChanged() { return onValueChanged_; }
    UiEvent<const std::string&>& OnEndEdit() { return onEndEdit_; }
    // Removes the run-time listeners of both events.
    void RemoveAllListeners();

    Text* TextComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* text);
    Graphic* Placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Graphic* placeholder);
    // What the text component shows (asterisks for passwords).
    std::string DisplayedText() const;

    void OnPointerClick(const PointerEvent& event) override;
    void OnSelect() override;
    void OnDeselect() override;

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

    static const std::array<EnumName<ContentType>, 7> kContentTypeNames;

  protected:
    const char* PropertyPrefix() const override { return "InputField"; }
    void OnDisable() override;

  private:
    void Set(std::string_view text, bool notify);
    // `text` filtered by the content type and cut to the limit, as if typed into `prefix`.
    std::string Filter(std::string_view prefix, std::string_view text) const;
    void UpdateDisplay();

    std::string text_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    bool focused_ = false;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    UiEvent<const std::string&> onValueChanged_;
    UiEvent<const std::string&> onEndEdit_;
};

}  // namespace engine

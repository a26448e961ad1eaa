/*
 * Holds an edited text that obeys a content type and a character limit, and mirrors it into a text
 * component and a placeholder. Set, TypeText and loading build their text through Filter, which
 * asks Accept about one character at a time. Changes then reach the display and, except on loading
 * or when Set is told not to notify, the value listeners. Typing and erasing need focus, which a
 * click or selection gives; submitting, deselecting or disabling takes it away and raises the
 * end-edit event.
 */
#include "engine/InputField.h"

#include <nlohmann/json.hpp>

#include "engine/EventSystem.h"
#include "engine/LoadContext.h"
#include "engine/ObjectPath.h"
#include "engine/Utf8.h"

namespace engine {

const std::array<EnumName<InputField::ContentType>, 7> InputField::kContentTypeNames{{
    {"standard", ContentType::Standard},
    {"integer", ContentType::Integer},
    {"decimal", ContentType::Decimal},
    {"alphanumeric", ContentType::Alphanumeric},
    {"name", ContentType::Name},
    {"email", ContentType::Email},
    {"password", ContentType::Password},
}};

namespace {

// Plain range tests accept any char value, including the negative ones that UTF-8 bytes may have,
// for which std::isdigit is undefined.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A code point that may stand in a name: ASCII letters and every non-ASCII character (which
// covers the letters of other scripts).
bool IsNameLetter(std::string_view cp) {
    // Expects a non-empty piece. More than one byte means non-ASCII, since UTF-8 stores ASCII in a
    // single byte.
    return cp.size() > 1 || IsAsciiLetter(cp[0]);
}

bool IsEmailChar(char c) {
    static constexpr std::string_view kPunctuation = "!#$%&'*+-/=?^_`{|}~.@";
    return IsDigit(c) || IsAsciiLetter(c) || kPunctuation.find(c) != std::string_view::npos;
}

// Whether `cp` may follow `text` for the content type; may change it (name casing).
bool Accept(InputField::ContentType type, const std::string& text, std::string& cp) {
    using T = InputField::ContentType;
    if (cp == "\n" || cp == "\r")
        return false;
    // A multi-byte character becomes '\0' here, which is no digit, letter or listed punctuation,
    // so the Integer, Decimal, Alphanumeric and Email cases refuse it.
    const char c = cp.size() == 1 ? cp[0] : '\0';
    const char last = text.empty() ? '\0' : text.back();
    switch (type) {
        case T::Standard:
        case T::Password:
            return true;
        // A minus counts only at the very start: "-12-3" becomes "-123".
        case T::Integer:
            return IsDigit(c) || (c == '-' && text.empty());
        // "1.2.3" becomes "1.23". Unfinished input such as "-" or "." passes too, so a reader of
        // the text cannot assume it parses as a number.
        case T::Decimal:
            return IsDigit(c) || (c == '-' && text.empty()) ||
                   (c == '.' && text.find('.') == std::string::npos);
        case T::Alphanumeric:
            return IsDigit(c) || IsAsciiLetter(c);
        // Spaces and apostrophes need something before them and may not repeat. "mARY  o'neil"
        // with two spaces becomes "Mary O'neil": a letter after an apostrophe does not start a
        // word.
        case T::Name:
            if (c == ' ')
                return !text.empty() && last != ' ';
            if (c == '\'')
                return !text.empty() && last != '\'' && last != ' ';
            if (!IsNameLetter(cp))
                return false;
            // Only ASCII letters change case; other scripts are kept as typed.
            if (cp.size() == 1) {
                const bool wordStart = text.empty() || last == ' ';
                if (wordStart && c >= 'a' && c <= 'z')
                    cp[0] = static_cast<char>(c - 'a' + 'A');
                else if (!wordStart && c >= 'A' && c <= 'Z')
                    cp[0] = static_cast<char>(c - 'A' + 'a');
            }
            return true;
        case T::Email:
            if (!IsEmailChar(c))
                return false;
            // A second "@" is refused wherever it stands, but a dot only directly after another
            // dot: "a..b@c@d" becomes "a.b@cd".
            if (c == '@')
                return text.find('@') == std::string::npos;
            if (c == '.')
                return last != '.';
            return true;
    }
    return false;
}

}  // namespace

std::string InputField::Filter(std::string_view prefix, std::string_view text) const {
    // The prefix is taken as already accepted and is not checked again; it only counts towards the
    // limit and gives Accept its context.
    std::string out(prefix);
    std::size_t count = Utf8::Count(out);
    for (std::string_view piece : Utf8::Split(text)) {
        // The limit counts code points, 0 meaning none, and refused characters use up no room:
        // with limit 2, "a-b" as alphanumeric gives "ab".
        if (characterLimit_ > 0 && count >= static_cast<std::size_t>(characterLimit_))
            break;
        std::string cp(piece);
        if (!Accept(contentType_, out, cp))
            continue;
        out += cp;
        ++count;
    }
    return out;
}

void InputField::Set(std::string_view text, bool notify) {
    std::string filtered = Filter({}, text);
    // Compares after filtering, so with "12" held as an integer, setting "1x2" changes nothing and
    // raises no event.
    if (filtered == text_)
        return;
    text_ = std::move(filtered);
    // Text and display are both updated before the listeners run, so a listener reading the field
    // finds the new state.
    UpdateDisplay();
    if (notify)
        onValueChanged_.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    // Filters the present text again, so a limit of 3 cuts "hello" to "hel" and notifies. Passing
    // text_ to its own setter works because Filter builds a separate string before text_ is
    // replaced.
    Set(text_, true);
}

void InputField::SetContentType(ContentType type) {
    contentType_ = type;
    Set(text_, true);
    // Needed when Set finds the text unchanged: switching to or from Password alters only what is
    // shown.
    UpdateDisplay();
}

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_)
        return;
    // Cleared before the event, so a listener that disables or deactivates the field returns at
    // the guard above and the event is not raised twice for one edit.
    focused_ = false;
    onEndEdit_.Invoke(text_);
}

void InputField::TypeText(std::string_view utf8) {
    if (!focused_)
        return;
    // Passing the present text as prefix makes the rules span calls: a second decimal point is
    // refused even when typed separately.
    std::string next = Filter(text_, utf8);
    if (next == text_)
        return;
    text_ = std::move(next);
    UpdateDisplay();
    onValueChanged_.Invoke(text_);
}

void InputField::EraseLast() {
    if (!focused_ || text_.empty())
        return;
    // Removes a whole code point, so a two-byte letter is not cut in half. No filtering is needed,
    // because Accept judges a character only by what stands before it, and any shortened text
    // still fits.
    const auto points = Utf8::Split(text_);
    text_.resize(text_.size() - points.back().size());
    UpdateDisplay();
    onValueChanged_.Invoke(text_);
}

void InputField::Submit() {
    DeactivateInputField();
}

void InputField::RemoveAllListeners() {
    onValueChanged_.RemoveAllListeners();
    onEndEdit_.RemoveAllListeners();
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = text;
    UpdateDisplay();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    placeholder_ = placeholder;
    UpdateDisplay();
}

std::string InputField::DisplayedText() const {
    if (contentType_ != ContentType::Password)
        return text_;
    // One asterisk per code point rather than per byte, so the shown length matches the characters
    // typed.
    return std::string(Utf8::Count(text_), '*');
}

void InputField::UpdateDisplay() {
    if (Text* t = textComponent_.Get())
        t->SetText(DisplayedText());
    if (Graphic* p = placeholder_.Get())
        p->SetEnabled(text_.empty());
}

void InputField::OnPointerClick(const PointerEvent& event) {
    (void)event;
    ActivateInputField();
}

// A click and a selection may both arrive for one press; activating twice merely sets the flag
// again.
void InputField::OnSelect() {
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::WriteProperties(nlohmann::json& out) const {
    WriteSelectable(out);
    out["text"] = text_;
    out["characterLimit"] = characterLimit_;
    out["contentType"] = NameOfEnum<ContentType>(kContentTypeNames, contentType_);
    if (const Text* t = textComponent_.Get()) {
        // A target with no relative path from this object is left out of the output.
        if (auto path = RelativePath(*gameObject(), *t->gameObject()))
            out["textComponent"] = *path;
    }
    if (const Graphic* p = placeholder_.Get()) {
        if (auto path = RelativePath(*gameObject(), *p->gameObject()))
            out["placeholder"] = *path;
    }
}

void InputField::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "InputField");
    ReadSelectable(reader);
    // Read into a local and filtered only at the end, because the limit and content type read
    // below decide what is kept; filtering here would apply the old ones.
    std::string text = text_;
    reader.String("text", text);
    reader.Int("characterLimit", characterLimit_, 0, 1 << 20);
    reader.Enum<ContentType>("contentType", contentType_, kContentTypeNames);
    std::string path;
    if (reader.String("textComponent", path)) {
        GameObject* object = FindRelative(*gameObject(), path);
        Text* t = object != nullptr ? object->GetComponent<Text>() : nullptr;
        // A path that leads to no text is reported and the earlier reference stays; the
        // placeholder below follows the same rule.
        if (t == nullptr)
            reader.Error("textComponent", "no text at \"" + path + "\"");
        else
            textComponent_ = t;
    }
    if (reader.String("placeholder", path)) {
        GameObject* object = FindRelative(*gameObject(), path);
        Graphic* g = object != nullptr ? object->GetComponent<Graphic>() : nullptr;
        if (g == nullptr)
            reader.Error("placeholder", "no graphic at \"" + path + "\"");
        else
            placeholder_ = g;
    }
    // Assigned directly rather than through Set, so loading raises no change event, and the
    // display is refreshed even when the text is the same.
    text_ = Filter({}, text);
    UpdateDisplay();
    reader.ReportUnknownKeys();
}

}  // namespace engine

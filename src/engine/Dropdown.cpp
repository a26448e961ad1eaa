/*
 * Keeps an option list, a chosen index and an open flag, and mirrors the chosen text into an
 * optional caption. SetValue, Select and SetOptions go through Set, which clamps the index,
 * updates the caption and then notifies; loading writes the index directly and raises no event. A
 * click only toggles the open flag.
 */
#include "engine/Dropdown.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/LoadContext.h"
#include "engine/ObjectPath.h"

namespace engine {

void Dropdown::SetOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    // Fits the old index to the new list: index 4 with three options becomes 2, and listeners
    // receive 2. An index that still fits raises nothing, but its text may differ, hence the
    // refresh below.
    Set(value_, true);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Set(int index, bool notify) {
    // An empty list gives 0, not -1, because std::clamp needs an upper bound no lower than its
    // lower one.
    const int last = options_.empty() ? 0 : static_cast<int>(options_.size()) - 1;
    const int clamped = std::clamp(index, 0, last);
    if (clamped == value_)
        return;
    value_ = clamped;
    // Done before notifying, so listeners already find the new caption.
    RefreshShownValue();
    if (notify)
        onValueChanged_.Invoke(value_);
}

void Dropdown::SetCaptionText(Text* caption) {
    caption_ = caption;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = caption_.Get()) {
        // Index 0 of an empty list fails this test, which blanks the caption.
        const bool valid = value_ >= 0 && static_cast<std::size_t>(value_) < options_.size();
        caption->SetText(valid ? options_[static_cast<std::size_t>(value_)] : std::string());
    }
}

void Dropdown::Show() {
    if (IsActiveAndEnabled() && IsInteractable())
        expanded_ = true;
}

void Dropdown::Hide() {
    expanded_ = false;
}

void Dropdown::Select(int index) {
    // Closed first, so listeners of the value change see the list closed.
    Hide();
    SetValue(index);
}

void Dropdown::OnPointerClick(const PointerEvent& event) {
    (void)event;
    if (expanded_)
        Hide();
    else
        Show();
}

void Dropdown::OnDisable() {
    expanded_ = false;
    Selectable::OnDisable();
}

void Dropdown::WriteProperties(nlohmann::json& out) const {
    WriteSelectable(out);
    out["options"] = options_;
    out["value"] = value_;
    if (const Text* caption = caption_.Get()) {
        if (auto path = RelativePath(*gameObject(), *caption->gameObject()))
            out["captionText"] = *path;
    }
}

void Dropdown::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "Dropdown");
    ReadSelectable(reader);
    // Read before the value, which is checked against these options. One element that is not a
    // string rejects the whole array and keeps the current options.
    if (const nlohmann::json* options = reader.Raw("options")) {
        bool ok = options->is_array();
        for (std::size_t i = 0; ok && i < options->size(); ++i)
            ok = (*options)[i].is_string();
        if (ok)
            options_ = options->get<std::vector<std::string>>();
        else
            reader.Error("options", "expected an array of strings, got " + options->dump());
    }
    int value = value_;
    if (reader.Int("value", value)) {
        // Unlike Set, this reports an index out of range and keeps the current value. Index 0
        // passes even with no options.
        if (value < 0 || (value > 0 && static_cast<std::size_t>(value) >= options_.size()))
            reader.Error("value", "index " + std::to_string(value) + " is outside the " +
                                      std::to_string(options_.size()) + " options");
        else
            value_ = value;
    }
    std::string path;
    if (reader.String("captionText", path)) {
        GameObject* object = FindRelative(*gameObject(), path);
        Text* caption = object != nullptr ? object->GetComponent<Text>() : nullptr;
        if (caption == nullptr)
            reader.Error("captionText", "no text at \"" + path + "\"");
        else
            caption_ = caption;
    }
    RefreshShownValue();
    reader.ReportUnknownKeys();
}

}  // namespace engine

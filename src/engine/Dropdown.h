#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Selectable.h"
#include "engine/Text.h"
#include "engine/UiEvent.h"

namespace engine {

// A choice of one option from a list.
//
// The value is the chosen option's index, clamped to the options (0 while there are none).
// Every change raises OnValueChanged with the new index, whether code (SetValue) or picking
// an option (Select) made it; SetValueWithoutNotify does not. The caption text (optional)
// shows the chosen option's text.
//
// Headless, the list is a flag: a tap on an interactable drop-down opens or closes it
// (IsExpanded), Select(index) picks an option and closes it; the renderer draws the list.
//
// JSON: the selectable keys, "options" (array of strings), "value" (index), "captionText"
// (path to the caption's object).
class Dropdown : public Selectable, public PointerClickHandler {
  public:
    const std::vector<std::string>& Options() const { return options_; }
    void SetOptions(std::vector<std::string> options);
    void AddOptions(const std::vector<std::string>& options);
    void ClearOptions();

    int Value() const { return value_; }
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }
    UiEvent<int>& OnValueChanged() { return onValueChanged_; }

    Text* CaptionText() const { return caption_.Get(); }
    void SetCaptionText(Text* caption);
    // Writes the chosen option into the caption.
    void RefreshShownValue();

    bool IsExpanded() const { return expanded_; }
    void Show();
    void Hide();
    void Select(int index);

    void OnPointerClick(const PointerEvent& event) override;

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

  protected:
    const char* PropertyPrefix() const override { return "Dropdown"; }
    void OnDisable() override;

  private:
    void Set(int index, bool notify);

    std::vector<std::string> options_;
    int value_ = 0;
    bool expanded_ = false;
    Ref<Text> caption_;
    UiEvent<int> onValueChanged_;
};

}  // namespace engine

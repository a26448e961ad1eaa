#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

namespace spotdiff {

struct Locale;

// The language list (window "SelectLanguage"): one row per available language with its flag
// and title, the current language's row marked, and a tap on a row switching the language at
// once. The window stays open; the close button closes it through the window stack.
//
// On its first frame it builds the rows (clones of the row template under the row panel,
// named after each entry's `languageName`, "English" first, the others in list order),
// re-applies the stored language (which marks its row through the language notice) and shows
// the row panel; the scroll area is shown 0.13 s later. The list is built once per window
// object. While the window is shown it follows the language notice and re-marks the row of
// every new language, so a switch made anywhere is reflected.
//
// A row template carries three children used by name: "Image-icon" (picture: the flag),
// "Text-LangName" (label: the title) and "Toggle" (the mark). An entry without a flag keeps
// the template's picture. Row taps are wired in code, so the template names no handler.
//
// Picking a row stores "systemLanguageOnLaunch" = 1: from then on the first scene stops
// following the system language at launch.
//
// Layout keys: "scrollContent", "languagePanel", "langaugeButtonTemplate" (paths relative to
// the controller's object). Layout handler: "OnCloseButtonPressed".
class SelectLanguage : public engine::Behaviour, public engine::LayoutBound {
  public:
    SelectLanguage();

    // Seconds the input gate stays closed after a row tap or the close button.
    static constexpr float kInputBlockSeconds = 0.5f;
    // Seconds between the close button and the window closing.
    static constexpr float kCloseDelay = 0.5f;
    // Seconds between building the rows and showing the scroll area.
    static constexpr double kScrollRevealDelay = 0.13;

    engine::Ref<engine::GameObject> scrollContent;
    engine::Ref<engine::GameObject> languagePanel;
    engine::Ref<engine::GameObject> langaugeButtonTemplate;
    engine::Ref<engine::Toggle> CurrentSelectedLanguage;
    std::vector<engine::Ref<engine::Toggle>> ToggleList;

    // One row per available entry of the language list; rows built earlier are kept.
    void CreateLanguageList();
    // Switches again to the stored language ("CurrentLanguage", default "English"); its
    // notice marks the row.
    void SetCurrentLanguage();
    void EnableLanguagePanel();
    // Marks the row of `locale` (every other row unmarked) and makes its toggle
    // CurrentSelectedLanguage; with no row of that name none is marked and
    // CurrentSelectedLanguage keeps the toggle it had, now switched off.
    void OnLocaleChanged(const Locale& locale);
    // Row tap: while the input gate is open, closes it for 0.5 s, plays the tap sound, stores
    // "systemLanguageOnLaunch" = 1 and switches to the language the row is named after.
    void OnLanguageSelected(engine::Button* button);
    // While the gate is open: closes it for 0.5 s, plays the close sound and closes the window
    // 0.5 s later ("OnClose", by name).
    void OnCloseButtonPressed();
    // Closes the top window by the back rule.
    void OnClose();

    void Bind(engine::Binder& binder) override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;
    void Start() override;

  private:
    engine::Routine FirstFrame();
    // The row of that language under the row panel; null when there is none.
    engine::GameObject* RowNamed(const std::string& languageName) const;

    bool listBuilt_ = false;
};

}  // namespace spotdiff

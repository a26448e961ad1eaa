#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace spotdiff {

struct Locale;

// A developer control for internal test builds: two buttons step through the available
// languages (wrapping at both ends) and a label shows the current language's name.
//
// When it first comes up it destroys its own object in a release build
// (Constants::isDevelopmentBuild() off) and when the stored text "isWithCreator" (default "false")
// is "true". While shown it writes the name of every new language into the label; 5 s after its
// first frame it writes the current one.
//
// Stepping looks for the current language among the available entries, in list order; when
// it is not among them (an entry kept from the store that is not offered) the buttons do
// nothing.
//
// Layout key: "languageName" (path to the label, relative to the controller's object).
// Layout handlers: "OnNextButtonPressed", "OnPreviousButtonPressed".
class LanguageChangeHandler : public engine::Behaviour, public engine::LayoutBound {
  public:
    LanguageChangeHandler();

    // Seconds after the first frame until the current name is shown.
    static constexpr double kFirstNameDelay = 5.0;

    engine::Ref<engine::Text> languageName;

    // The clicked button is not read.
    void OnNextButtonPressed(engine::Button* clicked = nullptr);
    void OnPreviousButtonPressed(engine::Button* clicked = nullptr);
    void OnLocaleChanged(const Locale& locale);

    void Bind(engine::Binder& binder) override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void Awake() override;
    void Start() override;

  private:
    // Switches `step` places along the available entries (+1 next, -1 previous), wrapping.
    void Step(int step);
    engine::Routine ShowNameLater();
    void ShowName(const Locale& locale);
};

}  // namespace spotdiff

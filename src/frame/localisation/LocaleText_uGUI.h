#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

namespace spotdiff {

struct Locale;

// Keeps the label of its object in the current language while it is shown.
//
// On becoming active it joins the language notice, takes its id when it has none (the id
// whose text matches the label's current text ignoring case, in the current table; none
// matching leaves it without one) and refreshes; hidden, it leaves the notice. A refresh
// puts the id's text into the label (nothing found: the label keeps its text) and handles
// the font of "Hindi": the label's font before the first "Hindi" refresh is remembered on a
// companion component and put back when another language is refreshed.
class LocaleText_uGUI : public engine::Behaviour {
  public:
    LocaleText_uGUI();

    std::string txtID;
    engine::Ref<engine::Text> thisText;
    std::string prevFont;

    void OnLocaleChanged(const Locale& locale);

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void Refresh();
};

}  // namespace spotdiff

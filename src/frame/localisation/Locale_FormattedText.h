#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

namespace spotdiff {

struct Locale;

// A label that shows one value inside its text: the id's text with every `key` replaced by
// `value` (no key: the plain text).
//
// It refreshes on its first frame, on every language change while it is shown and on
// setText; becoming active again does not refresh it, so a window shown again keeps the text
// of its last refresh. Without a label on its object it does nothing at all.
class Locale_FormattedText : public engine::Behaviour {
  public:
    Locale_FormattedText();

    std::string txtID;
    std::string key;
    std::string value;
    engine::Ref<engine::Text> thisText;

    void setText();
    void OnLocaleChanged(const Locale& locale);

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

  private:
    void Refresh();
};

}  // namespace spotdiff

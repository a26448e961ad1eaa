#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace spotdiff {

// The sound designers' panel: a start button for a replacement run and a label where the
// replacer writes what it fetched, replaced or refused. Each time it is shown it hands its
// label and button to the replacer, which writes the status only while it has them.
//
// In a release build the panel offers nothing: its button is switched off and the label says
// why.
//
// Layout keys: "replaceText", "replaceButton" (paths to the label and the button, relative to
// the panel's object). Layout handlers: "StartReplace", "OnClose".
class ReplaceSounds : public engine::Behaviour, public engine::LayoutBound {
  public:
    static constexpr float kStartBlockSeconds = 0.5f;

    engine::Ref<engine::Text> replaceText;
    engine::Ref<engine::Button> replaceButton;

    // Only while input is open: closes it for half a second and starts a replacement run.
    void StartReplace();
    // Closes the top window through the back rule.
    void OnClose();

    void Bind(engine::Binder& binder) override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;
};

}  // namespace spotdiff

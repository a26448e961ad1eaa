#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace spotdiff {

// Keeps an element of a window shown only while that window is on top of the window stack:
// each time the element becomes active while another window (or none) is on top, it hides
// itself again. An element whose window is not set is hidden as well, with a message, since
// its window can never be on top. Without a window stack it is left as it is.
//
// Layout key: "screen", the window's object as a path relative to the element.
class GameObjectActive : public engine::Behaviour {
  public:
    // The window this element belongs to, set with the window.
    engine::Ref<engine::GameObject> screen;

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;
};

}  // namespace spotdiff

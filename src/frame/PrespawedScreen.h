#pragma once

#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace Quillmoor::Controllers {

// The record of one window placed in the main scene: the object, and whether it covers the
// whole screen (hides the window below it while open) or is a popup.
//
// The object is held weakly, so a window destroyed with or without the stack's knowledge
// reads as missing from that moment.
class PrespawedScreen {
  public:
    PrespawedScreen() = default;
    PrespawedScreen(engine::GameObject* _screenObject, bool _isScreen);

    engine::Ref<engine::GameObject> screenObject;
    bool isScreen = true;

    // The object's name; none once the object is missing. The record has no name of its
    // own, so there is nothing to assign.
    std::optional<std::string> screenName() const;
};

}  // namespace Quillmoor::Controllers

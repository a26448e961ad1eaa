/*
 * Stores a window's object with its screen flag and reads the name from the object at each call,
 * keeping no copy.
 */
#include "frame/PrespawedScreen.h"

namespace Quillmoor::Controllers {

PrespawedScreen::PrespawedScreen(engine::GameObject* _screenObject, bool _isScreen)
    : screenObject(_screenObject), isScreen(_isScreen) {}

std::optional<std::string> PrespawedScreen::screenName() const {
    if (engine::GameObject* object = screenObject.Get())
        return object->Name();
    return std::nullopt;
}

}  // namespace Quillmoor::Controllers

/*
 * Checks at each showing whether the window on top of the stack has the same name as this
 * element's window, and hides the element if not. The check runs only in OnEnable, so a later
 * change of the top window does not by itself hide the element.
 */
#include "frame/effects/GameObjectActive.h"

#include <iostream>
#include <string>

#include "engine/Log.h"
#include "engine/ObjectPath.h"
#include "engine/PropertyReader.h"
#include "frame/windows/StackManager.h"

namespace spotdiff {

void GameObjectActive::WriteProperties(nlohmann::json& out) const {
    std::string path;
    // An unset window, or one with no relative path, is saved as an empty string, which loads back
    // as unset.
    if (const engine::GameObject* window = screen.Get())
        path = engine::RelativePath(*gameObject(), *window).value_or(std::string());
    out["screen"] = path;
}

void GameObjectActive::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "GameObjectActive");
    std::string path;
    if (reader.String("screen", path)) {
        // Clearing first means an empty or unresolved path leaves no window rather than the
        // earlier one.
        screen.Reset();
        if (!path.empty()) {
            if (engine::GameObject* found = engine::FindRelative(*gameObject(), path))
                screen = found;
            else
                reader.Error("screen", "no object at \"" + path + "\"");
        }
    }
    reader.ReportUnknownKeys();
}

void GameObjectActive::OnEnable() {
    const auto* stack = Quillmoor::Controllers::StackManager::Instance();
    if (stack == nullptr)
        return;
    const engine::GameObject* window = screen.Get();
    if (window == nullptr)
        engine::LogWarning("GameObjectActive")
            << "element \"" << gameObject()->Name() << "\" has no window to follow; hidden";
    // The null test must come first because Name() is read through the pointer. Windows are
    // matched by name, not by identity.
    if (window == nullptr || stack->PeekScreenName() != window->Name())
        gameObject()->SetActive(false);
}

}  // namespace spotdiff

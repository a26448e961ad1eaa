#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace engine {
class PropertyReader;
class Scene;
}  // namespace engine

namespace Quillmoor::Controllers {

// The record of one window placed in the main scene: the object, and whether it covers the
// whole screen (hides the window below it while open) or is a popup.
//
// The object is held weakly, so a window destroyed with or without the stack's knowledge
// reads as missing from that moment.
//
// Scene form of a list of records, as the stack's scene data states it:
//     [{"screenObject": "UICanvas/MainMenu", "isScreen": true}, ...]
// where the path runs from a root of the scene ("Root/Child", a leading "/" allowed, each
// step the first object of that name, active or not) and "isScreen" defaults to true.
class PrespawedScreen {
  public:
    PrespawedScreen() = default;
    PrespawedScreen(engine::GameObject* _screenObject, bool _isScreen);

    engine::Ref<engine::GameObject> screenObject;
    bool isScreen = true;

    // The object's name; none once the object is missing. The record has no name of its
    // own, so there is nothing to assign.
    std::optional<std::string> screenName() const;

    // A record as read, before its path is resolved.
    struct Unresolved {
        std::string path;
        bool isScreen = true;
    };

    // Reads the list under `key` of the reader's object; problems are load errors named
    // after the entry ("StackManager.prespawedScreens[1].screenObject: ..."), and entries
    // with errors are left out. None when the key is absent or not a list.
    static std::optional<std::vector<Unresolved>> ReadList(engine::PropertyReader& reader,
                                                           std::string_view key);
    static nlohmann::json WriteList(const std::vector<Unresolved>& list);
    // The live records' scene form; records whose window is gone are left out.
    static nlohmann::json WriteList(const std::vector<PrespawedScreen>& list);
    // The records the paths name in `scene`, in order. An entry whose path names nothing, or
    // names an object or a name listed before it (lookups take the first match, so it would
    // never be found), is left out with a line in `problems` naming the entry as `key`[i].
    static std::vector<PrespawedScreen> Resolve(const std::vector<Unresolved>& list,
                                                const engine::Scene* scene, std::string_view key,
                                                std::vector<std::string>& problems);

    // The object at a scene path; null when none (or no scene).
    static engine::GameObject* FindInScene(const engine::Scene* scene, std::string_view path);
    // The scene path that leads to `object`, from its root down.
    static std::string ScenePathOf(const engine::GameObject& object);
};

}  // namespace Quillmoor::Controllers

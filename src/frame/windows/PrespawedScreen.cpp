/*
 * Turns the window list of the stack's scene data into live records and back. Loading takes two
 * steps: ReadList checks the JSON and keeps the paths as text, then Resolve looks them up in the
 * scene and drops the ones it cannot use. Read errors go to the reader, while resolve problems are
 * collected as text for the caller. FindInScene and ScenePathOf are the two directions of the path
 * form, and both WriteList overloads produce the shape that ReadList accepts.
 */
#include "frame/windows/PrespawedScreen.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/PropertyReader.h"
#include "engine/Scene.h"

namespace Quillmoor::Controllers {

PrespawedScreen::PrespawedScreen(engine::GameObject* _screenObject, bool _isScreen)
    : screenObject(_screenObject), isScreen(_isScreen) {}

std::optional<std::string> PrespawedScreen::screenName() const {
    // The name is asked of the object each time, so a renamed window is found under its new name
    // and a destroyed one matches no name.
    if (engine::GameObject* object = screenObject.Get())
        return object->Name();
    return std::nullopt;
}

std::optional<std::vector<PrespawedScreen::Unresolved>> PrespawedScreen::ReadList(
    engine::PropertyReader& reader, std::string_view key) {
    const nlohmann::json* list = reader.Raw(key);
    if (list == nullptr)
        return std::nullopt;
    if (!list->is_array()) {
        reader.Error(key, "expected a list of {\"screenObject\": path, \"isScreen\": bool}, got " +
                              list->dump());
        return std::nullopt;
    }
    // From here on a list is returned even when it ends up empty, so a caller can tell an empty
    // list from an absent key.
    std::vector<Unresolved> read;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& item = (*list)[i];
        engine::PropertyReader entry(
            item, reader.Context(),
            "StackManager." + std::string(key) + "[" + std::to_string(i) + "]");
        Unresolved record;
        const bool named = entry.String("screenObject", record.path);
        // The object test comes first so that an item such as a bare number does not get the
        // message about a missing path.
        if (item.is_object() && !item.contains("screenObject"))
            entry.Error("screenObject", "a path to the window is required");
        else if (named && record.path.empty())
            entry.Error("screenObject", "an empty path names no object");
        // An absent flag is fine and leaves the default of true; a flag that is present but cannot
        // be read as a bool drops the whole entry below.
        const nlohmann::json* flag = entry.Raw("isScreen");
        const bool flagOk = flag == nullptr || entry.Bool("isScreen", record.isScreen);
        entry.ReportUnknownKeys();
        if (named && !record.path.empty() && flagOk)
            read.push_back(std::move(record));
    }
    return read;
}

nlohmann::json PrespawedScreen::WriteList(const std::vector<Unresolved>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const Unresolved& record : list)
        out.push_back({{"screenObject", record.path}, {"isScreen", record.isScreen}});
    return out;
}

nlohmann::json PrespawedScreen::WriteList(const std::vector<PrespawedScreen>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const PrespawedScreen& record : list) {
        if (const engine::GameObject* window = record.screenObject.Get())
            out.push_back({{"screenObject", ScenePathOf(*window)}, {"isScreen", record.isScreen}});
    }
    return out;
}

std::vector<PrespawedScreen> PrespawedScreen::Resolve(const std::vector<Unresolved>& list,
                                                      const engine::Scene* scene,
                                                      std::string_view key,
                                                      std::vector<std::string>& problems) {
    std::vector<PrespawedScreen> records;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Unresolved& read = list[i];
        const std::string entry = std::string(key) + "[" + std::to_string(i) + "]";
        engine::GameObject* window = FindInScene(scene, read.path);
        if (window == nullptr) {
            problems.push_back(entry + ": no object at \"" + read.path + "\" in the scene");
            continue;
        }
        // An object counts as listed under another spelling of its path, such as "/UI/Shop" after
        // "UI/Shop", and so does a second object of the same name, such as "B/Shop" after
        // "A/Shop".
        const auto listed = [window](const PrespawedScreen& r) {
            return r.screenObject.Get() == window || r.screenName() == window->Name();
        };
        if (std::any_of(records.begin(), records.end(), listed)) {
            problems.push_back(entry + ": \"" + read.path + "\" is a window named \"" +
                               window->Name() + "\", which is listed already");
            continue;
        }
        records.emplace_back(window, read.isScreen);
    }
    return records;
}

engine::GameObject* PrespawedScreen::FindInScene(const engine::Scene* scene,
                                                 std::string_view path) {
    if (scene == nullptr)
        return nullptr;
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    // For "UICanvas/Popups/Shop" first is "UICanvas" and rest is "Popups/Shop"; without a slash
    // rest stays empty and the root itself is meant.
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (first.empty())
        return nullptr;
    for (std::size_t i = 0; i < scene->RootCount(); ++i) {
        engine::GameObject* root = scene->GetRoot(i);
        if (root == nullptr || root->IsDestroying() || root->Name() != first)
            continue;
        // The first live root of that name decides: if the rest is not found under it, later roots
        // of the same name are not tried.
        return rest.empty() ? root : root->FindChild(rest);
    }
    return nullptr;
}

std::string PrespawedScreen::ScenePathOf(const engine::GameObject& object) {
    std::string path = object.Name();
    for (const engine::GameObject* o = object.Parent(); o != nullptr; o = o->Parent())
        path = o->Name() + "/" + path;
    return path;
}

}  // namespace Quillmoor::Controllers

/*
 * Finds the pictures the start flow's scene and window files name, and makes sure the picture
 * store has something to draw for each. The JSON trees are searched for sprite paths, the paths
 * are merged without repeats, and each one the store cannot load is registered as a plain white
 * picture and reported in a single warning. Apart from that, it registers the showcase controller
 * as a component and attaches it to a menu object.
 */
#include "app/ShowcaseScene.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/AppHost.h"
#include "app/ShowcaseController.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/PictureStore.h"
#include "engine/SceneFiles.h"
#include "engine/WindowLibrary.h"

using namespace spotdiff;

namespace desktop {

namespace {

// Walks the whole tree depth first and appends each distinct, non-empty "sprite" string. A
// "sprite" key holding something other than a string is searched like any other value. Object keys
// come in the JSON library's sorted order, so the paths need not follow the order in the file.
void Collect(const nlohmann::json& node, std::vector<std::string>& out) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (key == "sprite" && value.is_string()) {
                const std::string path = value.get<std::string>();
                if (!path.empty() && std::find(out.begin(), out.end(), path) == out.end())
                    out.push_back(path);
            } else {
                Collect(value, out);
            }
        }
    } else if (node.is_array()) {
        for (const auto& item : node)
            Collect(item, out);
    }
}

// The parsed file; a discarded value when it cannot be read or is not JSON.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A discarded value is neither object nor array, so Collect finds nothing in it and an
    // unreadable file simply adds no paths.
    if (!in)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off, so malformed text also comes back as a discarded
    // value.
    return nlohmann::json::parse(text.str(), nullptr, false);
}

// Opaque white, 4 x 4 pixels.
engine::Picture StandIn() {
    engine::Picture picture(4, 4, "stand-in");
    for (engine::Color32& pixel : picture.MutablePixels())
        pixel = {255, 255, 255, 255};
    return picture;
}

// SpritePaths removes repeats within one tree; the check here removes those between files, so a
// sprite used by a scene and a window is listed once.
void AddPaths(const nlohmann::json& tree, std::vector<std::string>& paths) {
    for (const std::string& path : ShowcaseScene::SpritePaths(tree)) {
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
}

}  // namespace

void ShowcaseScene::RegisterComponents(engine::ComponentRegistry& registry) {
    registry.Register<ShowcaseController>("ShowcaseController");
}

std::vector<std::string> ShowcaseScene::SpritePaths(const nlohmann::json& tree) {
    std::vector<std::string> paths;
    Collect(tree, paths);
    return paths;
}

std::vector<std::string> ShowcaseScene::ProvidePictures(engine::PictureStore& store,
                                                        const std::vector<std::string>& paths) {
    std::vector<std::string> missing;
    for (const std::string& path : paths) {
        if (store.Load(path))
            continue;
        store.Register(path, StandIn());
        missing.push_back(path);
    }
    return missing;
}

// Scenes are read before windows, and the first mention of a path fixes its place in the list.
std::vector<std::string> ShowcaseScene::StartFlowPictures(const std::filesystem::path& resources) {
    std::vector<std::string> paths;
    for (const char* scene : kScenes)
        AddPaths(ReadJson(resources / engine::SceneFiles::kFolder / (std::string(scene) + ".json")),
                 paths);
    for (const char* window : kOpenedWindows)
        AddPaths(
            ReadJson(resources / engine::WindowLibrary::kFolder / (std::string(window) + ".json")),
            paths);
    return paths;
}

void ShowcaseScene::ProvideStartFlowPictures(AppHost& host) {
    const std::vector<std::string> missing =
        ProvidePictures(host.Pictures(), StartFlowPictures(host.Resources()));
    if (missing.empty())
        return;
    std::string names;
    // The separator goes before each name but the first: "a", then "a, b".
    for (const std::string& path : missing)
        names += (names.empty() ? "" : ", ") + path;
    engine::LogWarning("ShowcaseScene")
        << "interface art not found (" << names
        << "); plain stand-ins are drawn. Build the interface_art target to generate it.";
}

// Calling this again on the same menu returns the controller already there, so its tap count and
// running time are kept and no second one answers the buttons.
ShowcaseController* ShowcaseScene::Dress(engine::GameObject& menu) {
    if (auto* existing = menu.GetComponent<ShowcaseController>())
        return existing;
    return menu.AddComponent<ShowcaseController>();
}

}  // namespace desktop

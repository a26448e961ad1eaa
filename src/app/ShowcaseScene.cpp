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
#include "engine/Picture.h"
#include "engine/PictureStore.h"
#include "engine/WindowLibrary.h"
#include "frame/StackManager.h"

namespace engine {

using Quillmoor::Controllers::StackManager;

namespace {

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

// A soft sky gradient, pale blue at the top to lavender at the bottom.
Picture Backdrop() {
    constexpr int kHeight = 256;
    Picture picture(4, kHeight, "backdrop");
    const Color top{0.55f, 0.78f, 0.99f, 1.0f};
    const Color bottom{0.86f, 0.76f, 0.99f, 1.0f};
    for (int y = 0; y < kHeight; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(kHeight - 1);
        const Color c = LerpUnclamped(top, bottom, t);
        const Color32 pixel{static_cast<std::uint8_t>(c.r * 255.0f + 0.5f),
                            static_cast<std::uint8_t>(c.g * 255.0f + 0.5f),
                            static_cast<std::uint8_t>(c.b * 255.0f + 0.5f), 255};
        for (int x = 0; x < 4; ++x)
            picture.SetPixel(x, y, pixel);
    }
    return picture;
}

// The parsed file; a discarded value when it cannot be read or is not JSON.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

std::filesystem::path WindowFile(const std::filesystem::path& resources, const char* name) {
    return resources / WindowLibrary::kFolder / (std::string(name) + ".json");
}

Picture StandIn() {
    Picture picture(4, 4, "stand-in");
    for (Color32& pixel : picture.MutablePixels())
        pixel = {255, 255, 255, 255};
    return picture;
}

}  // namespace

void ShowcaseScene::RegisterComponents(ComponentRegistry& registry) {
    registry.Register<ShowcaseController>("ShowcaseController");
}

std::filesystem::path ShowcaseScene::LayoutFile(const std::filesystem::path& resources) {
    return resources / kFolder / kFile;
}

std::vector<std::string> ShowcaseScene::SpritePaths(const nlohmann::json& tree) {
    std::vector<std::string> paths;
    Collect(tree, paths);
    return paths;
}

std::vector<std::string> ShowcaseScene::ProvidePictures(PictureStore& store,
                                                        const std::vector<std::string>& paths) {
    store.Register(kBackdrop, Backdrop());
    std::vector<std::string> missing;
    for (const std::string& path : paths) {
        if (path == kBackdrop || store.Load(path))
            continue;
        store.Register(path, StandIn());
        missing.push_back(path);
    }
    return missing;
}

bool ShowcaseScene::Open(AppHost& host, std::string& error) {
    const std::filesystem::path file = LayoutFile(host.Resources());
    if (!std::ifstream(file, std::ios::binary)) {
        error = "cannot read the showcase layout " + file.string();
        return false;
    }
    const nlohmann::json tree = ReadJson(file);
    if (tree.is_discarded()) {
        error = file.string() + ": not valid JSON";
        return false;
    }
    // The windows the home screen opens draw the same art, so they get stand-ins too.
    std::vector<std::string> paths = SpritePaths(tree);
    for (const char* window : kOpenedWindows) {
        for (const std::string& path :
             SpritePaths(ReadJson(WindowFile(host.Resources(), window)))) {
            if (std::find(paths.begin(), paths.end(), path) == paths.end())
                paths.push_back(path);
        }
    }
    const std::vector<std::string> missing = ProvidePictures(host.Pictures(), paths);
    if (!missing.empty()) {
        std::string names;
        for (const std::string& path : missing)
            names += (names.empty() ? "" : ", ") + path;
        std::fprintf(stderr,
                     "spotdiff: interface art not found (%s); plain stand-ins are drawn. Build "
                     "the interface_art target to generate it.\n",
                     names.c_str());
    }
    GameObject* canvas = host.InterfaceRoot();
    StackManager* stack = StackManager::Instance();
    if (canvas == nullptr || stack == nullptr) {
        error = "the home screen needs the app frame (interface root and window stack)";
        return false;
    }
    const LayoutResult result = host.Loader().Load(file, LayoutDocument::Kind::Window, canvas);
    if (!result.Ok()) {
        error = result.Describe();
        return false;
    }
    // A pre-placed full screen: the back rule only hides it, and the stack reopens it by
    // name. Its controller pushes it on the stack when it starts.
    GameObject* menu = result.Root();
    menu->SetName(kWindowName);
    stack->prespawedScreens.emplace_back(menu, true);
    return true;
}

}  // namespace engine

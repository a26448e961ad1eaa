#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class ComponentRegistry;
class GameObject;
class PictureStore;
}  // namespace engine

namespace desktop {

class AppHost;
class ShowcaseController;

// The desktop program's preparation of the game's scenes: the pictures they draw and the demo
// driver of the home screen.
//
// Pictures: the scenes' art is the generated interface art. When it has not been generated,
// each missing picture (of the first scene, the main scene and the windows the home screen
// opens) is stood in for by a plain white one (tinted by its image's colour) before anything
// loads, and a message names them and the build target that makes them, so the program still
// opens.
//
// The home screen "MainMenu" of the main scene carries only the game's components; the program
// adds ShowcaseController to it, which animates it and gives its buttons their demo actions.
class ShowcaseScene {
  public:
    // The window name of the home screen.
    static constexpr const char* kWindowName = "MainMenu";
    // The scenes of the start flow, whose pictures get stand-ins.
    static constexpr const char* kScenes[] = {"LoadingScene", "MainScene"};
    // The packaged windows the home screen opens; their pictures get stand-ins as well.
    static constexpr const char* kOpenedWindows[] = {"ShowcasePopup", "SelectLanguage", "Gameplay",
                                                     "Episodes", "EpisodeLockedPopup"};

    // Registers the program's own components ("ShowcaseController").
    static void RegisterComponents(engine::ComponentRegistry& registry);

    // Every "sprite" path in a layout tree, in tree order, each once.
    static std::vector<std::string> SpritePaths(const nlohmann::json& tree);
    // Registers a stand-in for each path the store cannot load; returns the paths stood in
    // for.
    static std::vector<std::string> ProvidePictures(engine::PictureStore& store,
                                                    const std::vector<std::string>& paths);
    // Every picture the start flow's scenes and the home screen's windows name, each once.
    static std::vector<std::string> StartFlowPictures(const std::filesystem::path& resources);
    // Stands in for the start flow's missing pictures, naming them in the log.
    static void ProvideStartFlowPictures(AppHost& host);

    // Adds the demo driver to a home screen that has none yet; returns the driver.
    static ShowcaseController* Dress(engine::GameObject& menu);
};

}  // namespace desktop

#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class AppHost;
class ComponentRegistry;
class PictureStore;

// The showcase the program opens until the game's own scenes exist: a window layout
// (showcase/Showcase.json in the packaged resources) with a panel, buttons that click and
// bounce, texts in several scripts, fill bars, a faded panel and a turned and a scaled element,
// driven by ShowcaseController.
//
// Its pictures are the generated interface art plus a backdrop gradient made in code. When
// the art has not been generated, each missing picture is stood in for by a plain white one
// (tinted by its image's colour) and a message names them and the build target that makes
// them, so the showcase still opens.
class ShowcaseScene {
  public:
    static constexpr const char* kFolder = "showcase";
    static constexpr const char* kFile = "Showcase.json";
    static constexpr const char* kBackdrop = "showcase/backdrop";

    // Registers the program's own components ("ShowcaseController").
    static void RegisterComponents(ComponentRegistry& registry);

    static std::filesystem::path LayoutFile(const std::filesystem::path& resources);

    // Every "sprite" path in a layout tree, in tree order, each once.
    static std::vector<std::string> SpritePaths(const nlohmann::json& tree);
    // Registers the backdrop, and a stand-in for each path the store cannot load; returns
    // the paths stood in for.
    static std::vector<std::string> ProvidePictures(PictureStore& store,
                                                    const std::vector<std::string>& paths);

    // Builds the showcase as a root of the active scene; false with `error` set when the
    // layout cannot be read or loaded.
    static bool Open(AppHost& host, std::string& error);
};

}  // namespace engine

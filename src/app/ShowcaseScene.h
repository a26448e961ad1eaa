#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class AppHost;
class ComponentRegistry;
class PictureStore;

// The showcase the program opens until the game's own scenes exist, as the home screen
// "MainMenu" of the app frame: a window layout (showcase/MainMenu.json in the packaged
// resources) with a panel, buttons that click and bounce or open popups through the window
// stack, texts in several scripts, fill bars, a faded panel and a turned and a scaled element,
// driven by ShowcaseController. It is placed under the frame's interface root and listed
// with the stack's pre-placed windows as a full screen, so the back rule only hides it.
//
// Its pictures are the generated interface art plus a backdrop gradient made in code. When
// the art has not been generated, each missing picture (of the home screen and of the windows
// it opens) is stood in for by a plain white one
// (tinted by its image's colour) and a message names them and the build target that makes
// them, so the showcase still opens.
class ShowcaseScene {
  public:
    static constexpr const char* kFolder = "showcase";
    static constexpr const char* kFile = "MainMenu.json";
    // The window name it carries on the stack.
    static constexpr const char* kWindowName = "MainMenu";
    static constexpr const char* kBackdrop = "showcase/backdrop";
    // The packaged windows the home screen opens; their pictures get stand-ins as well.
    static constexpr const char* kOpenedWindows[] = {"ShowcasePopup", "SelectLanguage"};

    // Registers the program's own components ("ShowcaseController").
    static void RegisterComponents(ComponentRegistry& registry);

    static std::filesystem::path LayoutFile(const std::filesystem::path& resources);

    // Every "sprite" path in a layout tree, in tree order, each once.
    static std::vector<std::string> SpritePaths(const nlohmann::json& tree);
    // Registers the backdrop, and a stand-in for each path the store cannot load; returns
    // the paths stood in for.
    static std::vector<std::string> ProvidePictures(PictureStore& store,
                                                    const std::vector<std::string>& paths);

    // Builds the showcase under the host's interface root and lists it with the stack's
    // pre-placed windows; false with `error` set when the layout cannot be read or loaded or
    // the frame is not booted.
    static bool Open(AppHost& host, std::string& error);
};

}  // namespace engine

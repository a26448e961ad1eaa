#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/FontLibrary.h"
#include "app/ScreenFit.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/LayoutLoader.h"
#include "engine/ObjectWorld.h"
#include "engine/PictureStore.h"
#include "engine/Ref.h"
#include "engine/SceneFiles.h"
#include "engine/WindowLibrary.h"
#include "platform/LocalAnalytics.h"
#include "platform/LocalRemoteSettings.h"
#include "platform/Reachability.h"
#include "platform/UrlOpener.h"

namespace engine {

class SystemClock;

// The engine and the services around it that the desktop program runs, in a window or
// offscreen: clock, frame loop, object world with the UI, game and program components
// registered, input and its event system, the picture store (packaged resources, then the
// generated interface art), layout loader, window and scene files, fonts and the text measurer.
//
// Opening the default view boots the app frame on top of that: the interface root
// "UICanvas", the window stack (loading packaged windows from this host's window library),
// the input gate with its back key, the orientation controller and the interface sound player
// (showcase/UIAudio.json: its own source for taps, a looping music source and the four clips
// by name), which starts the menu music with its fade-in; the showcase then sits at the bottom
// of the stack as the home screen "MainMenu". The window library is handed to
// the stack as process state and taken back when the host goes.
//
// Construction order is destruction order reversed, so the world goes before its engine and
// the fonts (which texts measure with) last. One host per thread at a time, as engines and
// worlds are current per thread.
class AppHost {
  public:
    struct Options {
        // The player's data folder and a settings database in it; off, settings stay in
        // memory and nothing is written (screenshots, tests).
        bool persistent = false;
        // A manual clock stepped by the caller (screenshots, tests); off, the system clock.
        bool manualClock = false;
        std::filesystem::path fontRoot = FontLibrary::kSystemFonts;
        // Searched after the packaged resources; empty: the build tree's generated art.
        std::filesystem::path artRoot;
    };

    // Null with `error` set when the fonts are missing.
    static std::unique_ptr<AppHost> Create(const Options& options, std::string& error);
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    Engine& GetEngine() { return *engine_; }
    ObjectWorld& World() { return *world_; }
    Input& GetInput() { return *input_; }
    EventSystem& Events() { return *events_; }
    PictureStore& Pictures() { return *pictures_; }
    LayoutLoader& Loader() { return *loader_; }
    WindowLibrary& Windows() { return *windows_; }
    SceneFiles& Scenes() { return *scenes_; }
    FontLibrary& Fonts() { return *fonts_; }
    const std::filesystem::path& Resources() const { return resources_; }
    // The system clock, for measuring frames; null with a manual clock.
    SystemClock* RealClock() { return realClock_; }

    // Fits the screen into a window (or offscreen target) of that many pixels and gives the
    // world the screen size when it changed.
    ScreenFit::Result Resize(int width, int height);

    // Opens what the program shows: a scene file by name, a packaged window by name on a
    // canvas of its own, or (both empty) the app frame with the showcase as its home screen.
    // False with `error` set when it cannot be loaded; nothing of it is left in the tree then
    // (a frame already booted stays).
    bool Open(std::string_view scene, std::string_view window, std::string& error);

    // The interface root of the booted frame; null before the frame is booted and once the
    // object is gone.
    GameObject* InterfaceRoot() const { return interfaceRoot_.Get(); }

    // The generated interface art of this build.
    static std::filesystem::path BuildArtRoot();
    // The generated sounds of this build (SPOTDIFF_SOUND_DIR overrides it).
    static std::filesystem::path BuildSoundRoot();
    // Where the audio sink looks for sounds, in order: the packaged resources' "sounds", then
    // the generated sounds.
    std::vector<std::filesystem::path> SoundRoots() const;

    // The sound player's layout, relative to the resources.
    static constexpr const char* kSoundLayout = "showcase/UIAudio.json";

  private:
    AppHost() = default;

    // Builds the frame's interface root, window stack, input gate, orientation controller
    // and sound player as roots of the active scene and starts the menu music. Only once per
    // host.
    void BootFrame();
    // Places the sound player; a layout that is missing or does not load is reported on
    // stderr and the frame runs silent, as sound is not needed to play.
    void BootSound();
    // Places the game's controllers (service hub with the remote settings, profile, progress
    // files, play sessions, cloud layer) on one holder of the active scene.
    void BootControllers();

    std::unique_ptr<FontLibrary> fonts_;
    SystemClock* realClock_ = nullptr;
    std::unique_ptr<Engine> engine_;
    // The outside services of a persistent run. They go after the objects that call them and
    // before the engine whose main loop their worker threads post to.
    std::unique_ptr<LocalRemoteSettings> remoteSettings_;
    std::unique_ptr<LocalAnalytics> analytics_;
    std::unique_ptr<DesktopReachability> reachability_;
    std::unique_ptr<UrlOpener> urlOpener_;
    std::unique_ptr<ObjectWorld> world_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<PictureStore> pictures_;
    std::unique_ptr<LayoutLoader> loader_;
    std::unique_ptr<WindowLibrary> windows_;
    std::unique_ptr<SceneFiles> scenes_;
    std::filesystem::path resources_;
    Ref<GameObject> interfaceRoot_;
    ScreenFit::Result fit_;
    bool fitted_ = false;
};

}  // namespace engine

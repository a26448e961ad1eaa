#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/FontLibrary.h"
#include "app/ScreenFit.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/LayoutLoader.h"
#include "engine/Notice.h"
#include "engine/ObjectWorld.h"
#include "engine/Paths.h"
#include "engine/PictureStore.h"
#include "engine/Ref.h"
#include "engine/SceneFiles.h"
#include "engine/WindowLibrary.h"
#include "frame/GameSession.h"
#include "platform/CrashReport.h"
#include "platform/DeviceRegion.h"
#include "platform/LocalAnalytics.h"
#include "platform/LocalRemoteSettings.h"
#include "platform/LocalRewardedVideos.h"
#include "platform/LoggingCrashLog.h"
#include "platform/ObjectStore.h"
#include "platform/PackStore.h"
#include "platform/PushMessages.h"
#include "platform/Reachability.h"
#include "platform/RedisMultiplayer.h"
#include "platform/S3ObjectStore.h"
#include "platform/SocialLogin.h"
#include "platform/StoreUpdates.h"
#include "platform/UrlOpener.h"
#include "platform/WebRequest.h"

namespace engine {
class SystemClock;
}  // namespace engine

namespace desktop {

// The engine and the services around it that the desktop program runs, in a window or
// offscreen: clock, frame loop, object world with the UI, game and program components
// registered, input and its event system, the picture store (packaged resources, then the
// generated interface art), layout loader, window and scene files, fonts and the text measurer,
// and the services the game reaches as process state: the window library the stack loads
// from, the language controller's resources, the player's folders. The host owns the run's
// game session (GameSession), so each host starts from fresh run state.
//
// The start flow (Open with no scene and no window) loads the first scene "LoadingScene",
// whose loading screen loads "MainScene" in the background and removes itself once it is in.
// Every scene that comes up with an interface root "UICanvas" is connected to the program: the
// home screen "MainMenu" under it gets the program's demo driver (ShowcaseController), and the
// menu music starts with its fade-in. The window stack's root and pre-placed windows are
// stated in the scene file with the stack.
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
        // With `persistent`: the roots to run in instead of the player's own (a script run's
        // private copy of the data it was given). Crash reports then go to standard error,
        // and earlier ones are not looked for.
        std::optional<engine::Paths> paths;
        // The outside services of this machine without a data folder (a script run that goes
        // online): remote settings from the packaged file, an analytics log that keeps
        // nothing, the object store and the store packs. A persistent run always has them.
        bool services = false;
        // With `persistent`: the desktop's own link and stand-ins (reachability from
        // SPOTDIFF_OFFLINE, the browser for links, the store's and the social network's
        // answers). A script run brings its own link and leaves the others out.
        bool desktopFacilities = true;
        // A manual clock stepped by the caller (screenshots, tests); off, the system clock.
        bool manualClock = false;
        // Starts as a player who has answered both consent questions before (the two answers
        // and the current consent flow stored, over whatever the data held): no consent
        // window opens and the start-up gate starts the services 1 s in.
        bool consentGiven = false;
        std::filesystem::path fontRoot = FontLibrary::kSystemFonts;
        // Searched after the packaged resources; empty: the build tree's generated art.
        std::filesystem::path artRoot;
    };

    // Null with `error` set when the fonts are missing.
    static std::unique_ptr<AppHost> Create(const Options& options, std::string& error);
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    engine::Engine& GetEngine() { return *engine_; }
    engine::ObjectWorld& World() { return *world_; }
    engine::Input& GetInput() { return *input_; }
    engine::EventSystem& Events() { return *events_; }
    engine::PictureStore& Pictures() { return *pictures_; }
    engine::LayoutLoader& Loader() { return *loader_; }
    engine::WindowLibrary& Windows() { return *windows_; }
    engine::SceneFiles& Scenes() { return *scenes_; }
    FontLibrary& Fonts() { return *fonts_; }
    const std::filesystem::path& Resources() const { return resources_; }
    // The system clock, for measuring frames; null with a manual clock.
    engine::SystemClock* RealClock() { return realClock_; }

    // Fits the screen into a window (or offscreen target) of that many pixels and gives the
    // world the screen size when it changed.
    ScreenFit::Result Resize(int width, int height);

    // Opens what the program shows: a scene file by name, a packaged window by name on a
    // canvas of its own, or (both empty) the start flow from the first scene. False with
    // `error` set when it cannot be loaded; nothing of it is left in the tree then.
    bool Open(std::string_view scene, std::string_view window, std::string& error);

    // The interface root of the scene last connected to the frame; null before a scene with
    // one came up and once the object is gone.
    engine::GameObject* InterfaceRoot() const { return interfaceRoot_.Get(); }

    // The packaged resources found for this program (SPOTDIFF_ASSETS_DIR, beside the program,
    // or the source tree's).
    static std::filesystem::path PackagedResources();
    // The generated interface art of this build.
    static std::filesystem::path BuildArtRoot();
    // The generated sounds of this build (SPOTDIFF_SOUND_DIR overrides it).
    static std::filesystem::path BuildSoundRoot();
    // The store packs the desktop program serves (LocalPackStore): "packs" of the resources
    // when installed there, else SPOTDIFF_PACK_DIR, else the level generator's packs in the
    // build tree.
    static std::filesystem::path PackFolder(const std::filesystem::path& resources);
    // Where the audio sink looks for sounds, in order: the packaged resources' "sounds", then
    // the generated sounds.
    std::vector<std::filesystem::path> SoundRoots() const;

    // The object store the game's content downloads read, chosen by process variables: S3 at
    // SPOTDIFF_S3_ENDPOINT when that is set (region SPOTDIFF_S3_REGION, else us-west-2; the
    // key pair SPOTDIFF_S3_ACCESS_KEY_ID and SPOTDIFF_S3_SECRET_ACCESS_KEY, with
    // SPOTDIFF_S3_SESSION_TOKEN for temporary credentials; without a key pair, the cloud
    // identity's temporary credentials `identity` when given), otherwise the folder
    // SPOTDIFF_OBJECT_DIR, otherwise "objects" in `resources`. The store is current.
    using Variables = std::function<std::optional<std::string>(std::string_view name)>;
    static std::unique_ptr<platform::ObjectStore> OpenObjectStore(
        const Variables& variable, const std::filesystem::path& resources,
        platform::S3CredentialSource identity = nullptr);

    // Where the duels' multiplayer service listens: SPOTDIFF_DUEL_SERVER ("host:port", "host"
    // or "redis://host:port"), else the local port 127.0.0.1:6379 (what scripts/duel-server.sh
    // starts). An unreadable setting is reported and the local port taken.
    static platform::RedisAddress DuelServer(const Variables& variable);
    // The address read at start-up, for the duel controllers that will connect to it.
    const platform::RedisAddress& DuelServerAddress() const { return duelServer_; }

    // The first scene of the start flow.
    static constexpr const char* kFirstScene = "LoadingScene";
    // The interface root a scene connects to the frame through.
    static constexpr const char* kInterfaceRoot = "UICanvas";

  private:
    AppHost() = default;

    // The steps of Create, in its order: the player's storage and the local services (giving
    // the folder crash reports go to, empty for none), the shared services, the crash report,
    // the world with its windows and pictures, and the process state that reaches them.
    std::filesystem::path OpenStorage(const Options& options);
    void OpenSharedServices();
    void InstallCrashReport(const std::filesystem::path& crashFolder);
    void BuildWorld(const Options& options);
    void ShareWithControllers();

    // Connects a scene that came up to the frame (see the class comment); a scene without an
    // interface root is left alone.
    void ConnectFrame();
    // Loads a scene file by name as the new single scene.
    bool LoadSceneFile(std::string_view scene, std::string& error);

    // The run's game state, current on this thread for the host's lifetime; first in, last
    // out, so every controller that reaches it goes before it.
    spotdiff::GameSession session_;
    spotdiff::GameSession::Scope sessionScope_{session_};
    std::unique_ptr<FontLibrary> fonts_;
    engine::SystemClock* realClock_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    // The outside services of a persistent run. They go after the objects that call them and
    // before the engine whose main loop their worker threads post to.
    std::unique_ptr<platform::LocalRemoteSettings> remoteSettings_;
    std::unique_ptr<platform::LocalAnalytics> analytics_;
    // The crash log's keys and breadcrumbs as entries of the game's log; the crash report
    // below keeps them for a crash and passes each on to it (so it is declared first and goes
    // last).
    std::unique_ptr<platform::LoggingCrashLog> crashLog_;
    std::unique_ptr<platform::CrashReport> crashReport_;
    std::unique_ptr<platform::DesktopReachability> reachability_;
    std::unique_ptr<platform::UrlOpener> urlOpener_;
    std::unique_ptr<platform::DesktopStoreUpdates> storeUpdates_;
    std::unique_ptr<platform::DesktopSocialLogin> socialLogin_;
    std::unique_ptr<platform::DesktopDeviceRegion> deviceRegion_;
    std::unique_ptr<platform::LocalPushMessages> pushMessages_;
    std::unique_ptr<platform::ObjectStore> objectStore_;
    platform::RedisAddress duelServer_;
    // The web requests of the address check, when the environment names a web API.
    std::unique_ptr<platform::WebRequest> webRequest_;
    std::unique_ptr<platform::PackStore> packStore_;
    std::unique_ptr<engine::ObjectWorld> world_;
    std::unique_ptr<engine::Input> input_;
    std::unique_ptr<engine::EventSystem> events_;
    std::unique_ptr<engine::PictureStore> pictures_;
    std::unique_ptr<engine::LayoutLoader> loader_;
    std::unique_ptr<engine::WindowLibrary> windows_;
    std::unique_ptr<engine::SceneFiles> scenes_;
    // The test adverts of this machine, in every run (they write nothing); built from the
    // window library, and gone before the world their window lives in.
    std::unique_ptr<platform::LocalRewardedVideos> rewardedVideos_;
    std::filesystem::path resources_;
    engine::Ref<engine::GameObject> interfaceRoot_;
    engine::Subscription sceneLoaded_;
    ScreenFit::Result fit_;
    bool fitted_ = false;
};

}  // namespace desktop

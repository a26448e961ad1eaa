#include "app/AppHost.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/SdlUrlOpener.h"
#include "app/ShowcaseScene.h"
#include "app/TextLayout.h"
#include "cloud/DataBaseManager.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/Clock.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Paths.h"
#include "engine/SqliteSettings.h"
#include "engine/UiComponents.h"
#include "frame/InputController.h"
#include "frame/LocaleManager.h"
#include "frame/OrientationDetector.h"
#include "frame/StackManager.h"
#include "frame/UIAudioController.h"
#include "game/GameComponents.h"
#include "profile/RemoteConfig.h"
#include "profile/SessionManager.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/XMLParser.h"
#include "services/FirebaseController.h"

namespace engine {

namespace {

std::optional<std::string> ProcessVariable(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::filesystem::path RunningProgram() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe;
}

}  // namespace

std::filesystem::path AppHost::BuildArtRoot() {
    if (const auto overridden = ProcessVariable("SPOTDIFF_ART_DIR"))
        return *overridden;
    return SPOT_GENERATED_ART;
}

std::filesystem::path AppHost::BuildSoundRoot() {
    if (const auto overridden = ProcessVariable("SPOTDIFF_SOUND_DIR"))
        return *overridden;
    return SPOT_GENERATED_SOUNDS;
}

std::vector<std::filesystem::path> AppHost::SoundRoots() const {
    return {resources_ / "sounds", BuildSoundRoot()};
}

std::unique_ptr<AppHost> AppHost::Create(const Options& options, std::string& error) {
    std::unique_ptr<AppHost> host(new AppHost());
    host->fonts_ = FontLibrary::Open(error, options.fontRoot);
    if (!host->fonts_)
        return nullptr;

    std::unique_ptr<Clock> clock;
    if (options.manualClock) {
        clock = std::make_unique<ManualClock>();
    } else {
        auto system = std::make_unique<SystemClock>();
        host->realClock_ = system.get();
        clock = std::move(system);
    }
    host->engine_ = std::make_unique<Engine>(std::move(clock));

    if (options.persistent) {
        const Paths paths = Paths::FromEnvironment();
        host->resources_ = paths.Resources();
        host->engine_->SetSettings(std::make_unique<SqliteSettings>(paths.SettingsFile()));
        host->remoteSettings_ = std::make_unique<LocalRemoteSettings>(paths);
        host->analytics_ = std::make_unique<LocalAnalytics>(paths);
        host->reachability_ = std::make_unique<DesktopReachability>();
        host->urlOpener_ = std::make_unique<SdlUrlOpener>();
        // The player record and progress files live in the data folder; their templates are
        // packaged resources.
        XMLParser::SetFolders(paths.Data(), paths.Resources());
    } else {
        host->resources_ =
            Paths::Resolve(ProcessVariable, RunningProgram(), SPOT_SOURCE_ASSETS).Resources();
        // Nothing of the player's is written; the packaged templates are still readable.
        XMLParser::SetFolders({}, host->resources_);
    }

    host->world_ = std::make_unique<ObjectWorld>(*host->engine_);
    RegisterUiComponents(host->world_->Components());
    RegisterGameComponents(host->world_->Components());
    ShowcaseScene::RegisterComponents(host->world_->Components());
    host->input_ = std::make_unique<Input>(*host->engine_);
    host->events_ = std::make_unique<EventSystem>(*host->world_, *host->input_);

    host->pictures_ = std::make_unique<PictureStore>(host->resources_);
    host->pictures_->AddSearchRoot(options.artRoot.empty() ? BuildArtRoot() : options.artRoot);
    host->loader_ = std::make_unique<LayoutLoader>(*host->world_);
    host->loader_->SetPictureStore(host->pictures_.get());
    host->windows_ = std::make_unique<WindowLibrary>(*host->loader_, host->resources_);
    host->scenes_ = std::make_unique<SceneFiles>(*host->loader_, host->resources_);
    host->scenes_->Install(host->world_->Scenes());

    Text::SetMeasurer(TextLayout::MakeMeasurer(*host->fonts_));
    return host;
}

AppHost::~AppHost() {
    // The stack is a process-wide service: it must not keep loading from a library that is
    // about to go.
    if (Quillmoor::Controllers::StackManager::GetWindowLibrary() == windows_.get())
        Quillmoor::Controllers::StackManager::SetWindowLibrary(nullptr);
    // The objects go while the services their hooks may reach still exist.
    world_.reset();
    Text::SetMeasurer({});
}

void AppHost::BootFrame() {
    using Quillmoor::Controllers::InputController;
    using Quillmoor::Controllers::StackManager;
    if (interfaceRoot_)
        return;
    // The input gate is process state: a gate an earlier host left closed must not hold this
    // one's buttons.
    InputController::_canInput = true;
    InputController::isLoading = false;

    GameObject* canvas = world_->CreateObject("UICanvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->SetReferenceResolution({640.0f, 1136.0f});
    scaler->SetMatchWidthOrHeight(0.0f);
    canvas->AddComponent<GraphicRaycaster>();
    interfaceRoot_ = canvas;

    GameObject* stackHolder = world_->CreateObject("StackManager");
    auto* stack = stackHolder->AddComponent<StackManager>();
    stack->UICanvas = canvas;
    StackManager::SetWindowLibrary(windows_.get());
    InputController::Instance();
    OrientationDetector::Instance();
    // Texts follow the stored language, or the system language on a first launch.
    LocaleManager::SetResources(resources_, pictures_.get());
    LocaleManager::Instance();
    BootControllers();
    BootSound();
}

void AppHost::BootControllers() {
    GameObject* hub = world_->CreateObject("GameControllers");
    hub->AddComponent<RemoteConfig>();
    hub->AddComponent<FirebaseController>();
    hub->AddComponent<UserProfile>();
    hub->AddComponent<UserDataManager>();
    hub->AddComponent<DataBaseManager>();
    hub->AddComponent<SessionManager>();
}

void AppHost::BootSound() {
    const std::filesystem::path file = resources_ / kSoundLayout;
    const LayoutResult result = loader_->Load(file, LayoutDocument::Kind::Window, nullptr);
    if (!result.Ok()) {
        if (GameObject* partial = result.Root())
            world_->Destroy(*partial);
        std::fprintf(stderr, "spotdiff: interface sounds off, %s did not load:\n%s",
                     file.string().c_str(), result.Describe().c_str());
        return;
    }
    // The player came up with the layout (switches loaded, its own source taken); the menu
    // music is the home screen's and starts with the frame, fading in from its start volume.
    if (UIAudioController* audio = UIAudioController::Instance())
        audio->EnableBGSoundForUI();
}

ScreenFit::Result AppHost::Resize(int width, int height) {
    const ScreenFit::Result fit = ScreenFit::Fit(width, height);
    const bool changed = !fitted_ || fit.viewport.width != fit_.viewport.width ||
                         fit.viewport.height != fit_.viewport.height;
    fit_ = fit;
    fitted_ = true;
    if (changed)
        world_->SetScreenSize(fit.viewport.width, fit.viewport.height);
    return fit;
}

bool AppHost::Open(std::string_view scene, std::string_view window, std::string& error) {
    if (!scene.empty()) {
        if (!scenes_->Exists(scene)) {
            error = "no scene file \"" + std::string(scene) + "\" under " + resources_.string() +
                    "/" + std::string(SceneFiles::kFolder);
            return false;
        }
        world_->Scenes().LoadScene(std::string(scene));
        if (!scenes_->LastResult().Ok()) {
            error = scenes_->LastResult().Describe();
            return false;
        }
        return true;
    }
    if (!window.empty()) {
        if (!windows_->Exists(window)) {
            error = "no window file \"" + std::string(window) + "\" under " + resources_.string() +
                    "/" + std::string(WindowLibrary::kFolder);
            return false;
        }
        // A packaged window expects to sit on a root canvas scaled to the reference screen.
        GameObject* canvas = world_->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        const ScreenSize& screen = world_->Screen();
        const bool portrait = screen.height > screen.width;
        scaler->SetReferenceResolution(portrait ? Vector2{640, 1136} : Vector2{1136, 640});
        scaler->SetMatchWidthOrHeight(portrait ? 0.0f : 1.0f);
        canvas->AddComponent<GraphicRaycaster>();
        const LayoutResult result = windows_->Instantiate(window, canvas);
        if (!result.Ok()) {
            world_->Destroy(*canvas);
            error = result.Describe();
            return false;
        }
        return true;
    }
    BootFrame();
    return ShowcaseScene::Open(*this, error);
}

}  // namespace engine

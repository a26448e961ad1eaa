#include "app/AppHost.h"

#include <cstdlib>
#include <optional>

#include "app/SdlUrlOpener.h"
#include "app/ShowcaseController.h"
#include "app/ShowcaseScene.h"
#include "app/TextLayout.h"
#include "cloud/CloudSettings.h"
#include "cloud/ProviderCloudGateway.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/Clock.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "engine/SqliteSettings.h"
#include "engine/UiComponents.h"
#include "frame/ExtentionMenthods.h"
#include "frame/SDKInitializer.h"
#include "frame/audio/UIAudioController.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/windows/StackManager.h"
#include "game/GameComponents.h"
#include "game/GameWiring.h"
#include "home/MainMenu.h"
#include "platform/LocalObjectStore.h"
#include "platform/LocalPackStore.h"
#include "platform/S3ObjectStore.h"
#include "platform/WebRequest.h"
#include "play/FoundMarkStyle.h"
#include "profile/XMLParser.h"
#include "services/GDPRController.h"

using namespace spotdiff;

namespace desktop {

using namespace engine;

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

std::filesystem::path AppHost::PackagedResources() {
    return Paths::Resolve(ProcessVariable, RunningProgram(), SPOT_SOURCE_ASSETS).Resources();
}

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

std::filesystem::path AppHost::PackFolder(const std::filesystem::path& resources) {
    if (std::error_code error; std::filesystem::is_directory(resources / "packs", error))
        return resources / "packs";
    if (const auto overridden = ProcessVariable("SPOTDIFF_PACK_DIR");
        overridden && !overridden->empty())
        return *overridden;
    return std::filesystem::path(SPOT_GENERATED_DELIVERY) / "packs";
}

platform::RedisAddress AppHost::DuelServer(const Variables& variable) {
    const auto setting = variable("SPOTDIFF_DUEL_SERVER");
    if (!setting || setting->empty())
        return platform::RedisAddress{};
    if (const auto address = platform::ParseRedisAddress(*setting))
        return *address;
    engine::LogWarning("DuelServer") << "SPOTDIFF_DUEL_SERVER \"" << *setting
                                     << "\" is not host:port; the duels use 127.0.0.1:6379";
    return platform::RedisAddress{};
}

std::unique_ptr<platform::ObjectStore> AppHost::OpenObjectStore(
    const Variables& variable, const std::filesystem::path& resources,
    platform::S3CredentialSource identity) {
    if (const auto endpoint = variable("SPOTDIFF_S3_ENDPOINT"); endpoint && !endpoint->empty()) {
        platform::S3Settings settings;
        settings.endpoint = *endpoint;
        if (const auto region = variable("SPOTDIFF_S3_REGION"); region && !region->empty())
            settings.region = *region;
        const platform::SigV4Credentials credentials{
            variable("SPOTDIFF_S3_ACCESS_KEY_ID").value_or(""),
            variable("SPOTDIFF_S3_SECRET_ACCESS_KEY").value_or(""),
            variable("SPOTDIFF_S3_SESSION_TOKEN").value_or("")};
        if (credentials.accessKeyId.empty() && identity)
            return std::make_unique<platform::S3ObjectStore>(settings, std::move(identity));
        return std::make_unique<platform::S3ObjectStore>(settings,
                                                         [credentials] { return credentials; });
    }
    if (const auto folder = variable("SPOTDIFF_OBJECT_DIR"); folder && !folder->empty())
        return std::make_unique<platform::LocalObjectStore>(*folder);
    return std::make_unique<platform::LocalObjectStore>(resources / "objects");
}

std::vector<std::filesystem::path> AppHost::SoundRoots() const {
    return {resources_ / "sounds", BuildSoundRoot()};
}

std::filesystem::path AppHost::OpenStorage(const Options& options) {
    std::filesystem::path crashFolder;
    if (options.persistent) {
        const Paths paths = options.paths ? *options.paths : Paths::FromEnvironment();
        if (options.paths)
            (void)paths.CreateFolders();
        resources_ = paths.Resources();
        engine_->SetSettings(std::make_unique<SqliteSettings>(paths.SettingsFile()));
        remoteSettings_ = std::make_unique<platform::LocalRemoteSettings>(paths);
        analytics_ = std::make_unique<platform::LocalAnalytics>(paths);
        if (options.desktopFacilities) {
            reachability_ = std::make_unique<platform::DesktopReachability>();
            urlOpener_ = std::make_unique<SdlUrlOpener>();
            storeUpdates_ = std::make_unique<platform::DesktopStoreUpdates>();
            socialLogin_ = std::make_unique<platform::DesktopSocialLogin>();
            deviceRegion_ = std::make_unique<platform::DesktopDeviceRegion>();
        }
        // The player record and progress files live in the data folder; their templates are
        // packaged resources.
        XMLParser::SetFolders(paths.Data(), paths.Resources());
        if (!options.paths) {
            crashFolder = paths.Data() / platform::CrashReport::kFolderName;
            // A crash of an earlier run is told once, at the next start.
            for (const std::filesystem::path& report :
                 platform::CrashReport::TakePending(crashFolder))
                engine::LogWarning("CrashReport")
                    << "the game crashed in an earlier run; its crash report is "
                    << report.string();
        }
    } else {
        resources_ = PackagedResources();
        // Nothing of the player's is written; the packaged templates are still readable.
        XMLParser::SetFolders({}, resources_);
        if (options.services) {
            remoteSettings_ = std::make_unique<platform::LocalRemoteSettings>(
                std::filesystem::path(), resources_ / platform::LocalRemoteSettings::FileName);
            analytics_ = std::make_unique<platform::LocalAnalytics>(std::filesystem::path());
        }
    }
    return crashFolder;
}

void AppHost::OpenSharedServices() {
    duelServer_ = DuelServer(ProcessVariable);
    pushMessages_ = std::make_unique<platform::LocalPushMessages>();
    packStore_ = std::make_unique<platform::LocalPackStore>(PackFolder(resources_));
    // The cloud layer stays offline unless the environment names its services; an S3
    // store without a key pair of its own then signs with the cloud identity's credentials.
    spotdiff::CloudSettings cloud = spotdiff::CloudSettings::FromEnvironment(ProcessVariable);
    platform::S3CredentialSource identity;
    if (cloud.HasCloud()) {
        auto gateway = std::make_shared<spotdiff::ProviderCloudGateway>(cloud);
        identity = gateway->StorageCredentials();
        spotdiff::CloudGateway::Install(std::move(gateway));
    }
    objectStore_ = OpenObjectStore(ProcessVariable, resources_, identity);
    if (!cloud.webApiHost.empty() && platform::WebRequest::Current() == nullptr)
        webRequest_ = std::make_unique<platform::CurlWebRequest>();
    spotdiff::CloudSettings::Set(std::move(cloud));
}

void AppHost::InstallCrashReport(const std::filesystem::path& crashFolder) {
    // A crash writes the breadcrumbs into the player's data folder, or to standard error in a
    // run that has none of its own.
    crashLog_ = std::make_unique<platform::LoggingCrashLog>();
    crashReport_ = std::make_unique<platform::CrashReport>(crashLog_.get());
    crashReport_->Install(crashFolder, "spotdiff " SPOT_VERSION);
}

void AppHost::BuildWorld(const Options& options) {
    // The lower game folders reach the higher ones through links; they are in place before
    // the first component comes up.
    WireGameFolders();
    world_ = std::make_unique<ObjectWorld>(*engine_);
    RegisterUiComponents(world_->Components());
    RegisterGameComponents(world_->Components());
    ShowcaseScene::RegisterComponents(world_->Components());
    input_ = std::make_unique<Input>(*engine_);
    events_ = std::make_unique<EventSystem>(*world_, *input_);

    pictures_ = std::make_unique<PictureStore>(resources_);
    pictures_->AddSearchRoot(options.artRoot.empty() ? BuildArtRoot() : options.artRoot);
    loader_ = std::make_unique<LayoutLoader>(*world_);
    loader_->SetPictureStore(pictures_.get());
    windows_ = std::make_unique<WindowLibrary>(*loader_, resources_);
    scenes_ = std::make_unique<SceneFiles>(*loader_, resources_);
    rewardedVideos_ = std::make_unique<platform::LocalRewardedVideos>(*windows_);
    scenes_->Install(world_->Scenes());
}

void AppHost::ShareWithControllers() {
    // Process state the game's controllers reach: the stack loads packaged windows from this
    // host's library, and texts follow the stored language from these resources. The input
    // gate and the other run state start fresh with the host's own session.
    Quillmoor::Controllers::StackManager::SetWindowLibrary(windows_.get());
    LocaleManager::SetResources(resources_, pictures_.get());
    FoundMarkStyle::SetPictures(pictures_.get());
    sceneLoaded_ =
        world_->Scenes().SceneLoaded().Subscribe([this](const std::string&) { ConnectFrame(); });

    Text::SetMeasurer(TextLayout::MakeMeasurer(*fonts_));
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

    const std::filesystem::path crashFolder = host->OpenStorage(options);
    if (options.persistent || options.services)
        host->OpenSharedServices();
    host->InstallCrashReport(crashFolder);
    if (options.consentGiven) {
        engine::SettingsStore& settings = host->engine_->Settings();
        settings.SetInt(spotdiff::GDPRController::kNewFlowKey, 1);
        settings.SetInt(SDKInitializer::kConsentKey, 1);
        settings.SetInt(SDKInitializer::kPersonalizeOfferKey, 1);
    }
    host->BuildWorld(options);
    host->ShareWithControllers();
    return host;
}

AppHost::~AppHost() {
    // The stack is a process-wide service: it must not keep loading from a library that is
    // about to go.
    if (Quillmoor::Controllers::StackManager::GetWindowLibrary() == windows_.get())
        Quillmoor::Controllers::StackManager::SetWindowLibrary(nullptr);
    LocaleManager::SetResources({}, nullptr);
    if (FoundMarkStyle::Pictures() == pictures_.get())
        FoundMarkStyle::SetPictures(nullptr);
    sceneLoaded_.Reset();
    // The objects go while the services their hooks may reach still exist; a video on screen
    // goes with its service, before them.
    rewardedVideos_.reset();
    world_.reset();
    Text::SetMeasurer({});
}

void AppHost::ConnectFrame() {
    GameObject* canvas = nullptr;
    for (GameObject* root : world_->Scenes().ActiveScene().GetRootGameObjects()) {
        if (root->Name() == kInterfaceRoot) {
            canvas = root;
            break;
        }
    }
    if (canvas == nullptr)
        return;
    interfaceRoot_ = canvas;
    // The stack takes its root and its pre-placed windows from the scene file; the program
    // only adds its demo driver to the home screen.
    GameObject* menu = canvas->FindChild(ShowcaseScene::kWindowName);
    if (menu != nullptr && menu->GetComponent<MainMenu>() != nullptr)
        ShowcaseScene::Dress(*menu);
    // The menu music is the home screen's and starts with it, fading in from its start volume.
    if (auto* audio = Object::FindObjectOfType<UIAudioController>())
        audio->EnableBGSoundForUI();
}

bool AppHost::LoadSceneFile(std::string_view scene, std::string& error) {
    if (!scenes_->Exists(scene)) {
        error = "no scene file \"" + std::string(scene) + "\" under " + resources_.string() + "/" +
                std::string(SceneFiles::kFolder);
        return false;
    }
    ShowcaseScene::ProvideStartFlowPictures(*this);
    world_->Scenes().LoadScene(std::string(scene));
    if (!scenes_->LastResult().Ok()) {
        error = scenes_->LastResult().Describe();
        return false;
    }
    return true;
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
    if (!scene.empty())
        return LoadSceneFile(scene, error);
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
        // Its opening effect plays as when the game opens it: windows draw their content at
        // scale zero until it grows.
        for (GameObject* child : canvas->Children())
            ExtentionMenthods::OnWindowSpawned(child);
        return true;
    }
    return LoadSceneFile(kFirstScene, error);
}

}  // namespace desktop

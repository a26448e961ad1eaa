/*
 * Boots the game without a display and takes it down again. The constructor works from the bottom
 * up: temporary folder, engine on a manual clock, recorders, world, input, pictures, layouts and
 * windows, then the canvas, the window stack and one first frame. A test then drives it through
 * taps, the back key or passing time, which end in engine steps. Window files written by a test
 * land in a generated folder that is searched before the others. The destructor unhooks the shared
 * pointers and frees the world before the services its objects may use.
 */
#include "support/GameHarness.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <system_error>

#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Image.h"
#include "engine/MemorySettings.h"
#include "engine/UiComponents.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "game/GameComponents.h"
#include "game/GameWiring.h"
#include "play/FoundMarkStyle.h"
#include "profile/UserProfile.h"
#include "services/FirebaseController.h"
#include "support/SeenTutorials.h"

using namespace spotdiff;

namespace engine {

namespace {

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

// A fresh folder under the system's temporary folder; the harness removes it.
std::filesystem::path MakeTempRoot() {
    // The six X characters are replaced in place by mkdtemp, so the string must be writable, and
    // afterwards it holds the real folder name that is returned.
    std::string pattern = (std::filesystem::temp_directory_path() / "game-harness-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("game harness: mkdtemp");
        std::abort();
    }
    return pattern;
}

// Anchors at the parent's opposite corners with a zero size delta make the rectangle exactly the
// parent's, whatever size that is.
void Stretch(GameObject& object) {
    RectTransform& rect = object.rect();
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
}

}  // namespace

GameHarness::GameHarness() : GameHarness(Options{}) {}

// The generated folder's path is built from the temporary root, which works because the root is
// declared first in the class and so is initialised first.
GameHarness::GameHarness(const Options& options)
    : tempRoot_(MakeTempRoot()), generatedRoot_(tempRoot_ / "generated") {
    paths_ = std::make_unique<Paths>(Paths::ForTest(tempRoot_));
    // An output file stream does not create folders, so this one must exist before a test writes
    // or withholds a window.
    std::filesystem::create_directories(generatedRoot_ / WindowLibrary::kFolder);

    auto clock = std::make_unique<ManualClock>();
    // The engine takes ownership on the next line; this plain pointer is kept for tests to move
    // time with and is valid only while the engine lives.
    clock_ = clock.get();
    engine_ = std::make_unique<Engine>(std::move(clock));
    engine_->SetSettings(std::make_unique<MemorySettings>());
    if (!options.newPlayer)
        StoreTutorialsSeen(engine_->Settings());
    // Past the consent window, so a home screen that starts opens no consent window over the
    // windows a test is about; the personalised-offer answer stays unstored, which keeps the
    // start-up gate closed as before. Consent tests delete the key.
    engine_->Settings().SetInt("GDPRPopup", 1);

    lifecycle_ = std::make_unique<platform::RecordingAppLifecycle>();
    crashLog_ = std::make_unique<platform::RecordingCrashLog>();
    plugin_ = std::make_unique<platform::DevicePlugin>();
    world_ = std::make_unique<ObjectWorld>(*engine_);
    world_->SetScreenSize(640, 1136);
    // Component types must be registered before a layout is loaded or a component is added by its
    // name.
    RegisterUiComponents(world_->Components());
    RegisterGameComponents(world_->Components());
    // The wiring installs its answers in the current session, which the harness's own scope has
    // already made its own.
    WireGameFolders();
    orientation_ = std::make_unique<platform::RecordingDeviceOrientation>(world_.get());
    input_ = std::make_unique<Input>(*engine_);
    events_ = std::make_unique<EventSystem>(*world_, *input_);

    pictures_ = std::make_unique<PictureStore>(paths_->Resources());
#ifdef SPOT_ART_DIR
    // The generated interface art (flags, buttons) the shipped layouts and lists name.
    pictures_->AddSearchRoot(SPOT_ART_DIR);
#endif
    loader_ = std::make_unique<LayoutLoader>(*world_);
    loader_->SetPictureStore(pictures_.get());
    FoundMarkStyle::SetPictures(pictures_.get());
    // A window a test writes (or withholds) stands in for the packaged one of that name.
    windows_ = std::make_unique<WindowLibrary>(*loader_, generatedRoot_);
    windows_->AddSearchRoot(paths_->Resources());
    // The library looks for its window folder beneath each root, so it is given the parent of the
    // test windows folder.
    windows_->AddSearchRoot(TestWindowsRoot().parent_path());

    // Subscribed before the home screen is pushed, so a notice raised by that push is recorded as
    // well.
    noticeLog_ = StackManager::OnScreenStatusChangedEvent.Subscribe(
        [this](bool isSpawned, const std::string& name) {
            notices_.push_back({isSpawned, name});
        });

    GameObject* canvas = world_->CreateObject("UICanvas");
    canvas->AddComponent<engine::Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->SetReferenceResolution({640.0f, 1136.0f});
    canvas->AddComponent<GraphicRaycaster>();
    canvas_ = canvas;

    world_->CreateObject("UserProfile")->AddComponent<UserProfile>();
    if (options.withServiceHub)
        world_->CreateObject("FirebaseController")->AddComponent<FirebaseController>();

    GameObject* stackHolder = world_->CreateObject("StackManager");
    stack_ = stackHolder->AddComponent<StackManager>();
    stack_->UICanvas = canvas;
    StackManager::SetWindowLibrary(windows_.get());
    // The returned objects are not needed; the calls bring up the input gate and the orientation
    // controller before the first frame.
    InputController::Instance();
    OrientationDetector::Instance();

    if (options.withMainMenu) {
        // Placed windows come back hidden, so the home screen is switched on before it is pushed.
        GameObject* mainMenu = PlaceWindow("MainMenu", true);
        mainMenu->SetActive(true);
        stack_->PushScreen(mainMenu);
    }
    // A test body therefore begins after one engine step, not at the moment of construction.
    Frame();
}

GameHarness::~GameHarness() {
    // The callback writes into this harness, so it is dropped first and notices raised during
    // teardown are not recorded.
    noticeLog_.Reset();
    // Cleared only when it is still this harness's library; a test may have reset the session or
    // set another one.
    if (StackManager::GetWindowLibrary() == windows_.get())
        StackManager::SetWindowLibrary(nullptr);
    // Objects go first, while every service their hooks may reach still exists.
    world_.reset();
    events_.reset();
    input_.reset();
    windows_.reset();
    loader_.reset();
    if (FoundMarkStyle::Pictures() == pictures_.get())
        FoundMarkStyle::SetPictures(nullptr);
    pictures_.reset();
    orientation_.reset();
    plugin_.reset();
    crashLog_.reset();
    lifecycle_.reset();
    // The engine goes after the world and the input, which were both built on a reference to it.
    engine_.reset();
    // With an error code the removal reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(tempRoot_, ignored);
}

Quillmoor::Controllers::StackManager& GameHarness::Stack() {
    if (!stack_) {
        std::cerr << "game harness: the window stack is gone\n";
        std::abort();
    }
    return *stack_;
}

void GameHarness::Frame() {
    engine_->Step(kFrame);
}

void GameHarness::Advance(double seconds) {
    // Whole frames first; the tolerance keeps 0.5 s at 30 frames despite rounding.
    const double frames = seconds / kFrame;
    const auto whole = static_cast<long>(std::floor(frames + 1e-6));
    for (long i = 0; i < whole; ++i)
        Frame();
    // For 0.04 s the quotient is 2.4, so two whole frames run and about 0.0067 s remains. For 0.5
    // s the remainder is only rounding noise, perhaps just below zero, and the check below drops
    // it.
    const double rest = seconds - static_cast<double>(whole) * kFrame;
    if (rest > 1e-9)
        engine_->Step(rest);
}

bool GameHarness::Tap(std::string_view path) {
    GameObject* target = GameObject::Find(path);
    if (target == nullptr) {
        std::cerr << "game harness: nothing active to tap at \"" << path << "\"\n";
        return false;
    }
    // The average of the four corners is the centre even when the rectangle is rotated: corner x
    // values of 100, 100, 300 and 300 give 200.
    Vector3 sum{};
    for (const Vector3& corner : target->rect().WorldCorners())
        sum = sum + corner;
    const Vector2 centre{sum.x / 4.0f, sum.y / 4.0f};
    input_->PointerDown(centre);
    input_->PointerUp(centre);
    Frame();
    // True says that the tap was sent, not that the target took it; something lying over it may
    // have.
    return true;
}

void GameHarness::PressBack() {
    input_->PressBack();
    Frame();
}

std::string GameHarness::TopWindowName() const {
    // A stack that has been destroyed gives an empty name here, and an empty list below, where
    // Stack() would abort.
    return stack_ ? stack_->PeekScreenName() : std::string();
}

std::vector<std::string> GameHarness::StackNames() const {
    std::vector<std::string> names;
    if (!stack_)
        return names;
    for (const Ref<GameObject>& entry : stack_->GameWindowStack)
        names.push_back(entry ? entry->Name() : std::string());
    return names;
}

void GameHarness::PauseApp(double gapSeconds) {
    lifecycle_->Pause(true);
    lifecycle_->Focus(false);
    engine_->BackgroundGap(gapSeconds);
    lifecycle_->Pause(false);
    lifecycle_->Focus(true);
}

GameObject* GameHarness::PlaceWindow(const std::string& name, bool isScreen) {
    GameObject* window = nullptr;
    if (windows_->Exists(name)) {
        const LayoutResult result = windows_->Instantiate(name, Canvas());
        // A layout that exists but does not load stops the whole run, so a withheld window cannot
        // be pre-placed.
        if (!result.Ok()) {
            std::cerr << "game harness: " << result.Describe();
            std::abort();
        }
        window = result.Root();
        // The asked name is forced on the root, so a path such as UICanvas/MainMenu finds it
        // whatever the layout calls it.
        window->SetName(name);
    } else {
        window = world_->CreateObject(name, Canvas());
        Stretch(*window);
        window->AddComponent<Image>();
        window->AddComponent<GraphicRaycaster>();
    }
    window->SetActive(false);
    // Needs a living stack, so the constructor places the home screen only after the stack is
    // made.
    Stack().prespawedScreens.emplace_back(window, isScreen);
    return window;
}

void GameHarness::WriteWindow(const std::string& name, const nlohmann::json& components) {
    // The image and the tap receiver come first, then the extra components in the order given.
    nlohmann::json all =
        nlohmann::json::array({{{"type", "Image"}}, {{"type", "GraphicRaycaster"}}});
    for (const nlohmann::json& component : components)
        all.push_back(component);
    const nlohmann::json layout = {
        {"name", name},
        {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
        {"components", all}};
    const std::filesystem::path file = generatedRoot_ / WindowLibrary::kFolder / (name + ".json");
    std::ofstream out(file);
    out << layout.dump(2) << '\n';
    // A stream that could not be opened stays failed, so this later check catches that too.
    if (!out) {
        std::cerr << "game harness: cannot write " << file << '\n';
        std::abort();
    }
}

// Also lifts WithholdWindow, which writes to the same path. A file that is not there is no error.
void GameHarness::ForgetWrittenWindow(const std::string& name) {
    std::error_code ignored;
    std::filesystem::remove(generatedRoot_ / WindowLibrary::kFolder / (name + ".json"), ignored);
}

void GameHarness::WithholdWindow(const std::string& name) {
    const std::filesystem::path file = generatedRoot_ / WindowLibrary::kFolder / (name + ".json");
    std::ofstream out(file);
    // The text is well-formed and shadows the packaged window; its component type is what makes
    // the load fail. The name is inserted unescaped, so it must hold no quote or backslash.
    out << "{\"name\": \"" << name << "\", \"components\": [{\"type\": \"WithheldWindow\"}]}\n";
    if (!out) {
        std::cerr << "game harness: cannot write " << file << '\n';
        std::abort();
    }
}

std::filesystem::path GameHarness::TestWindowsRoot() {
    // Derived from the path of this source file, so the source tree must be present where the
    // tests run.
    return std::filesystem::path(__FILE__).parent_path() / WindowLibrary::kFolder;
}

}  // namespace engine

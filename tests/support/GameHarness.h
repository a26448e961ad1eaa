#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/LayoutLoader.h"
#include "engine/ObjectWorld.h"
#include "engine/Paths.h"
#include "engine/PictureStore.h"
#include "engine/WindowLibrary.h"
#include "frame/GameSession.h"
#include "platform/DevicePlugin.h"
#include "support/RecordingAppLifecycle.h"
#include "support/RecordingCrashLog.h"
#include "support/RecordingDeviceOrientation.h"
#include "support/RecordingLog.h"

namespace Quillmoor::Controllers {
class StackManager;
}

namespace engine {

// The game booted headless for tests: an engine on a manual clock with an in-memory settings
// store, an object world with the engine, UI and game components registered, input and its
// event system, a temporary data folder, recording platform stand-ins (lifecycle, orientation,
// crash log, device plug-in), the root canvas "UICanvas" (640 x 1136 reference), the window
// stack with its input gate and orientation controller, and the home screen "MainMenu"
// pre-placed as a full screen at the bottom of the stack.
//
// Windows come from those a test writes with WriteWindow (or withholds), then the packaged
// resources, then the test windows of tests/support/windows.
//
// One harness at a time (engines and worlds are current per thread, the game session per
// process). The harness owns the test's game session and installs it as the current one for
// its lifetime, so the run state (the input gate's flags, the selected level, the switches)
// starts fresh in every test and never leaks into the next one.
//
// The log is recorded for the harness's whole life (RecordedLog): a test asserts on the entries
// it expects, and nothing reaches standard error.
class GameHarness {
  public:
    struct Options {
        // Place "MainMenu" and push it, as the home screen does when it starts.
        bool withMainMenu = true;
        // The service hub, so windows opened by name leave their crash-log key.
        bool withServiceHub = true;
        // A player who has met none of the level screen's tutorial steps (see SeenTutorials.h);
        // by default every step is stored as seen.
        bool newPlayer = false;
    };

    // One frame, in seconds.
    static constexpr double kFrame = 1.0 / 60.0;

    GameHarness();
    explicit GameHarness(const Options& options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    spotdiff::GameSession& Session() { return session_; }

    Engine& GetEngine() { return *engine_; }
    ManualClock& Clock() { return *clock_; }
    ObjectWorld& World() { return *world_; }
    Input& GetInput() { return *input_; }
    EventSystem& Events() { return *events_; }
    LayoutLoader& Loader() { return *loader_; }
    WindowLibrary& Windows() { return *windows_; }
    const Paths& GetPaths() const { return *paths_; }
    platform::RecordingAppLifecycle& Lifecycle() { return *lifecycle_; }
    platform::RecordingDeviceOrientation& Orientation() { return *orientation_; }
    platform::RecordingCrashLog& CrashLog() { return *crashLog_; }
    RecordingLog& RecordedLog() { return log_; }
    platform::DevicePlugin& Plugin() { return *plugin_; }
    // The interface root "UICanvas".
    GameObject* Canvas() const { return canvas_.Get(); }
    Quillmoor::Controllers::StackManager& Stack();

    // Steps one frame of kFrame seconds.
    void Frame();
    // Steps frames of kFrame seconds until `seconds` have passed; a remainder under one frame
    // is stepped as one shorter frame.
    void Advance(double seconds);
    // Taps the centre of the active object at `path` ("UICanvas/PausePopup/BtnResume", a
    // root-relative path as GameObject::Find takes it): pointer down and up there through the
    // engine's input, then one frame, so the real hit test decides what takes the tap. False
    // (nothing tapped) when no active object has that path.
    bool Tap(std::string_view path);
    // Presses the back key, then steps one frame.
    void PressBack();
    // The name of the window on top of the stack; empty when there is none.
    std::string TopWindowName() const;
    // The names on the stack, bottom first; a destroyed window is listed as "".
    std::vector<std::string> StackNames() const;
    // Leaves the app for `gapSeconds`: pause and focus-lost callbacks, the background gap,
    // then resume and focus callbacks. No frame is stepped.
    void PauseApp(double gapSeconds);

    // A pre-placed window under the canvas, hidden, listed with the stack: built from the
    // packaged layout of that name when there is one, otherwise as a plain object covering
    // the canvas (an image that takes taps and its own tap receiver).
    GameObject* PlaceWindow(const std::string& name, bool isScreen);
    // Writes a minimal packaged window `name` (a root covering its parent with an image and a
    // tap receiver) carrying the given extra components, e.g. [{"type": "RescueTimePopup"}].
    void WriteWindow(const std::string& name,
                     const nlohmann::json& components = nlohmann::json::array());
    // Drops the window `name` written with WriteWindow, so the packaged one opens again.
    void ForgetWrittenWindow(const std::string& name);
    // Writes a window `name` that fails to load, so opening it fails as for a window the game
    // does not ship (for tests about that failure, or where the window is beside the point).
    void WithholdWindow(const std::string& name);

    // Every notice the stack raised since the harness came up (or the last clear).
    struct ScreenNotice {
        bool isSpawned = false;
        std::string name;
        bool operator==(const ScreenNotice& other) const = default;
    };
    const std::vector<ScreenNotice>& Notices() const { return notices_; }
    void ClearNotices() { notices_.clear(); }

    // The folder of the packaged test windows.
    static std::filesystem::path TestWindowsRoot();

  private:
    RecordingLog log_;  // first in, last out: the teardown's reports are recorded too
    // Every controller that reaches the run state goes before the session.
    spotdiff::GameSession session_;
    spotdiff::GameSession::Scope sessionScope_{session_};
    std::filesystem::path tempRoot_;
    std::filesystem::path generatedRoot_;
    std::unique_ptr<Paths> paths_;
    ManualClock* clock_ = nullptr;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<platform::RecordingAppLifecycle> lifecycle_;
    std::unique_ptr<platform::RecordingCrashLog> crashLog_;
    std::unique_ptr<platform::DevicePlugin> plugin_;
    std::unique_ptr<ObjectWorld> world_;
    std::unique_ptr<platform::RecordingDeviceOrientation> orientation_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<PictureStore> pictures_;
    std::unique_ptr<LayoutLoader> loader_;
    std::unique_ptr<WindowLibrary> windows_;
    Ref<GameObject> canvas_;
    Ref<Quillmoor::Controllers::StackManager> stack_;
    std::vector<ScreenNotice> notices_;
    Subscription noticeLog_;
};

}  // namespace engine

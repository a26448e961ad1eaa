/*
 * Plays a timed script against a host: each command waits for its frame, then becomes SDL events,
 * a resize, an engine call or a picture file. Run advances frames to a command's time and passes
 * it to Execute, which first lets a pending button release or absence finish, except for shots and
 * quitting. Frame is where the engine is stepped, and frames_ is the clock that commands are timed
 * by. MakeTarget sets the viewport shared by script positions, the input mapper and drawing, so
 * size changes must go through it.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ads/AdMobController.h"
#include "app/AppHost.h"
#include "app/ScreenFit.h"
#include "app/Screenshot.h"
#include "app/ScriptData.h"
#include "app/VideoDriverChoice.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Numbers.h"
#include "platform/Reachability.h"

using namespace spotdiff;

namespace desktop {

// The window a visible run is shown in: the offscreen frame copied in, scaled to fit.
class ScriptRunner::Window {
  public:
    // Refuses a driver without a display twice: here when the environment names one, before SDL
    // starts, and again below when SDL has chosen one by itself.
    static std::unique_ptr<Window> Open(int width, int height, std::string& error) {
        const char* requested = std::getenv("SDL_VIDEODRIVER");
        if (requested != nullptr &&
            (std::strcmp(requested, "offscreen") == 0 || std::strcmp(requested, "dummy") == 0)) {
            error = "--visible needs a display; SDL_VIDEODRIVER selects a driver without one";
            return nullptr;
        }
        const std::string waylandNote = VideoDriverChoice::Apply();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("--visible needs a display: ") + SDL_GetError();
            return nullptr;
        }
        // From here the object owns the subsystem start, so each failing return below quits it
        // through the destructor. The failed start above returns before the object exists and so
        // quits nothing.
        std::unique_ptr<Window> window(new Window());
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
            std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "evdev") == 0) {
            error = "--visible needs a display; " +
                    (waylandNote.empty() ? std::string("no X11 or Wayland display found")
                                         : "no X11 display found; " + waylandNote);
            return nullptr;
        }
        window->window_ =
            SDL_CreateWindow("Spot the Difference (script)", SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
        if (window->window_ != nullptr)
            window->renderer_ = SDL_CreateRenderer(window->window_, -1, 0);
        if (window->renderer_ == nullptr) {
            error = std::string("cannot open the window: ") + SDL_GetError();
            return nullptr;
        }
        // Makes the streaming texture that Present uploads into; without this call there would be
        // nothing to copy to the window.
        window->Resize(width, height);
        return window;
    }

    // Goes from the dependent object to the one it depends on, and checks each for null because
    // Open can fail halfway.
    ~Window() {
        if (texture_ != nullptr)
            SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr)
            SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr)
            SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The texture must have the frame's exact size, since Present uploads the whole surface
    // without a rectangle. The logical size lets SDL scale that picture, with its shape kept, into
    // whatever size the user drags the window to. The window itself is resized only when the frame
    // size differs from the last one.
    void Resize(int width, int height) {
        if (texture_ != nullptr)
            SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height);
        SDL_RenderSetLogicalSize(renderer_, width, height);
        if (width != width_ || height != height_)
            SDL_SetWindowSize(window_, width, height);
        width_ = width;
        height_ = height;
    }

    // Shows the frame and waits out the rest of its 1/60 s; false once the window was closed.
    // The player's own clicks and keys are not passed on: the script plays.
    bool Present(SDL_Surface& frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                return false;
        }
        if (texture_ != nullptr)
            SDL_UpdateTexture(texture_, nullptr, frame.pixels, frame.pitch);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        const Uint64 now = SDL_GetTicks64();
        // If 5 ms have passed since the last frame was shown, this sleeps 11 ms. A frame that took
        // 16 ms or longer isn't delayed, and later frames don't hurry to make up for it.
        if (now - shown_ < 16)
            SDL_Delay(static_cast<Uint32>(16 - (now - shown_)));
        shown_ = SDL_GetTicks64();
        return true;
    }

  private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    // SDL ticks, in milliseconds, when the last frame had been shown and waited out.
    Uint64 shown_ = 0;
};

// The device's network as the script sets it.
class ScriptRunner::Link : public platform::Reachability {
  public:
    explicit Link(bool online) : online_(online) {}
    bool IsReachable() const override { return online_; }
    void Set(bool online) { online_ = online; }

  private:
    bool online_;
};

// The lifecycle callback only raises a flag, which Frame acts on after a step, so the minimise
// events aren't fed to the mapper from inside the callback. The mapper keeps working with the
// lifecycle and orientation members, so they must be usable for as long as it handles events.
ScriptRunner::ScriptRunner(AppHost& host, const Options& options)
    : host_(host),
      link_(std::make_unique<Link>(options.online)),
      lifecycle_([this] { sendAway_ = true; }),
      // The game's orientation control turns the window at once, as the desktop window does,
      // so what it lays out next is laid out for the turned screen.
      orientation_([this](int width, int height) { Resize(width, height); }),
      mapper_(host.GetInput(), nullptr, &lifecycle_, &orientation_),
      width_(options.width),
      height_(options.height) {}

std::unique_ptr<ScriptRunner> ScriptRunner::Create(AppHost& host, const Options& options,
                                                   std::string& error) {
    // The upper limit is that of a Picture, because Shot reads the whole target into one.
    if (options.width < 1 || options.height < 1 || options.width > engine::Picture::kMaxSide ||
        options.height > engine::Picture::kMaxSide) {
        error = "the size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                " is outside 1.." + std::to_string(engine::Picture::kMaxSide);
        return nullptr;
    }
    std::unique_ptr<ScriptRunner> runner(new ScriptRunner(host, options));
    // The window is opened before the target is made, so that MakeTarget finds it and gives it the
    // same size.
    if (options.visible) {
        runner->window_ = Window::Open(options.width, options.height, error);
        if (!runner->window_)
            return nullptr;
    }
    if (!runner->MakeTarget(options.width, options.height, error))
        return nullptr;
    return runner;
}

// The Renderer uses the SDL renderer, which draws into the surface, so they are released in that
// order.
ScriptRunner::~ScriptRunner() {
    renderer_.reset();
    if (target_ != nullptr)
        SDL_DestroyRenderer(target_);
    if (surface_ != nullptr)
        SDL_FreeSurface(surface_);
}

// Replaces the surface and both renderers for a new size, then brings the host, the mapper and any
// window into line with it. The recorded size changes only after both SDL allocations have
// succeeded.
bool ScriptRunner::MakeTarget(int width, int height, std::string& error) {
    renderer_.reset();
    if (target_ != nullptr)
        SDL_DestroyRenderer(target_);
    if (surface_ != nullptr)
        SDL_FreeSurface(surface_);
    // Cleared at once because a failed surface allocation returns below, and the destructor would
    // otherwise destroy the old renderer a second time.
    target_ = nullptr;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_ == nullptr) {
        error = std::string("cannot allocate the offscreen surface: ") + SDL_GetError();
        return false;
    }
    target_ = SDL_CreateSoftwareRenderer(surface_);
    if (target_ == nullptr) {
        error = std::string("cannot start the software renderer: ") + SDL_GetError();
        return false;
    }
    renderer_ = std::make_unique<Renderer>(target_, host_.Fonts());
    width_ = width;
    height_ = height;
    // As a resized window: the screen is fitted into it, and the mapper sees the letterboxed
    // screen as its whole window (events are given in that frame).
    viewport_ = host_.Resize(width, height).viewport;
    renderer_->SetViewport(viewport_);
    mapper_.SetWindowSize(viewport_.width, viewport_.height);
    if (window_)
        window_->Resize(width, height);
    return true;
}

// Serves both the script's rotation and the game's own orientation control. Sizes out of range are
// clamped here, whereas Create refuses them, and an unchanged size returns before anything is
// rebuilt.
void ScriptRunner::Resize(int width, int height) {
    width = std::clamp(width, 1, engine::Picture::kMaxSide);
    height = std::clamp(height, 1, engine::Picture::kMaxSide);
    if (width == width_ && height == height_)
        return;
    std::string error;
    if (!MakeTarget(width, height, error))
        std::fprintf(stderr, "spotdiff: %s\n", error.c_str());
}

// Gives the pixels per script unit. An enabled canvas scaler on the interface root has the final
// say, so taps land where the game's layout really put things.
float ScriptRunner::ReferenceScale() const {
    if (engine::GameObject* root = host_.InterfaceRoot()) {
        if (const auto* scaler = root->GetComponent<engine::CanvasScaler>();
            scaler != nullptr && scaler->Enabled())
            return scaler->CurrentScale();
    }
    // No interface root yet: the reference every window is laid out for.
    const bool portrait = viewport_.height > viewport_.width;
    // The last argument picks the short side: 0 for the width in portrait, 1 for the height in
    // landscape. A 320 x 568 viewport against 640 x 1136 gives 0.5.
    return engine::CanvasScaler::ScaleWithScreenSize(
        {static_cast<float>(viewport_.width), static_cast<float>(viewport_.height)},
        portrait ? engine::Vector2{ScreenFit::kReferenceShort, ScreenFit::kReferenceLong}
                 : engine::Vector2{ScreenFit::kReferenceLong, ScreenFit::kReferenceShort},
        portrait ? 0.0f : 1.0f);
}

// The result is in pixels of the whole target, bars included. With a scale of 0.5 and a viewport
// at (0, 100), script position (320, 400) becomes (160, 300).
engine::Vector2 ScriptRunner::ToTarget(double x, double y) const {
    const double scale = ReferenceScale();
    return {static_cast<float>(viewport_.x + x * scale),
            static_cast<float>(viewport_.y + y * scale)};
}

// Each call counts as one frame of script time, even while the game is away. Then the engine isn't
// stepped and the time is only summed, for Settle to hand over on return.
void ScriptRunner::Frame() {
    ++frames_;
    if (away_) {
        awaySeconds_ += kFrameSeconds;
        return;
    }
    host_.GetEngine().Step(kFrameSeconds);
    // Sent after the step, so the engine runs one full step with the button held before it sees
    // the release.
    if (release_) {
        mapper_.Handle(*release_);
        release_.reset();
    }
    if (sendAway_) {
        // As the window manager reports a minimised window.
        sendAway_ = false;
        WindowEvents({SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED});
        // Read back from the lifecycle object rather than assumed, so stepping stops only if the
        // events really took the game out of the foreground.
        away_ = !lifecycle_.InForeground();
        awaySeconds_ = 0.0;
    }
    // Without a window nothing is drawn here; Shot draws for itself when a picture is wanted.
    // Closing the window ends the run without an error.
    if (window_) {
        renderer_->DrawFrame(host_.World());
        if (!window_->Present(*surface_))
            ended_ = true;
    }
}

void ScriptRunner::FramesUntil(double time) {
    // Rounds up so that a command never runs early: 0.51 s is 30.6 frames and waits for frame 31.
    // The small subtraction keeps 0.5 s at frame 30 if the division comes out slightly above 30. A
    // time already passed runs no frames.
    const auto due = static_cast<long long>(std::ceil(time / kFrameSeconds - 1e-6));
    while (frames_ < due && !ended_)
        Frame();
}

// Finishes what earlier commands left open, so the next one meets a released button and a game in
// the foreground. Waiting for the release takes a frame, so a command right after a tap can run
// one frame late.
void ScriptRunner::Settle() {
    // Frame sends the release before it can go away, so this loop isn't left waiting on frames
    // that return early.
    while (release_ && !ended_)
        Frame();
    if (away_) {
        // The player brings the window back; the engine is given the time away before the
        // next frame, as the desktop loop does.
        away_ = false;
        WindowEvents({SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED});
        host_.GetEngine().BackgroundGap(awaySeconds_);
        awaySeconds_ = 0.0;
    }
}

// Hands the events straight to the mapper in the given order, without SDL's queue, so they have
// been handled when this returns and Present can't swallow them.
void ScriptRunner::WindowEvents(std::initializer_list<SDL_WindowEventID> events) {
    for (const SDL_WindowEventID id : events) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        mapper_.Handle(event);
    }
}

// Sends only the press; the release is kept for the next stepped frame. The position is rounded
// down to a whole target pixel, then the viewport's offset is taken off because the mapper knows
// only the viewport's size.
void ScriptRunner::Tap(double x, double y) {
    const engine::Vector2 at = ToTarget(x, y);
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.clicks = 1;
    // Into the letterboxed screen's frame, as the desktop loop moves window positions.
    event.button.x = static_cast<Sint32>(std::floor(at.x)) - viewport_.x;
    event.button.y = static_cast<Sint32>(std::floor(at.y)) - viewport_.y;
    mapper_.Handle(event);
    // Reusing the event keeps the button and position the same for press and release.
    event.type = SDL_MOUSEBUTTONUP;
    event.button.state = SDL_RELEASED;
    release_ = event;
}

// Turns a change in finger distance into wheel travel. A factor of 1.5 gives notches worth half
// the span, 0.5 gives the same number with a negative sign, and 1 sends nothing.
void ScriptRunner::Pinch(double factor) {
    const float shortSide = static_cast<float>(std::min(viewport_.width, viewport_.height));
    const float span = kPinchSpan * shortSide;
    // Wheel travel away from the player spreads the fingers.
    const float notches =
        span * (static_cast<float>(factor) - 1.0f) / InputMapper::kPinchStepPixels;
    if (notches == 0.0f)
        return;
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.which = 0;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    // The exact travel goes here, since the whole-number field loses fractions: 0.4 notches would
    // round to 0.
    event.wheel.preciseY = notches;
    event.wheel.y = static_cast<Sint32>(std::lround(notches));
    mapper_.Handle(event);
}

// Compares the whole window, not the viewport. A square counts as landscape, and asking it for
// portrait swaps equal sides, which Resize ignores.
void ScriptRunner::Rotate(bool portrait) {
    const bool isPortrait = height_ > width_;
    if (portrait != isPortrait)
        Resize(height_, width_);
}

// Plays a whole absence within one frame: the engine is told of the seconds, but frames_ doesn't
// move, so later commands keep their times. An absence the game starts itself is different, as its
// frames are counted.
void ScriptRunner::Pause(double seconds) {
    WindowEvents({SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED});
    WindowEvents({SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED});
    host_.GetEngine().BackgroundGap(seconds);
}

void ScriptRunner::Video() {
    // As a game button asks for one. A scripted run has no consent step, so the ads network is
    // started here when nothing has started it yet.
    spotdiff::AdMobController* ads = spotdiff::AdMobController::Instance();
    // With no ads controller the command does nothing and the run goes on.
    if (ads == nullptr)
        return;
    if (!ads->isAdsNetworkInitialized)
        ads->Init();
    ads->ShowRewardedVideo(spotdiff::AdPlacement::Other);
    // The flag still being false after the request is taken to mean that nothing was shown. That
    // is printed but doesn't fail the script.
    if (!ads->isAdClicked)
        std::printf("spotdiff: no rewarded video could be shown at %s s\n",
                    engine::FormatFixed(Time(), 3).c_str());
}

// Draws the world as it stands without stepping it, so two shots at the same time show the same
// state. The picture covers the whole target, bars included.
bool ScriptRunner::Shot(const std::filesystem::path& file, std::string& error) {
    renderer_->DrawFrame(host_.World());
    SDL_RenderPresent(target_);
    const engine::Picture picture = Screenshot::ReadSurface(*surface_);
    if (!Screenshot::WritePng(picture, file, error))
        return false;
    std::printf("spotdiff: wrote %s (%dx%d, at %s s, frame %lld)\n", file.string().c_str(), width_,
                height_, engine::FormatFixed(Time(), 3).c_str(), frames_);
    return true;
}

bool ScriptRunner::Execute(const PlayScript::Command& command, std::string& error) {
    using Action = PlayScript::Action;
    // Handled before Settle, so quitting runs no further frame and leaves a pending release
    // unsent.
    if (command.action == Action::Quit) {
        ended_ = true;
        return true;
    }
    // A shot must not change what it records, so it can catch a button still held or a game that
    // is away.
    if (command.action != Action::Shot)
        Settle();
    // The window may have been closed while Settle ran frames; that is a normal end, not a
    // failure.
    if (ended_)
        return true;
    switch (command.action) {
        case Action::Tap:
            Tap(command.x, command.y);
            return true;
        // Going back is given as an Escape key press, with no key release after it.
        case Action::Back: {
            SDL_Event event{};
            event.type = SDL_KEYDOWN;
            event.key.state = SDL_PRESSED;
            event.key.keysym.sym = SDLK_ESCAPE;
            event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            mapper_.Handle(event);
            return true;
        }
        case Action::Pinch:
            Pinch(command.factor);
            return true;
        case Action::Rotate:
            Rotate(command.portrait);
            return true;
        case Action::Pause:
            Pause(command.seconds);
            return true;
        case Action::Shot:
            return Shot(command.file, error);
        case Action::Video:
            Video();
            return true;
        case Action::Offline:
        case Action::Online:
            // Changes only what the link answers from now on; no event is sent.
            link_->Set(command.action == Action::Online);
            return true;
        case Action::Quit:
            return true;
    }
    return true;
}

// Takes commands in the script's order. No frames run after the last one, so a script that wants
// time to pass after its final action needs a later command, such as a timed quit.
bool ScriptRunner::Run(const PlayScript& script, std::string& error) {
    for (const PlayScript::Command& command : script.Commands()) {
        if (ended_)
            return true;
        FramesUntil(command.time);
        if (ended_)
            return true;
        if (!Execute(command, error))
            return false;
    }
    return true;
}

bool ScriptRunner::Online() const {
    return link_->IsReachable();
}

AppHost::Options ScriptRunner::HostOptions(const Options& options, const PlayScript& script,
                                           const engine::Paths* data) {
    AppHost::Options host;
    host.manualClock = true;  // the script's seconds are game seconds at fixed steps
    host.consentGiven = options.consentGiven;
    // A run that starts offline still needs the services if its script goes online later.
    host.services = options.online || script.Has(PlayScript::Action::Online);
    // Only a run with its own data copy is made persistent, so what it saves goes to the copied
    // folder.
    if (data != nullptr) {
        host.persistent = true;
        host.paths = *data;
        host.desktopFacilities = false;
    }
    return host;
}

// Returns 2 when the script can't be loaded, 1 when setting up or running fails, and 0 otherwise,
// also when the user closes the window.
int ScriptRunner::Main(const std::filesystem::path& file, const Options& options) {
    PlayScript script;
    std::string error;
    if (!PlayScript::Load(file, script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // Declared before the host so it is destroyed after it: the temporary folder must exist for as
    // long as the host may use its paths.
    std::unique_ptr<ScriptData> data;
    if (!options.data.empty()) {
        data = ScriptData::Copy(options.data, error);
        if (!data) {
            std::fprintf(stderr, "spotdiff: %s\n", error.c_str());
            return 1;
        }
    }
    std::unique_ptr<AppHost> host =
        AppHost::Create(HostOptions(options, script, data ? &data->Paths() : nullptr), error);
    if (!host) {
        std::fprintf(stderr, "spotdiff: %s\n", error.c_str());
        return 1;
    }
    int status = 0;
    {
        std::unique_ptr<ScriptRunner> runner = Create(*host, options, error);
        // The runner comes first because making its target fits the host to the requested size, so
        // the game opens at that size. The inner scope then destroys the runner before the host it
        // refers to.
        if (!runner || !host->Open("", "", error) || !runner->Run(script, error)) {
            std::fprintf(stderr, "spotdiff: %s\n", error.c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace desktop

/*
 * Runs the game in an SDL window from start-up to exit. Run refuses screenless drivers, starts
 * SDL, installs the log, creates the host, the window and its renderer, then gives them to a
 * Session and takes them down in the reverse order of their dependence. Session::Loop drains the
 * event queue, then steps the engine, draws and presents. Dispatch moves pointer events from
 * window coordinates into the letterboxed screen before the mapper sees them, using the viewport
 * and scales that FitPixels last stored. Each change of size therefore has to pass through
 * FitPixels, or drawing and input would disagree.
 */
#include "app/DesktopApp.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "app/AppHost.h"
#include "app/InputMapper.h"
#include "app/MixerAudioSink.h"
#include "app/Renderer.h"
#include "app/ScreenFit.h"
#include "app/VideoDriverChoice.h"
#include "engine/FileSystem.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"
#include "engine/LogFile.h"
#include "engine/Paths.h"
#include "engine/Picture.h"
#include "platform/DesktopAppLifecycle.h"
#include "platform/DesktopDeviceOrientation.h"

using namespace spotdiff;

namespace desktop {

namespace {

constexpr const char* kTitle = "Spot the Difference";

// Writes straight to standard error because Run also calls it before the DesktopLog exists.
void NoDisplay(const char* why) {
    std::fprintf(stderr,
                 "spotdiff: no display to open a window on (%s).\n"
                 "  Run it where DISPLAY or WAYLAND_DISPLAY names a running display, or render\n"
                 "  offscreen instead, which needs none:\n"
                 "    spotdiff --screenshot shot.png --frames 300\n",
                 why);
}

// The program's log for one run: warnings and errors on standard error, as without it, and
// every entry in "spotdiff.log" in the data folder (appended to, opened on the first entry).
// The sink it replaced is put back when the run ends.
class DesktopLog {
  public:
    DesktopLog() {
        const auto environment = [](std::string_view name) -> std::optional<std::string> {
            // getenv needs a terminated string, which a string_view does not promise, hence the
            // copy. A variable set to nothing yields an empty string, an unset one nullopt.
            const char* value = std::getenv(std::string(name).c_str());
            return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        };
        auto file = std::make_shared<engine::LogFile>(
            engine::Paths::Resolve(environment, {}, {}).Data() / "spotdiff.log");
        // The sink holds its own share of the log file, so the file lives as long as the sink
        // does, not just as long as this constructor.
        previous_ = engine::Log::InstallSink([file](const engine::LogEntry& entry) {
            engine::Log::WriteToStandardError(entry);
            file->Write(entry);
        });
    }
    ~DesktopLog() { engine::Log::InstallSink(std::move(previous_)); }
    // Two copies would both put the earlier sink back, so there are none.
    DesktopLog(const DesktopLog&) = delete;
    DesktopLog& operator=(const DesktopLog&) = delete;

  private:
    engine::LogSink previous_;
};

// The window, its renderer and everything fed from its events, for one run.
class Session {
  public:
    // Members are built in the order they are declared, not the order listed here. Resize waits
    // for the body because it passes the viewport to the renderer and the mapper, which must exist
    // by then.
    Session(AppHost& host, SDL_Window* window, SDL_Renderer* target, bool vsync)
        : host_(host),
          window_(window),
          target_(target),
          vsync_(vsync),
          renderer_(target, host.Fonts()),
          // Leaving the foreground (the quit window's "Yes") ends the program on the desktop.
          lifecycle_([] {
              // Queued rather than acted on: the request may come from inside an engine step, and
              // the current frame finishes before Loop polls the event and leaves.
              SDL_Event quit{};
              quit.type = SDL_QUIT;
              SDL_PushEvent(&quit);
          }),
          orientation_([this](int width, int height) { ResizeWindowPixels(width, height); }),
          mapper_(host.GetInput(), nullptr, &lifecycle_, &orientation_),
          audio_(host.GetEngine(), host.SoundRoots()) {
        Resize();
    }

    // Each pass either runs one frame, waits while in the background, or reports the time spent
    // there. Both early exits use continue, so events are polled again before anything else
    // happens.
    int Loop() {
        bool running = true;
        bool away = false;
        engine::SystemClock* clock = host_.RealClock();
        // The result is dropped on purpose: measuring starts here, so the first step does not
        // count the time spent loading.
        if (clock != nullptr)
            clock->MeasureFrame();
        while (running) {
            SDL_Event event;
            // The whole queue is emptied before a frame, so a step sees all input up to now. A
            // quit leaves the events behind it undelivered.
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) {
                    running = false;
                    break;
                }
                Dispatch(event);
            }
            // The break above leaves only the inner loop; without this test one more frame would
            // run after the quit.
            if (!running)
                break;
            if (!lifecycle_.InForeground()) {
                // Suspended: no frames until the window is back.
                away = true;
                // With a null event the wait leaves what arrives in the queue for the poll above.
                // The clock is not measured here, so the absence adds up until the return. 250 ms
                // bounds each wait.
                SDL_WaitEventTimeout(nullptr, 250);
                continue;
            }
            // After an absence this first measurement spans all of it: 30 seconds away gives a dt
            // of about 30, which must not reach Step.
            const double dt = clock != nullptr ? clock->MeasureFrame() : kFallbackStep;
            if (away) {
                away = false;
                // The absence is consumed here and the pass ends, so the next measurement is an
                // ordinary short frame.
                host_.GetEngine().BackgroundGap(dt);
                continue;
            }
            const Uint64 start = SDL_GetTicks64();
            host_.GetEngine().Step(dt);
            renderer_.DrawFrame(host_.World());
            SDL_RenderPresent(target_);
            // Without vsync nothing holds the loop back, so the rest of 16 ms is slept: a frame
            // that took 5 ms waits 11. The test also keeps the unsigned subtraction from wrapping
            // on slow frames.
            if (!vsync_) {
                const Uint64 spent = SDL_GetTicks64() - start;
                if (spent < 16)
                    SDL_Delay(static_cast<Uint32>(16 - spent));
            }
        }
        return 0;
    }

  private:
    // Frame time when the host runs on a manual clock.
    static constexpr double kFallbackStep = 1.0 / 60.0;

    // The drawable size, in pixels.
    void PixelSize(int& width, int& height) const {
        // The window size stands in when the renderer cannot tell; the two differ only on
        // high-density displays.
        if (SDL_GetRendererOutputSize(target_, &width, &height) != 0)
            SDL_GetWindowSize(window_, &width, &height);
    }

    void Resize() {
        int width = 0;
        int height = 0;
        PixelSize(width, height);
        FitPixels(width, height);
    }

    // Lays the game out for a drawable of `width` x `height` pixels.
    void FitPixels(int width, int height) {
        // Viewport and scales keep their last usable values, ready for when the window is
        // restored.
        if (width <= 0 || height <= 0)
            return;  // minimised
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
        // Pixels per window unit: a drawable 1600 wide in a window 800 wide gives 2. A window
        // reporting no size counts as 1, which avoids dividing by zero.
        scaleX_ = windowWidth > 0 ? static_cast<float>(width) / static_cast<float>(windowWidth) : 1;
        scaleY_ =
            windowHeight > 0 ? static_cast<float>(height) / static_cast<float>(windowHeight) : 1;
        pixelWidth_ = width;
        pixelHeight_ = height;
        // The host goes first because it computes the viewport that the renderer and the mapper
        // are then given.
        const ScreenFit::Result fit = host_.Resize(width, height);
        viewport_ = fit.viewport;
        renderer_.SetViewport(viewport_);
        // The mapper sees the letterboxed screen as its whole window, in pixels; events are
        // moved into that frame before they reach it.
        mapper_.SetWindowSize(viewport_.width, viewport_.height);
    }

    // Takes pixels, while SDL sizes windows in window units: at a scale of 2, a request for 1600
    // pixels sets 800 units. The window is resized before FitPixels, which reads the window size
    // back to derive the scales.
    void ResizeWindowPixels(int width, int height) {
        if (width <= 0 || height <= 0)
            return;
        SDL_SetWindowSize(window_, static_cast<int>(static_cast<float>(width) / scaleX_),
                          static_cast<int>(static_cast<float>(height) / scaleY_));
        // The game is laid out for the turned window before the request returns; the size
        // event that follows corrects it if the window manager chose another size.
        FitPixels(width, height);
    }

    // Scaling comes before the shift because the viewport is in pixels: 400 units at scale 2 with
    // the viewport at 100 give 700. A point on the left bar comes out negative.
    int ToViewX(float windowX) const { return static_cast<int>(windowX * scaleX_) - viewport_.x; }
    int ToViewY(float windowY) const { return static_cast<int>(windowY * scaleY_) - viewport_.y; }

    // F11 and Alt+Enter switch between the window and full screen (at the desktop's size).
    void ToggleFullScreen() {
        // The desktop full-screen flag includes this bit, so one test recognises both kinds of
        // full screen.
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        Resize();
    }

    // The event is a copy, so coordinates can be rewritten in place. Cases that return keep the
    // event from the mapper; those that break pass it on.
    void Dispatch(SDL_Event event) {
        switch (event.type) {
            case SDL_KEYDOWN:
                // Repeats are ignored, or holding the key would flip the mode over and over.
                if (event.key.repeat == 0 && (event.key.keysym.sym == SDLK_F11 ||
                                              ((event.key.keysym.sym == SDLK_RETURN ||
                                                event.key.keysym.sym == SDLK_KP_ENTER) &&
                                               (event.key.keysym.mod & KMOD_ALT) != 0))) {
                    ToggleFullScreen();
                    return;
                }
                break;
            case SDL_WINDOWEVENT:
                // SDL may send both for one resize. Fitting twice does no harm, since Resize reads
                // the current size, not the event's. Other window events go on to the mapper.
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_RESIZED) {
                    Resize();
                    return;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // Textures may be gone with the device: upload again.
                renderer_.Textures().Clear();
                return;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                event.button.x = ToViewX(static_cast<float>(event.button.x));
                event.button.y = ToViewY(static_cast<float>(event.button.y));
                break;
            case SDL_MOUSEMOTION:
                event.motion.x = ToViewX(static_cast<float>(event.motion.x));
                event.motion.y = ToViewY(static_cast<float>(event.motion.y));
                // Movement is scaled but not shifted: the viewport's offset cancels out in a
                // difference.
                event.motion.xrel =
                    static_cast<int>(static_cast<float>(event.motion.xrel) * scaleX_);
                event.motion.yrel =
                    static_cast<int>(static_cast<float>(event.motion.yrel) * scaleY_);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Finger positions are fractions of the window and must become fractions of the
                // viewport. With 1000 pixels and a viewport 600 wide at 200, 0.5 becomes (500 -
                // 200) / 600 = 0.5, and 0.1 becomes about -0.17, off the screen. The minimum of 1
                // guards the division.
                const auto vw = static_cast<float>(std::max(1, viewport_.width));
                const auto vh = static_cast<float>(std::max(1, viewport_.height));
                event.tfinger.x = (event.tfinger.x * static_cast<float>(pixelWidth_) -
                                   static_cast<float>(viewport_.x)) /
                                  vw;
                event.tfinger.y = (event.tfinger.y * static_cast<float>(pixelHeight_) -
                                   static_cast<float>(viewport_.y)) /
                                  vh;
                event.tfinger.dx *= static_cast<float>(pixelWidth_) / vw;
                event.tfinger.dy *= static_cast<float>(pixelHeight_) / vh;
                break;
            }
            default:
                break;
        }
        mapper_.Handle(event);
    }

    AppHost& host_;
    SDL_Window* window_;
    SDL_Renderer* target_;
    bool vsync_;
    Renderer renderer_;
    // This and orientation_ stand before mapper_, which is given their addresses, so they are
    // built before it and destroyed after it.
    platform::DesktopAppLifecycle lifecycle_;
    platform::DesktopDeviceOrientation orientation_;
    InputMapper mapper_;
    MixerAudioSink audio_;
    // Where the letterboxed screen lies within the drawable, in pixels.
    Viewport viewport_;
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
    // Pixels per window unit, as FitPixels last found them.
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
};

// A portrait window of the reference shape, 85% of the display's usable height.
// The game's icon on the window (task switcher, title bar), from the packaged resources; a
// missing or unreadable icon leaves the window manager's default.
void SetWindowIcon(SDL_Window* window, const std::filesystem::path& resources) {
    const std::filesystem::path file = resources / "icons" / "spotdiff-64.png";
    const auto bytes = engine::FileSystem::ReadBytes(file);
    if (!bytes) {
        engine::LogWarning("DesktopApp") << "no window icon: " << bytes.message;
        return;
    }
    const engine::DecodeResult icon = engine::ImageCodec::Decode(bytes.value, file.string());
    if (!icon) {
        engine::LogWarning("DesktopApp") << "no window icon: " << icon.message;
        return;
    }
    const engine::Picture& picture = *icon.value;
    const std::span<const std::uint8_t> pixels = picture.Bytes();
    // The surface borrows the picture's bytes, so `icon` must outlive it. Rows are tightly packed
    // at four bytes per pixel: 64 pixels make a pitch of 256. SDL keeps its own copy of the icon,
    // so the surface can be freed at once.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(pixels.data()), picture.Width(), picture.Height(), 32,
        picture.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
        return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

void DefaultWindowSize(int& width, int& height) {
    // These values remain if SDL cannot report the display's bounds.
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    // Multiplying first keeps the integer division exact enough: 800 gives 680. Small displays
    // stop at 480, and the width follows from the height.
    height = std::max(480, usable.h * 85 / 100);
    width = static_cast<int>(static_cast<float>(height) * ScreenFit::kFattest);
}

}  // namespace

int DesktopApp::Run(const Options& options) {
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (requested != nullptr &&
        (std::strcmp(requested, "offscreen") == 0 || std::strcmp(requested, "dummy") == 0)) {
        NoDisplay("SDL_VIDEODRIVER selects a driver without a screen");
        return 1;
    }
    // Has to precede SDL_Init, which picks the driver. The note is used only to explain a missing
    // display.
    const std::string waylandNote = VideoDriverChoice::Apply();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        NoDisplay(SDL_GetError());
        return 1;
    }
    // With no display SDL falls back on its screenless drivers rather than failing.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
        std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "evdev") == 0) {
        // The joined string is a temporary that lasts until the call returns, so its c_str() is
        // valid inside NoDisplay.
        NoDisplay(waylandNote.empty() ? "no X11 or Wayland display found"
                                      : ("no X11 display found; " + waylandNote).c_str());
        SDL_Quit();
        return 1;
    }
    // Declared before the host so that it outlives it on every path and can record the host's last
    // messages.
    const DesktopLog log;
    std::string error;
    AppHost::Options hostOptions;
    hostOptions.persistent = true;
    std::unique_ptr<AppHost> host = AppHost::Create(hostOptions, error);
    if (!host) {
        engine::LogError("DesktopApp") << error;
        SDL_Quit();
        return 1;
    }

    int width = options.width;
    int height = options.height;
    // One missing dimension replaces both: 400 by 0 opens at the default size.
    if (width <= 0 || height <= 0)
        DefaultWindowSize(width, height);
    SDL_Window* window =
        SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        NoDisplay(SDL_GetError());
        host.reset();
        SDL_Quit();
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 200, 200);
    SetWindowIcon(window, host->Resources());
    // SDL reads this hint when a texture is created, so it is set before there are any.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Renderer* target =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (target == nullptr)
        target = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (target == nullptr) {
        engine::LogError("DesktopApp") << "cannot draw into the window: " << SDL_GetError();
        SDL_DestroyWindow(window);
        host.reset();
        SDL_Quit();
        return 1;
    }
    // Zeroed first, so a failed query reads as no vsync and Loop paces the frames itself.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(target, &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

    int status = 0;
    {
        // The inner scope ends the session while the host and the renderer it refers to still
        // exist. It is built before the scene opens, so the screen size is already set by then.
        Session session(*host, window, target, vsync);
        if (!host->Open(options.scene, options.window, error)) {
            engine::LogError("DesktopApp") << error;
            status = 1;
        } else {
            status = session.Loop();
        }
    }
    // The tree goes before the renderer it was drawn with, the renderer before its window.
    host.reset();
    SDL_DestroyRenderer(target);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

}  // namespace desktop

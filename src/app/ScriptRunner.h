#pragma once

#include <SDL.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/AppHost.h"
#include "app/InputMapper.h"
#include "app/PlayScript.h"
#include "app/Renderer.h"
#include "platform/DesktopAppLifecycle.h"
#include "platform/DesktopDeviceOrientation.h"

namespace desktop {

// Plays a PlayScript against the program: `spotdiff --script FILE [--size WxH] [--visible]`.
//
// Clock: the host runs on a manual clock stepped by kFrameSeconds a frame, so the script's
// seconds are game seconds at a fixed 60 frames per second, whatever the machine's speed. A
// command at time T runs once ceil(T * 60) frames have run since the start (time 0 is before
// the first frame); commands of the same frame run in file order. Input given at T takes effect
// in the frame after it.
//
// Every command goes through the path the desktop window's events take (InputMapper, the
// desktop lifecycle and orientation), as SDL events where the window has them:
// - tap X Y: a left-button press at the reference-layout point, then its release after the next
//   frame. Reference-layout units are the units of the interface root's canvas scaler (the
//   reference 640 x 1136 portrait, 1136 x 640 landscape, the short side matched), counted from
//   the screen's top-left corner, Y downward; on the default 640 x 1136 target they are the
//   pixels of a shot. A point beyond the screen lands on the letterbox and hits nothing.
// - back: an Escape key press.
// - pinch FACTOR: mouse-wheel travel that moves two fingers kPinchSpan of the screen's short
//   side apart to FACTOR times that distance, in the input mapper's pinch steps (a remainder
//   below one step waits in the mapper for the next pinch, as wheel travel does).
// - rotate: the target's width and height swap when it has the other shape (a square counts as
//   landscape), as a resized window reports it.
// - pause SECONDS: the window loses the focus and is minimised, is restored and gets the focus
//   back, and the time away is handed to the engine as a background gap (real and wall time
//   advance, no frame runs, game time stands still). The script's clock does not move.
// - shot FILE: draws the world as it stands and writes it as PNG.
// - offline, online: the device's network goes away or comes back (the reachability every
//   cloud, download, video and social action asks first).
// - quit: ends the run.
// The game itself may ask for a window of the other shape (the orientation control) or to go to
// the background (quitting from the home screen): the target is resized after the frame that
// asked; a sent-away app runs no frames while the script's clock runs on, and the next command
// brings it back first, handing the time away over as a background gap.
//
// A command other than shot and quit that comes while a tap's release is still to be given
// waits the one frame the release needs, so a tap is never cut short.
//
// Offscreen (the default) the frames are drawn only when a shot needs them, into a memory
// surface by SDL's software renderer, so no display is needed. Visible, every frame is also
// shown in a window (paced to at most 60 per second, to be watched); shots are the same
// pixels. Closing that window ends the run.
class ScriptRunner {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    // The distance between the two fingers at a pinch's start, over the screen's short side.
    static constexpr float kPinchSpan = 0.5f;

    struct Options {
        int width = 640;  // the target (window) size in pixels
        int height = 1136;
        bool visible = false;
        // The run starts with the device online; off, offline until an `online` command.
        bool online = false;
        // A data folder to start from (Main plays on a private copy, see ScriptData); empty:
        // a first launch with the data in memory.
        std::filesystem::path data;
        // Starts with both consent questions answered (AppHost::Options::consentGiven): the
        // consent window a first launch shows is skipped.
        bool consentGiven = false;
    };

    // The whole run: reads the script (status 2 with "FILE:LINE: message" on standard error
    // for a bad line), boots the game from its first scene with its data in memory (nothing of
    // the player's is read or written) or on a private copy of `options.data`, plays the
    // script and returns the exit status: 0 at the end, 1 when the game, a window or the copy
    // cannot start or a shot cannot be written. A run that is online or goes online has this
    // machine's outside services (AppHost::Options::services): the test adverts, remote
    // settings from the packaged file (or the copy's own), the object store the process
    // variables choose (SPOTDIFF_S3_ENDPOINT and its keys, SPOTDIFF_OBJECT_DIR) and the store
    // packs.
    static int Main(const std::filesystem::path& script, const Options& options);

    // The host a run of `script` needs: a manual clock, and the services when it may go
    // online; with `data` (the copy of options.data), persistent in its roots.
    static AppHost::Options HostOptions(const Options& options, const PlayScript& script,
                                        const engine::Paths* data);

    // Connects to a host on a manual clock, before it opens its scene (the game's objects find
    // the lifecycle and orientation as they come up). Null with `error` set when the window or
    // the software renderer cannot start.
    static std::unique_ptr<ScriptRunner> Create(AppHost& host, const Options& options,
                                                std::string& error);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Plays the commands from the current time on (a later call continues the clock). False
    // with `error` set when a shot cannot be written; the run stops there.
    bool Run(const PlayScript& script, std::string& error);

    // Frames of the script's clock since the start, those the app spent away included.
    long long Frames() const { return frames_; }
    double Time() const { return static_cast<double>(frames_) * kFrameSeconds; }
    // Quit ran or the window was closed.
    bool Ended() const { return ended_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Where the screen lies in the target, in target pixels from the top-left.
    const Viewport& Screen() const { return viewport_; }
    // The target pixel a reference-layout point falls on.
    engine::Vector2 ToTarget(double x, double y) const;

    // Whether the device is online now.
    bool Online() const;

  private:
    class Window;
    class Link;

    ScriptRunner(AppHost& host, const Options& options);
    bool MakeTarget(int width, int height, std::string& error);
    void Resize(int width, int height);
    void Frame();
    void FramesUntil(double time);
    // Before a command: the release of a tap first, and a sent-away app back in front.
    void Settle();
    bool Execute(const PlayScript::Command& command, std::string& error);
    void Tap(double x, double y);
    void Pinch(double factor);
    void Rotate(bool portrait);
    void Pause(double seconds);
    void Video();
    bool Shot(const std::filesystem::path& file, std::string& error);
    void WindowEvents(std::initializer_list<SDL_WindowEventID> events);
    float ReferenceScale() const;

    AppHost& host_;
    std::unique_ptr<Link> link_;
    platform::DesktopAppLifecycle lifecycle_;
    platform::DesktopDeviceOrientation orientation_;
    InputMapper mapper_;
    std::unique_ptr<Window> window_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* target_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    int width_ = 0;
    int height_ = 0;
    Viewport viewport_;
    long long frames_ = 0;
    bool ended_ = false;
    std::optional<SDL_Event> release_;
    bool sendAway_ = false;
    bool away_ = false;
    double awaySeconds_ = 0.0;
};

}  // namespace desktop

#pragma once

#include <string>

namespace desktop {

// The desktop program in a window: opens an SDL window, boots the engine (AppHost), maps
// the window's events to the engine (InputMapper), plays sound (MixerAudioSink) and draws
// every frame (Renderer) until the window is closed.
//
// Frames: each displayed frame measures its real duration on the system clock and runs one
// Engine::Step, then draws and presents; presentation waits for the display's refresh
// (vsync) when the renderer offers it, else frames are paced to about 60 per second.
//
// Window size: the drawable size in pixels is fitted to a phone-shaped screen and
// letterboxed (ScreenFit); the world's screen size and the input's coordinates follow every
// resize. Pointer positions are taken relative to the letterboxed screen, so a click on a bar
// lands off the screen and hits nothing.
//
// Pause: while the window is minimised or has lost the focus (as the app lifecycle reports
// it), no frames run; on return the time away is given to the engine as a background gap
// (real and wall time advance, game time does not), as a phone app suspended and resumed.
//
// Log: for the run, warnings and errors go to standard error and every entry is appended to
// "spotdiff.log" in the data folder.
//
// Without a display (no DISPLAY or WAYLAND_DISPLAY, or SDL's offscreen or dummy driver
// chosen) it says so and points to --screenshot, which needs none.
class DesktopApp {
  public:
    struct Options {
        std::string scene;   // a scene file to open, or
        std::string window;  // a packaged window to open; both empty: the start flow
        int width = 0;       // initial window size in pixels; 0: fitted to the display
        int height = 0;
    };

    // Runs until the window closes; returns the process exit status.
    static int Run(const Options& options);
};

}  // namespace desktop

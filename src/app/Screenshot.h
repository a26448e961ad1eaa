#pragma once

#include <filesystem>
#include <string>

#include "engine/Picture.h"

struct SDL_Surface;

namespace desktop {

class AppHost;

// Renders frames offscreen and keeps the last one: `spotdiff --screenshot FILE --frames N`.
//
// No display is needed: the frames are drawn by SDL's software renderer into a memory
// surface (SDL's offscreen video driver is selected unless SDL_VIDEODRIVER names another).
// Each frame steps the engine by a fixed 1/60 s on the host's clock, then draws, so a run is
// the same every time for the same input. The target is the "window": its size is fitted
// and letterboxed exactly as a desktop window of that size would be.
class Screenshot {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    // Steps and draws `frames` frames (at least one is drawn) of the host's world into a
    // width x height target; the last frame's pixels (opaque) go to `out`. False with
    // `error` set when the software renderer cannot start.
    static bool Capture(AppHost& host, int width, int height, int frames, engine::Picture& out,
                        std::string& error);

    // The pixels of a surface in SDL_PIXELFORMAT_ARGB8888, made opaque.
    static engine::Picture ReadSurface(SDL_Surface& surface);

    // Encodes as PNG and writes atomically (the old file stays on failure).
    static bool WritePng(const engine::Picture& picture, const std::filesystem::path& file,
                         std::string& error);
};

}  // namespace desktop

/*
 * Steps a host's engine and draws its world into a memory surface, then copies the pixels into a
 * picture that can be written as PNG. Capture advances the host it is given, so the host's world
 * has moved on when it returns. ReadSurface and WritePng keep no state and also serve surfaces and
 * pictures made elsewhere. Capture and WritePng report failure as false with a message in the
 * error string.
 */
#include "app/Screenshot.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "app/AppHost.h"
#include "app/Renderer.h"
#include "engine/FileSystem.h"
#include "engine/ImageCodec.h"

using namespace spotdiff;

namespace desktop {

namespace {

// Keeps SDL's video subsystem up for the capture when a driver can start; the software
// renderer itself works without one.
class OffscreenVideo {
  public:
    OffscreenVideo() {
        if (std::getenv("SDL_VIDEODRIVER") == nullptr)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // A failed start is only remembered. SDL counts subsystem starts, so the destructor may
        // quit only what was started here, or it would take away another user's start.
        started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~OffscreenVideo() {
        if (started_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    OffscreenVideo(const OffscreenVideo&) = delete;
    OffscreenVideo& operator=(const OffscreenVideo&) = delete;

  private:
    bool started_ = false;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

}  // namespace

bool Screenshot::Capture(AppHost& host, int width, int height, int frames, engine::Picture& out,
                         std::string& error) {
    if (width < 1 || height < 1 || width > engine::Picture::kMaxSide ||
        height > engine::Picture::kMaxSide) {
        error = "screenshot size " + std::to_string(width) + "x" + std::to_string(height) +
                " is outside 1.." + std::to_string(engine::Picture::kMaxSide);
        return false;
    }
    // Declared before the surface and the renderer, so it is destroyed after both.
    const OffscreenVideo video;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        error = std::string("cannot allocate the offscreen surface: ") + SDL_GetError();
        return false;
    }
    // The software renderer draws into the surface without owning it, so it comes second and is
    // destroyed first.
    std::unique_ptr<SDL_Renderer, RendererDeleter> target(
        SDL_CreateSoftwareRenderer(surface.get()));
    if (!target) {
        error = std::string("cannot start the software renderer: ") + SDL_GetError();
        return false;
    }
    {
        // The inner scope ends this object before the SDL renderer it draws with is destroyed.
        Renderer renderer(target.get(), host.Fonts());
        renderer.SetViewport(host.Resize(width, height).viewport);
        frames = std::max(1, frames);
        for (int i = 0; i < frames; ++i) {
            host.GetEngine().Step(kFrameSeconds);
            renderer.DrawFrame(host.World());
            // SDL may hold drawing commands back; presenting flushes them into the surface, which
            // is read after the loop.
            SDL_RenderPresent(target.get());
        }
    }

    out = ReadSurface(*surface);
    return true;
}

engine::Picture Screenshot::ReadSurface(SDL_Surface& surface) {
    const int width = surface.w;
    const int height = surface.h;
    engine::Picture picture(width, height, "screenshot");
    SDL_LockSurface(&surface);
    auto pixels = picture.MutablePixels();
    for (int y = 0; y < height; ++y) {
        // Rows are found by pitch, which counts bytes and may exceed width * 4 when SDL pads them.
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < width; ++x) {
            // The narrowing casts keep the low byte after each shift: 0x80FF4020 becomes 255, 64,
            // 32, and its alpha of 0x80 is replaced by 255.
            const Uint32 p = row[x];
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = {static_cast<std::uint8_t>(p >> 16),
                                                   static_cast<std::uint8_t>(p >> 8),
                                                   static_cast<std::uint8_t>(p), 255};
        }
    }
    SDL_UnlockSurface(&surface);
    return picture;
}

bool Screenshot::WritePng(const engine::Picture& picture, const std::filesystem::path& file,
                          std::string& error) {
    const engine::EncodeResult encoded = engine::ImageCodec::EncodePng(picture);
    if (!encoded) {
        error = "cannot encode the screenshot: " + encoded.message;
        return false;
    }
    const engine::FileResult written = engine::FileSystem::WriteBytes(file, encoded.value);
    if (!written) {
        error = written.message;
        return false;
    }
    return true;
}

}  // namespace desktop

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace desktop {

// SDL's choice of a video driver, made before its video starts. SDL tries its drivers in turn;
// trying Wayland when no Wayland display can be reached makes the Wayland library print its
// own complaint ("XDG_RUNTIME_DIR is invalid or not set") before the program has said
// anything. A Wayland display can be reached only when WAYLAND_DISPLAY is an absolute path to
// its socket, or when XDG_RUNTIME_DIR is an absolute path (the socket's folder); otherwise the
// program tells SDL to leave Wayland out, and nothing else changes. A driver the process chose
// itself (SDL_VIDEODRIVER) is always left as it is.
class VideoDriverChoice {
  public:
    // Reads one environment variable; nullopt when unset.
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;

    struct Choice {
        // The drivers SDL may try, in SDL's order without Wayland; empty: SDL's own choice.
        std::string drivers;
        // Why Wayland is left out, for the no-display hint; empty when it is not.
        std::string note;
    };

    static Choice For(const Environment& environment);
    // Applies the choice for this process as SDL's video-driver hint; returns the note.
    static std::string Apply();
};

}  // namespace desktop

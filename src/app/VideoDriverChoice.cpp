/*
 * Decides from the environment whether SDL may try Wayland, and when it may not, hands SDL a
 * driver list without it as a hint; an empty list leaves SDL its own order.
 */
#include "app/VideoDriverChoice.h"

#include <SDL.h>

#include <cstdlib>

namespace desktop {

namespace {

bool Absolute(const std::optional<std::string>& value) {
    return value && !value->empty() && value->front() == '/';
}

}  // namespace

VideoDriverChoice::Choice VideoDriverChoice::For(const Environment& environment) {
    // A variable that is set but empty counts as unset.
    if (const auto chosen = environment("SDL_VIDEODRIVER"); chosen && !chosen->empty())
        return {};
    const auto display = environment("WAYLAND_DISPLAY");
    if (Absolute(display) || Absolute(environment("XDG_RUNTIME_DIR")))
        return {};
    Choice choice;
    // SDL's own order with Wayland taken out; names SDL was built without are skipped.
    choice.drivers = "x11,kmsdrm,offscreen,dummy";
    // A relative name such as "wayland-0" can't be found without the runtime folder; with no name
    // at all, the list is still set but the note stays empty.
    if (display && !display->empty())
        choice.note = "WAYLAND_DISPLAY is \"" + *display +
                      "\" but XDG_RUNTIME_DIR, the folder of its socket, is not set";
    return choice;
}

std::string VideoDriverChoice::Apply() {
    const Choice choice = For([](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    });
    if (!choice.drivers.empty())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.drivers.c_str());
    return choice.note;
}

}  // namespace desktop

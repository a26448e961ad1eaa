#include "app/SdlUrlOpener.h"

#include <SDL.h>

#include <string>

namespace desktop {

bool SdlUrlOpener::Open(std::string_view url) {
    const bool web = url.starts_with("https://") || url.starts_with("http://");
    if (!web)
        return false;
    // A string_view may lack the terminating null that SDL_OpenURL needs.
    const std::string text(url);
    return SDL_OpenURL(text.c_str()) == 0;
}

}  // namespace desktop

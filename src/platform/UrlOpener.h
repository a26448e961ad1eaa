#pragma once

#include <string_view>

#include "engine/CurrentInstance.h"

namespace platform {

// Hands a link to the platform to open outside the app (a store page, a web page).
//
// Main loop only. The most recently constructed opener still alive is current on its thread;
// with none, nothing can be opened and callers are told so.
class UrlOpener {
  public:
    UrlOpener();
    virtual ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    static UrlOpener* Current();

    // True when the platform accepted the link; what happens after that is the platform's.
    virtual bool Open(std::string_view url) = 0;

  private:
    engine::CurrentInstance<UrlOpener> current_{this};
};

}  // namespace platform

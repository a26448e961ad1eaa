#pragma once

#include <string_view>

#include "engine/CurrentInstance.h"

namespace platform {

// The system toast: a short text the operating system shows over the app for a while, then
// removes by itself. Fire-and-forget: the service never answers and never fails towards the
// caller.
//
// Main loop only. The most recently constructed service still alive is current on its thread;
// without one (a platform with no system toast) nothing is shown.
class Toast {
  public:
    enum class Duration { Short, Long };

    Toast();
    virtual ~Toast();
    Toast(const Toast&) = delete;
    Toast& operator=(const Toast&) = delete;

    static Toast* Current();

    virtual void Show(std::string_view text, Duration duration) = 0;

  private:
    engine::CurrentInstance<Toast> current_{this};
};

}  // namespace platform

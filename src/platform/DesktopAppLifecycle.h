#pragma once

#include <functional>

#include "platform/AppLifecycle.h"

namespace engine {

// The lifecycle of the desktop window, fed with the window's focus and minimise reports.
//
// The app is in the foreground while its window has the input focus and is not minimised
// (or hidden). Leaving the foreground raises focus false, then pause true; coming back raises
// pause false, then focus true. Each transition raises once: a minimise that also takes the
// focus away (the usual case) leaves once, and the return needs both the focus back and the
// window restored. Repeated reports change nothing.
//
// The app starts in the foreground: a window that never reports its focus is taken to have it.
class DesktopAppLifecycle : public AppLifecycle {
  public:
    // `minimiseWindow` minimises the program's window; empty when there is none (then
    // SendToBackground only says so).
    explicit DesktopAppLifecycle(std::function<void()> minimiseWindow = {});

    // Minimises the window; the window's own reports then pause the app.
    void SendToBackground() override;

    void WindowFocusChanged(bool hasFocus);
    void WindowMinimisedChanged(bool minimised);

    bool InForeground() const { return foreground_; }

  private:
    void Update();

    std::function<void()> minimiseWindow_;
    bool hasFocus_ = true;
    bool minimised_ = false;
    bool foreground_ = true;
};

}  // namespace engine

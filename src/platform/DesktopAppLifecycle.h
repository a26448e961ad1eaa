#pragma once

#include <functional>

#include "platform/AppLifecycle.h"

namespace platform {

// The lifecycle of the desktop window, fed with the window's focus and minimise reports.
//
// The app is in the foreground while its window has the input focus and is not minimised
// (or hidden). Leaving the foreground raises focus false, then pause true; coming back raises
// pause false, then focus true. Each transition raises once: a minimise that also takes the
// focus away (the usual case) leaves once, and the return needs both the focus back and the
// window restored. Repeated reports change nothing.
//
// The app starts in the foreground: a window that never reports its focus is taken to have it.
//
// A cover (SetCovered: the local rewarded video) also counts as away for the callbacks, but
// not for InForeground: the window keeps running frames to draw it. A return needs the cover
// gone as well as the window back, so a focus lost and regained under a video does not end
// the app's absence early.
class DesktopAppLifecycle : public AppLifecycle {
  public:
    // `leave` is what leaving the foreground means on this desktop: the desktop program ends
    // (where a phone would keep the app in the background, a desktop program that is asked to
    // quit closes; every change is saved when it happens, so nothing is lost), a host may
    // minimise its window instead. Empty when there is no window (then SendToBackground only
    // says so).
    explicit DesktopAppLifecycle(std::function<void()> leave = {});

    // Calls `leave`; what follows (the window's reports, the end of the main loop) comes from
    // the platform, not from inside this call.
    void SendToBackground() override;

    void SetCovered(bool covered) override;

    void WindowFocusChanged(bool hasFocus);
    void WindowMinimisedChanged(bool minimised);

    // The window has the focus and is not minimised: frames run.
    bool InForeground() const { return foreground_; }

  private:
    void Update();

    std::function<void()> leave_;
    bool hasFocus_ = true;
    bool minimised_ = false;
    bool foreground_ = true;
    // The state the callbacks last reported: away while out of the foreground or covered.
    bool away_ = false;
};

}  // namespace platform

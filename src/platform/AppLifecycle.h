#pragma once

#include "engine/CurrentInstance.h"
#include "engine/Notice.h"

namespace platform {

// The app's pause and focus callbacks, and the request to leave the foreground.
//
// Leaving the foreground raises either callback or both, in an order that depends on the
// platform, so listeners must treat either as "leaving" and either as "back"; each
// implementation documents what it raises. Repeats are possible on some platforms: a listener
// that must act once per leave keeps its own flag.
//
// Notices are raised on the main loop, between frames or from inside one; listeners may join
// and leave while a notice is raised (see Notice).
//
// The most recently constructed lifecycle still alive is current on its thread.
class AppLifecycle {
  public:
    AppLifecycle();
    virtual ~AppLifecycle();
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    static AppLifecycle* Current();

    // True when the app goes to the background, false when it comes back.
    engine::Notice<bool>& OnApplicationPause() { return pause_; }
    // False when the app loses the input focus, true when it gets it back.
    engine::Notice<bool>& OnApplicationFocus() { return focus_; }

    // The values last raised (not paused and focused before any raise).
    bool IsPaused() const { return paused_; }
    bool HasFocus() const { return focused_; }

    // Asks the platform to send the app to the background; the callbacks follow when the
    // platform reports it, not from inside this call.
    virtual void SendToBackground() = 0;

    // A full-screen activity of an outside service covers the app (a rewarded video), as a
    // phone's advert activity does: the app counts as away while covered, so the callbacks
    // report a leave (focus lost, then paused) when the cover comes and a return (resumed,
    // then focused) when it goes. Frames keep running: on this machine the app draws the
    // cover itself. Repeated calls with the same value raise nothing. Implementations that
    // know more of the app's state (a window that is also minimised) override it.
    virtual void SetCovered(bool covered);
    bool IsCovered() const { return covered_; }

  protected:
    // Record the value and raise the notice, even when the value did not change.
    void RaisePause(bool paused);
    void RaiseFocus(bool focused);

    void SetCoveredFlag(bool covered) { covered_ = covered; }

  private:
    engine::Notice<bool> pause_;
    engine::Notice<bool> focus_;
    bool paused_ = false;
    bool focused_ = true;
    bool covered_ = false;
    engine::CurrentInstance<AppLifecycle> current_{this};
};

}  // namespace platform

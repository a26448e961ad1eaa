#pragma once

#include <string>
#include <vector>

#include "platform/AppLifecycle.h"

namespace platform {

// Lifecycle for tests: the test raises the callbacks in the order and number it wants (repeats
// included, as some platforms send them), and every notice and background request is recorded.
class RecordingAppLifecycle : public AppLifecycle {
  public:
    RecordingAppLifecycle()
        : pauseLog_(OnApplicationPause().Subscribe(
              [this](bool paused) { log_.push_back(paused ? "pause" : "resume"); })),
          focusLog_(OnApplicationFocus().Subscribe(
              [this](bool focused) { log_.push_back(focused ? "focus" : "blur"); })) {}

    void SendToBackground() override { ++backgroundRequests_; }

    void Pause(bool paused) { RaisePause(paused); }
    void Focus(bool focused) { RaiseFocus(focused); }
    // A phone's usual leave and return: focus lost then paused; resumed then focused.
    void Leave() {
        RaiseFocus(false);
        RaisePause(true);
    }
    void Return() {
        RaisePause(false);
        RaiseFocus(true);
    }

    int BackgroundRequests() const { return backgroundRequests_; }
    // "pause", "resume", "blur", "focus", in raise order.
    const std::vector<std::string>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }

  private:
    std::vector<std::string> log_;
    engine::Subscription pauseLog_;
    engine::Subscription focusLog_;
    int backgroundRequests_ = 0;
};

}  // namespace platform

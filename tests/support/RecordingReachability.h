#pragma once

#include "platform/Reachability.h"

namespace platform {

// Link state for tests: online until told otherwise; counts how often it was asked, so a test
// can tell that a caller checked before acting.
class RecordingReachability : public Reachability {
  public:
    explicit RecordingReachability(bool online = true) : online_(online) {}

    bool IsReachable() const override {
        ++asked_;
        return online_;
    }
    void SetOnline(bool online) { online_ = online; }
    int TimesAsked() const { return asked_; }

  private:
    bool online_;
    mutable int asked_ = 0;
};

}  // namespace platform

#pragma once

#include "engine/CurrentInstance.h"

namespace platform {

// Whether the device can reach a network right now, by mobile data or by a local network. A
// cheap, synchronous reading of the device's link state; it says nothing about whether a given
// server answers. Every cloud, download, video, duel and social action asks it first.
//
// Main loop only. The most recently constructed reachability still alive is current on its
// thread; with none, callers treat the device as offline (nothing is sent).
class Reachability {
  public:
    Reachability();
    virtual ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    static Reachability* Current();

    virtual bool IsReachable() const = 0;

  private:
    engine::CurrentInstance<Reachability> current_{this};
};

// The desktop's reading: online, unless the environment variable SPOTDIFF_OFFLINE is "1",
// which lets a player or a test run the whole game in its offline paths. The variable is read
// at every call, so it can be changed while the program runs.
class DesktopReachability : public Reachability {
  public:
    static constexpr const char* kOfflineVariable = "SPOTDIFF_OFFLINE";

    bool IsReachable() const override;
};

}  // namespace platform

#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

// The service hub: the game's one entry to the analytics, remote-settings and crash-log
// service. It sits in the main scene and is never created on demand, so callers test Instance
// first and skip their report while it is null.
//
// Main loop only.
class FirebaseController : public engine::Behaviour {
  public:
    // The hub once it has come up; null before that and from the moment it is destroyed. The
    // first hub to come up keeps the slot.
    static inline engine::Ref<FirebaseController> Instance;

    // Sets a custom key of the crash log (the latest value of a key wins, as the crash report
    // carries one value per key). Does nothing when the platform offers no crash log.
    void LogCrashlyticsCustomKeys(std::string_view key, std::string_view value);
    // Adds one breadcrumb line to the crash log, in call order. Does nothing when the platform
    // offers no crash log.
    void LogCrashlyticsLogs(std::string_view message);

  protected:
    void Awake() override;
};

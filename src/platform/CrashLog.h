#pragma once

#include <string_view>

#include "engine/CurrentInstance.h"

namespace platform {

// The crash-log service: custom keys and breadcrumb lines that travel with the next crash
// report. Both calls are fire-and-forget: the service never answers and never fails towards the
// caller.
//
// Main loop only. The most recently constructed service still alive is current on its thread;
// without one, nothing is recorded.
class CrashLog {
  public:
    CrashLog();
    virtual ~CrashLog();
    CrashLog(const CrashLog&) = delete;
    CrashLog& operator=(const CrashLog&) = delete;

    static CrashLog* Current();

    // Sets `key` to `value`, replacing an earlier value of the key.
    virtual void SetCustomKey(std::string_view key, std::string_view value) = 0;
    // Adds one breadcrumb line.
    virtual void Log(std::string_view message) = 0;

  private:
    engine::CurrentInstance<CrashLog> current_{this};
};

}  // namespace platform

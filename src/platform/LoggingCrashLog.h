#pragma once

#include <string_view>

#include "platform/CrashLog.h"

namespace platform {

// The crash-log service of this machine: custom keys and breadcrumbs become entries of the
// game's one log (tag "CrashLog", level Info), so the desktop program's "spotdiff.log" holds
// them in call order:
//   key <name>=<value>
//   crumb <message>
// Control characters become spaces, so an entry is always one line.
class LoggingCrashLog : public CrashLog {
  public:
    static constexpr const char* kTag = "CrashLog";

    void SetCustomKey(std::string_view key, std::string_view value) override;
    void Log(std::string_view message) override;
};

}  // namespace platform

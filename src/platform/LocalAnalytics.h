#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/FileSystem.h"
#include "engine/Paths.h"
#include "platform/AnalyticsService.h"
#include "platform/CrashLog.h"

namespace platform {

// The analytics and crash-log service of this machine: every report becomes one line
// appended to a log file, in call order:
//   event <name> [<parameter>=<value> ...]
//   property <name>=<value>
//   screen <name>
//   key <name>=<value>
//   crumb <message>
// Texts are written as JSON strings (quoted, with escapes), so a line break or a "=" inside
// a value cannot split or fake a line; integers and numbers are written bare.
//
// The start-up check answers on a thread of its own: Available when the log's folder exists
// or can be created, UnavailableOther otherwise. A line that cannot be written is dropped; the
// last write error is kept for inspection (reports never fail towards the caller). Reports may
// come from any thread; the check's thread is joined before the next check and on
// destruction.
class LocalAnalytics : public AnalyticsService, public CrashLog {
  public:
    using Path = std::filesystem::path;

    static constexpr const char* FileName = "Analytics.log";

    // An empty `logFile` keeps nothing: every report is dropped and the check answers
    // Available (a run that writes nothing of the player's).
    explicit LocalAnalytics(Path logFile);
    // The log in the data folder.
    explicit LocalAnalytics(const engine::Paths& paths);
    ~LocalAnalytics() override;

    void CheckDependenciesAsync(DependencyContinuation continuation) override;
    void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void SetCurrentScreen(std::string_view screenName) override;

    void SetCustomKey(std::string_view key, std::string_view value) override;
    void Log(std::string_view message) override;

    const Path& LogFile() const { return logFile_; }
    // The failure of the latest line that could not be written; Ok when none failed.
    engine::FileResult LastWriteError() const;

  private:
    void Append(const std::string& line);

    const Path logFile_;
    mutable std::mutex mutex_;
    engine::FileResult lastWriteError_;
    std::jthread checker_;
};

}  // namespace platform

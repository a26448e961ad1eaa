#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/FileSystem.h"
#include "engine/Paths.h"
#include "platform/AnalyticsService.h"

namespace platform {

// The analytics service of this machine: every event becomes one JSON object on a line of its
// own, appended to a log file in call order:
//   {"time":"2026-12-28T14:55:00Z","event":"<name>","parameters":{...},"user_properties":{...}}
// with the parameters as given (texts as strings, integers and numbers bare) and the user
// properties in force at that moment. A user property change and a screen name are lines of
// their own ({"time":...,"user_property":"<name>","value":"<text>"} and
// {"time":...,"screen":"<name>"}). Texts are JSON strings, so a line break or a quote inside a
// value cannot split or fake a line. The user id is a personal value and is never written;
// with collection switched off, events, properties and screens are dropped.
//
// The start-up check answers on a thread of its own: Available when the log's folder exists
// or can be created, UnavailableOther otherwise. A line that cannot be written is dropped; the
// last write error is kept for inspection (reports never fail towards the caller). Reports may
// come from any thread; the check's thread is joined before the next check and on
// destruction.
class LocalAnalytics : public AnalyticsService {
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
    void SetUserId(std::string_view userId) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;

    const Path& LogFile() const { return logFile_; }
    // The failure of the latest line that could not be written; Ok when none failed.
    engine::FileResult LastWriteError() const;

  private:
    // Writes one line; the caller holds the lock.
    void Append(const std::string& line);

    const Path logFile_;
    mutable std::mutex mutex_;
    engine::FileResult lastWriteError_;
    std::map<std::string, std::string> properties_;
    bool collecting_ = true;
    bool hasUserId_ = false;
    std::jthread checker_;
};

}  // namespace platform

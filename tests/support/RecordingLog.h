#pragma once

#include <cstddef>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"

namespace engine {

// The log for tests: while alive it is the installed sink and keeps every entry, from any
// thread, in order; nothing reaches standard error. A test asserts on what was reported
// instead of capturing the output. The sink it replaced is put back when it goes, so recorders
// nest (the newest records) and must end in the reverse order of their start.
//
//     RecordingLog log;
//     ...
//     EXPECT_TRUE(log.Has(LogLevel::Warning, "StackManager", "failed to load"));
//     EXPECT_TRUE(log.NoneAtOrAbove(LogLevel::Error));
class RecordingLog {
  public:
    RecordingLog()
        : previous_(Log::InstallSink([this](const LogEntry& entry) {
              const std::lock_guard hold(lock_);
              entries_.push_back(entry);
          })) {}
    ~RecordingLog() { Log::InstallSink(std::move(previous_)); }
    RecordingLog(const RecordingLog&) = delete;
    RecordingLog& operator=(const RecordingLog&) = delete;

    std::vector<LogEntry> Entries() const {
        const std::lock_guard hold(lock_);
        return entries_;
    }
    void Clear() {
        const std::lock_guard hold(lock_);
        entries_.clear();
    }

    // Entries of exactly `level` and `tag` whose message contains `text`.
    std::size_t Count(LogLevel level, std::string_view tag, std::string_view text) const {
        std::size_t count = 0;
        for (const LogEntry& entry : Entries())
            count += Matches(entry, level, tag, text) ? 1 : 0;
        return count;
    }
    // Entries of any level and tag whose message contains `text`.
    std::size_t CountText(std::string_view text) const {
        std::size_t count = 0;
        for (const LogEntry& entry : Entries())
            count += entry.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    std::size_t CountAtOrAbove(LogLevel level) const {
        std::size_t count = 0;
        for (const LogEntry& entry : Entries())
            count += entry.level >= level ? 1 : 0;
        return count;
    }

    // At least one such entry; on failure the message lists what was logged.
    testing::AssertionResult Has(LogLevel level, std::string_view tag,
                                 std::string_view text) const {
        if (Count(level, tag, text) > 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no " << LogLevelName(level) << " entry of \"" << tag
                                           << "\" containing \"" << text << "\"; logged:\n"
                                           << Listing();
    }
    // Exactly one such entry.
    testing::AssertionResult HasOnce(LogLevel level, std::string_view tag,
                                     std::string_view text) const {
        const std::size_t count = Count(level, tag, text);
        if (count == 1)
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << count << " " << LogLevelName(level) << " entries of \"" << tag
               << "\" containing \"" << text << "\" instead of one; logged:\n"
               << Listing();
    }
    // No entry at `level` or above.
    testing::AssertionResult NoneAtOrAbove(LogLevel level) const {
        if (CountAtOrAbove(level) == 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "entries at " << LogLevelName(level) << " or above were logged:\n"
               << Listing();
    }

    // Every entry as "<level> <tag>: <message>", one a line.
    std::string Listing() const {
        std::ostringstream out;
        for (const LogEntry& entry : Entries())
            out << LogLevelName(entry.level) << ' ' << entry.tag << ": " << entry.message << '\n';
        return out.str();
    }

  private:
    static bool Matches(const LogEntry& entry, LogLevel level, std::string_view tag,
                        std::string_view text) {
        return entry.level == level && entry.tag == tag &&
               entry.message.find(text) != std::string::npos;
    }

    mutable std::mutex lock_;
    std::vector<LogEntry> entries_;
    LogSink previous_;
};

}  // namespace engine

#pragma once

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

// How much an entry matters, least first.
enum class LogLevel {
    Debug,    // detail for whoever is tracing a behaviour
    Info,     // a fact worth keeping that needs nobody's attention
    Warning,  // something was refused, left out or fell back; the game goes on
    Error,    // something the player's data or the session depends on failed
};

// "Debug", "Info", "Warning", "Error".
std::string_view LogLevelName(LogLevel level);

// One entry: how much it matters, who wrote it (the subsystem or class, e.g. "StackManager")
// and what happened, as a sentence without a final line break.
struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string tag;
    std::string message;
};

// Receives every entry written while it is installed.
using LogSink = std::function<void(const LogEntry& entry)>;

// The process's one log. Every report of the game and the engine goes through Log::Write (or
// a LogLine) to the installed sink instead of straight to a stream, so the program decides
// where reports end up and a test reads what was reported.
//
// With no sink installed, entries at Warning and above go to standard error and the others are
// dropped. Writing is safe from any thread: one lock is held around the sink, so a sink sees
// one entry at a time and must not write to the log itself. Entries never hold secrets (keys,
// passwords): callers name what is wrong with one, never its value.
class Log {
  public:
    // Hands the entry to the installed sink. A trailing line break of `message` is dropped.
    static void Write(LogLevel level, std::string_view tag, std::string_view message);

    // Installs `sink` for every later entry and gives back the one it replaces (empty for the
    // default); an empty `sink` restores the default.
    static LogSink InstallSink(LogSink sink);
    // An entry at `level` would reach anyone: a sink is installed, or it is a warning or
    // an error.
    static bool Receives(LogLevel level);

    // The default's output: the message alone, as one line on standard error, for entries at
    // Warning and above.
    static void WriteToStandardError(const LogEntry& entry);
};

// One entry built with <<, written when the statement that made it ends:
//     LogWarning("StackManager") << "window \"" << name << "\" failed to load";
// An entry that nobody would receive (see Log::Receives) is not built at all, so detail
// lines cost next to nothing while no sink listens.
class LogLine {
  public:
    LogLine(LogLevel level, std::string_view tag);
    ~LogLine();
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;

    template <typename T>
    LogLine& operator<<(const T& value) {
        if (text_)
            *text_ << value;
        return *this;
    }

  private:
    LogLevel level_;
    std::string tag_;
    std::optional<std::ostringstream> text_;  // none when nobody would receive the entry
};

LogLine LogDebug(std::string_view tag);
LogLine LogInfo(std::string_view tag);
LogLine LogWarning(std::string_view tag);
LogLine LogError(std::string_view tag);

}  // namespace engine

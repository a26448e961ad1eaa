/*
 * Routes log entries to one process-wide sink, or to standard error when none is installed. A
 * LogLine asks Receives at construction whether to buffer its text, and its destructor hands the
 * finished text to Write. Write and InstallSink share one lock, while Receives reads only an
 * atomic flag and so never waits for a running sink.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

// Reached through functions so that an entry written during static construction or
// destruction finds them alive.
std::mutex& SinkLock() {
    static std::mutex lock;
    return lock;
}

LogSink& InstalledSink() {
    static LogSink sink;
    return sink;
}

// Whether InstalledSink() holds one, readable without the lock.
std::atomic<bool>& SinkInstalled() {
    static std::atomic<bool> installed{false};
    return installed;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "Debug";
        case LogLevel::Info:
            return "Info";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
    }
    return "Unknown";
}

void Log::Write(LogLevel level, std::string_view tag, std::string_view message) {
    // Strips every trailing newline: "a\n\n" becomes "a", and "\n" alone becomes an empty message.
    while (!message.empty() && message.back() == '\n')
        message.remove_suffix(1);
    const LogEntry entry{level, std::string(tag), std::string(message)};
    // Held while the sink runs, so a sink cannot be replaced mid-call; calling InstallSink from
    // inside one would lock this non-recursive mutex twice.
    const std::lock_guard hold(SinkLock());
    if (InstalledSink())
        InstalledSink()(entry);
    else
        WriteToStandardError(entry);
}

LogSink Log::InstallSink(LogSink sink) {
    const std::lock_guard hold(SinkLock());
    LogSink previous = std::move(InstalledSink());
    InstalledSink() = std::move(sink);
    // Relaxed order suffices because the flag guards no data: Write checks the sink itself again
    // under the lock.
    SinkInstalled().store(static_cast<bool>(InstalledSink()), std::memory_order_relaxed);
    return previous;
}

void Log::WriteToStandardError(const LogEntry& entry) {
    if (entry.level < LogLevel::Warning)
        return;
    std::fwrite(entry.message.data(), 1, entry.message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

bool Log::Receives(LogLevel level) {
    return level >= LogLevel::Warning || SinkInstalled().load(std::memory_order_relaxed);
}

LogLine::LogLine(LogLevel level, std::string_view tag) : level_(level) {
    // Decided once, so a Debug or Info line begun without a sink stays unwritten even if one is
    // installed before it ends.
    if (Log::Receives(level)) {
        tag_ = tag;
        text_.emplace();
    }
}

LogLine::~LogLine() {
    if (!text_)
        return;
    try {
        Log::Write(level_, tag_, text_->str());
    } catch (...) {
        // A report that cannot be built or delivered (out of memory, a throwing sink) is
        // dropped rather than escape a destructor.
    }
}

// The non-copyable LogLine is constructed directly in the caller, so its destructor writes the
// entry once.
LogLine LogDebug(std::string_view tag) {
    return LogLine(LogLevel::Debug, tag);
}

LogLine LogInfo(std::string_view tag) {
    return LogLine(LogLevel::Info, tag);
}

LogLine LogWarning(std::string_view tag) {
    return LogLine(LogLevel::Warning, tag);
}

LogLine LogError(std::string_view tag) {
    return LogLine(LogLevel::Error, tag);
}

}  // namespace engine

/*
 * Appends log entries to a file that the first Write opens. One lock covers both the opening and
 * the output, so entries from different threads do not interleave.
 */
#include "engine/LogFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

namespace engine {

LogFile::LogFile(std::filesystem::path path) : path_(std::move(path)) {}

void LogFile::Write(const LogEntry& entry) {
    const std::lock_guard hold(lock_);
    if (!Open())
        return;
    out_ << LogLevelName(entry.level) << ' ' << entry.tag << ": " << entry.message << '\n';
    out_.flush();
}

bool LogFile::Open() {
    // After a failed attempt the stream stays closed, so later calls return false without retrying
    // or repeating the message.
    if (tried_)
        return out_.is_open();
    tried_ = true;
    std::error_code ignored;  // a folder that cannot be made shows as the open failing
    if (path_.has_parent_path())
        std::filesystem::create_directories(path_.parent_path(), ignored);
    // Cleared so that an earlier call's error is not reported as the reason.
    errno = 0;
    out_.open(path_, std::ios::out | std::ios::app | std::ios::binary);
    if (!out_.is_open())
        std::fprintf(stderr,
                     "spotdiff: cannot open the log file %s (%s); the game goes on without it\n",
                     path_.string().c_str(), errno != 0 ? std::strerror(errno) : "unknown reason");
    return out_.is_open();
}

}  // namespace engine

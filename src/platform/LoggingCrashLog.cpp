/*
 * Turns crash-log keys and breadcrumbs into info entries of the engine's log, cleaning each text
 * first so that it cannot break an entry in two.
 */
#include "platform/LoggingCrashLog.h"

#include <string>

#include "engine/Log.h"

namespace platform {

namespace {

std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
        // blanked as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    }
    return line;
}

}  // namespace

void LoggingCrashLog::SetCustomKey(std::string_view key, std::string_view value) {
    engine::LogInfo(kTag) << "key " << OneLine(key) << "=" << OneLine(value);
}

void LoggingCrashLog::Log(std::string_view message) {
    engine::LogInfo(kTag) << "crumb " << OneLine(message);
}

}  // namespace platform

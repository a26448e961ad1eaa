/*
 * Holds the crash-log base's constructor, destructor and current-instance lookup.
 */
#include "platform/CrashLog.h"

namespace platform {

CrashLog::CrashLog() = default;

CrashLog::~CrashLog() = default;

CrashLog* CrashLog::Current() {
    return engine::CurrentInstance<CrashLog>::Get();
}

}  // namespace platform

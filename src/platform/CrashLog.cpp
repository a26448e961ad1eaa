#include "platform/CrashLog.h"

namespace platform {

namespace {

thread_local CrashLog* current = nullptr;

}  // namespace

CrashLog::CrashLog() : previous_(current) {
    current = this;
}

CrashLog::~CrashLog() {
    if (current == this)
        current = previous_;
}

CrashLog* CrashLog::Current() {
    return current;
}

}  // namespace platform

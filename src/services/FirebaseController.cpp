#include "services/FirebaseController.h"

#include "platform/CrashLog.h"

void FirebaseController::Awake() {
    if (!Instance)
        Instance = this;
}

void FirebaseController::LogCrashlyticsCustomKeys(std::string_view key, std::string_view value) {
    if (engine::CrashLog* log = engine::CrashLog::Current())
        log->SetCustomKey(key, value);
}

void FirebaseController::LogCrashlyticsLogs(std::string_view message) {
    if (engine::CrashLog* log = engine::CrashLog::Current())
        log->Log(message);
}

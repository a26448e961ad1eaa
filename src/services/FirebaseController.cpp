#include "services/FirebaseController.h"

#include <string>

#include "engine/GameObject.h"
#include "platform/CrashLog.h"
#include "profile/RemoteConfig.h"

namespace spotdiff {

void FirebaseController::Awake() {
    if (!ClaimIfFree(this))
        return;
    remoteConfig() = gameObject()->GetComponent<RemoteConfig>();
}

void FirebaseController::Start() {
    if (Existing() == this && !remoteConfig())
        remoteConfig() = gameObject()->GetComponent<RemoteConfig>();
}

void FirebaseController::InitializeFirebase() {
    if (startUp_->initialized.load() || startUp_->checking.load())
        return;
    platform::AnalyticsService* service = platform::AnalyticsService::Current();
    if (service == nullptr)
        return;
    if (startUp_->answered.load()) {
        LogCrashlyticsLogs(
            "analytics start-up check answered " +
            std::string(platform::AnalyticsDependencyStatusName(startUp_->status.load())) +
            "; asking again");
    }
    startUp_->checking.store(true);
    service->CheckDependenciesAsync(
        [startUp = startUp_](platform::AnalyticsDependencyStatus status) {
            startUp->status.store(status);
            startUp->answered.store(true);
            if (status == platform::AnalyticsDependencyStatus::Available) {
                startUp->initialized.store(true);
                if (!startUp->announced.exchange(true))
                    OnFirebaseInitializedEvent.Raise();
            }
            startUp->checking.store(false);
        });
}

void FirebaseController::SetRemoteConfigServiceReady() {
    OnFirebaseRemoteConfigServiceReady.Raise();
}

void FirebaseController::LogCrashlyticsCustomKeys(std::string_view key, std::string_view value) {
    if (platform::CrashLog* log = platform::CrashLog::Current())
        log->SetCustomKey(key, value);
}

void FirebaseController::LogCrashlyticsLogs(std::string_view logMessage) {
    if (platform::CrashLog* log = platform::CrashLog::Current())
        log->Log(logMessage);
}

}  // namespace spotdiff

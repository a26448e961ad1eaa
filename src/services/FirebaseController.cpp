/*
 * Brings up the analytics service and tells the game once when it is ready. InitializeFirebase
 * starts an asynchronous check, whose answer lands in the shared StartUp state on the service's
 * thread; a positive one posts Announce to the main loop. Announce raises the notice and then sets
 * up the reporter from the player's identity and consent record.
 */
#include "services/FirebaseController.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "frame/Ports.h"
#include "platform/CrashLog.h"
#include "profile/RemoteConfig.h"
#include "services/GDPRController.h"
#include "services/ServicesIdentityPort.h"

namespace spotdiff {

void FirebaseController::Awake() {
    // The remote settings slot is shared, so a hub that did not get the instance slot must not
    // overwrite it.
    if (!ClaimIfFree(this))
        return;
    remoteConfig() = gameObject()->GetComponent<RemoteConfig>();
}

void FirebaseController::OnDestroy() {
    // The answer posts under this same mutex, so a post either finishes before the pointer is
    // cleared or does not happen.
    std::lock_guard lock(startUp_->loopMutex);
    startUp_->loop = nullptr;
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
    // Reaching this point with an answer stored means that the earlier check was negative.
    if (startUp_->answered.load()) {
        LogCrashlyticsLogs(
            "analytics start-up check answered " +
            std::string(platform::AnalyticsDependencyStatusName(startUp_->status.load())) +
            "; asking again");
    }
    // The flag and the loop pointer are set before the call because the answer may arrive before
    // it returns.
    startUp_->checking.store(true);
    if (engine::Engine* engine = engine::Engine::Current()) {
        std::lock_guard lock(startUp_->loopMutex);
        startUp_->loop = &engine->Loop();
    }
    service->CheckDependenciesAsync(
        [startUp = startUp_](platform::AnalyticsDependencyStatus status) {
            startUp->status.store(status);
            startUp->answered.store(true);
            if (status == platform::AnalyticsDependencyStatus::Available) {
                startUp->initialized.store(true);
                std::lock_guard lock(startUp->loopMutex);
                if (startUp->loop != nullptr)
                    startUp->loop->Post([startUp] { Announce(startUp); });
            }
            // Cleared for both outcomes, so a negative answer leaves the next call free to ask
            // again.
            startUp->checking.store(false);
        });
}

void FirebaseController::Announce(const std::shared_ptr<StartUp>& startUp) {
    // A hub destroyed before its readiness reached the main loop announces nothing.
    FirebaseController* hub = Existing();
    // The exchange stands last, so only the hub that owns this state can mark it as announced.
    if (hub == nullptr || hub->startUp_ != startUp || startUp->announced.exchange(true))
        return;
    OnFirebaseInitializedEvent.Raise();
    // A listener may have destroyed the hub; the pointers are compared before hub is read again.
    if (Existing() != hub || !hub->analytics)
        return;
    const ServicesIdentityPort& identity = Port<ServicesIdentityPort>();
    const GDPRController::GDPR_Data& consent = GDPRController::UserGDPR_Data();
    hub->analytics->InitializeFirebaseAnalytics(identity.IsLiveUser(), identity.CloudId(),
                                                consent.ads_personalized_status, consent.GDPR_user);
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

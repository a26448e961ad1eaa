#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/MainLoop.h"
#include "engine/Notice.h"
#include "engine/Ref.h"
#include "frame/CurrentInstance.h"
#include "platform/AnalyticsService.h"
#include "services/Analytics.h"
#include "services/ServicesState.h"

namespace spotdiff {

class RemoteConfig;

// The service hub: the game's one entry to the analytics, remote-settings and crash-log
// service. It sits in the main scene, on the same holder as the remote settings store, and is
// never created on demand, so callers test Existing() first and skip their report while it is
// null.
//
// The services themselves are the platform's current ones (platform::AnalyticsService,
// platform::RemoteSettingsService and platform::CrashLog): whoever starts the program, or a test,
// installs them by constructing them; the hub looks them up at each use.
//
// Threads: the start-up check answers on the analytics service's thread, which sets
// firebaseInitialized there and hands the rest to the main loop: the readiness notice, its
// listeners and the reporter's start-up set-up all run on the main loop, so they share the
// settings store and the consent record with the game without a race. Everything else is main
// loop only.
class FirebaseController : public engine::Behaviour, public CurrentInstance<FirebaseController> {
  private:
    // What the start-up check's continuation writes. Shared with it, so that an answer that
    // arrives after the hub was destroyed lands here instead of in freed memory.
    struct StartUp {
        std::atomic<bool> initialized{false};
        std::atomic<bool> checking{false};
        std::atomic<bool> announced{false};
        std::atomic<bool> answered{false};
        std::atomic<platform::AnalyticsDependencyStatus> status{
            platform::AnalyticsDependencyStatus::UnavailableOther};
        // The main loop the readiness work is handed to while the hub lives; null once it is
        // gone, and a later answer then raises nothing: the notice runs only on the main loop,
        // and the listeners it would reach belong to the scene that went with the hub.
        std::mutex loopMutex;
        engine::MainLoop* loop = nullptr;
    };
    const std::shared_ptr<StartUp> startUp_ = std::make_shared<StartUp>();

  public:
    // The hub once it has come up (Existing()); null before that and from the moment it is
    // destroyed. The first hub to come up keeps the slot.
    // The remote settings store on the hub's holder, taken when the hub comes up (again at
    // its first frame if the store joined the holder after the hub); null once it is gone.
    static engine::Ref<RemoteConfig>& remoteConfig() {
        return ServicesState::Current().remoteConfig;
    }

    // Raised once per hub, on the main loop, when the start-up check reported the service
    // available (firebaseInitialized is already set then); the reporter's start-up set-up runs
    // right after the listeners. Never raised for a hub that is gone by the time the answer
    // reaches the main loop.
    static inline engine::Notice<> OnFirebaseInitializedEvent;
    // Raised by SetRemoteConfigServiceReady, on the caller's thread.
    static inline engine::Notice<> OnFirebaseRemoteConfigServiceReady;

    // The event reporter; it drops every report until the hub is initialised.
    std::unique_ptr<Analytics> analytics = std::make_unique<Analytics>(*this);
    // Set once the start-up check answered "available"; never cleared.
    std::atomic<bool>& firebaseInitialized = startUp_->initialized;
    // The start-up check's latest answer (UnavailableOther before any answer).
    std::atomic<platform::AnalyticsDependencyStatus>& dependencyStatus = startUp_->status;

    // Asks the analytics service to check that it can run, unless the hub is initialised
    // already or a check is in flight. Without an installed analytics service nothing is
    // asked. A check that answered "unavailable" ends without a notice, but is noted in the
    // crash log at the next call, which asks again.
    void InitializeFirebase();

    // Raises OnFirebaseRemoteConfigServiceReady.
    void SetRemoteConfigServiceReady();

    // Sets a custom key of the crash log (the latest value of a key wins, as the crash report
    // carries one value per key). Does nothing when the platform offers no crash log.
    void LogCrashlyticsCustomKeys(std::string_view key, std::string_view value);
    // Adds one breadcrumb line to the crash log, in call order. Does nothing when the platform
    // offers no crash log.
    void LogCrashlyticsLogs(std::string_view logMessage);

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // The readiness work on the main loop: the notice once, then the reporter's set-up.
    static void Announce(const std::shared_ptr<StartUp>& startUp);
};

}  // namespace spotdiff

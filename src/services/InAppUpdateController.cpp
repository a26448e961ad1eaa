#include "services/InAppUpdateController.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "platform/StoreUpdates.h"
#include "profile/RemoteConfig.h"
#include "profile/SessionManager.h"

namespace spotdiff {

namespace {

constexpr std::string_view kIntervalKey = "eap_inappudpate_sessioncount";

void Log(std::string_view message) {
    engine::LogWarning("InAppUpdateController") << message;
}

// The remote interval, or its built-in value while no remote settings store is up.
int PromptInterval() {
    if (const RemoteConfig* config = RemoteConfig::Existing())
        return config->eap_inappudpate_sessioncount;
    if (const RemoteKey* row = RemoteConfig::FindKey(kIntervalKey)) {
        if (const auto* value = std::get_if<int32_t>(&row->builtIn))
            return *value;
    }
    return 1;
}

}  // namespace

void InAppUpdateController::StartInAppUpdateFlow() {
    if (check_.IsRunning())
        return;
    check_ = StartCoroutine(std::string(kCheckRoutineName), CheckForUpdate());
}

engine::Routine InAppUpdateController::CheckForUpdate() {
    platform::StoreUpdates* store = platform::StoreUpdates::Current();
    if (store == nullptr) {
        // Nothing failed: a device without a store has nothing to check.
        engine::LogInfo("InAppUpdateController") << "no app store on this device; no update check";
        co_return;
    }
    // Shared with the store's continuation, which may outlive this routine.
    auto answer = std::make_shared<std::optional<platform::StoreUpdateAnswer>>();
    store->RequestUpdateInfo([answer](platform::StoreUpdateAnswer reply) { *answer = reply; });
    if (!answer->has_value()) {
        // The wait is made outside the co_await: this compiler destroys a capturing lambda
        // temporary of an awaited expression twice, which released `answer` under the store.
        engine::RoutineWait arrived = engine::WaitUntil([answer] { return answer->has_value(); });
        co_await std::move(arrived);
    }

    if (**answer == platform::StoreUpdateAnswer::Failed) {
        Log("the store could not be asked for updates");
        co_return;
    }
    if (**answer != platform::StoreUpdateAnswer::UpdateAvailable)
        co_return;

    engine::Engine* running = engine::Engine::Current();
    // The store may have gone while its answer was awaited.
    store = platform::StoreUpdates::Current();
    if (running == nullptr || store == nullptr)
        co_return;
    engine::SettingsStore& settings = running->Settings();
    const int sessionCount = settings.GetInt(SessionManager::kSessionCountKey, 0);
    const int lastPrompt = settings.GetInt(kLastPromptSessionKey, -1);
    if (!IsPromptDue(sessionCount, lastPrompt, PromptInterval()))
        co_return;
    settings.SetInt(kLastPromptSessionKey, sessionCount);
    store->StartUpdatePrompt();
}

bool InAppUpdateController::IsPromptDue(int sessionCount, int lastPromptSession, int interval) {
    if (lastPromptSession < 0 || sessionCount < lastPromptSession)
        return true;
    return sessionCount - lastPromptSession >= std::max(interval, 1);
}

}  // namespace spotdiff

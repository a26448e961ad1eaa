/*
 * Looks up the current store service through CurrentInstance and implements the desktop one, which
 * logs each request and offers no update.
 */
#include "platform/StoreUpdates.h"

#include <iostream>

#include "engine/Log.h"

namespace platform {

StoreUpdates::StoreUpdates() = default;

StoreUpdates::~StoreUpdates() = default;

StoreUpdates* StoreUpdates::Current() {
    return engine::CurrentInstance<StoreUpdates>::Get();
}

void DesktopStoreUpdates::RequestUpdateInfo(AnswerContinuation answer) {
    engine::LogInfo("DesktopStoreUpdates") << "no app store on this device; no update is offered";
    // The answer comes inside this call, so the caller's continuation runs before
    // RequestUpdateInfo returns.
    if (answer)
        answer(StoreUpdateAnswer::NoUpdate);
}

void DesktopStoreUpdates::StartUpdatePrompt() {
    engine::LogInfo("DesktopStoreUpdates") << "no app store on this device; no prompt is shown";
}

}  // namespace platform

#include "platform/StoreUpdates.h"

#include <iostream>

#include "engine/Log.h"

namespace platform {

namespace {

thread_local StoreUpdates* current = nullptr;

}  // namespace

StoreUpdates::StoreUpdates() : previous_(current) {
    current = this;
}

StoreUpdates::~StoreUpdates() {
    if (current == this)
        current = previous_;
}

StoreUpdates* StoreUpdates::Current() {
    return current;
}

void DesktopStoreUpdates::RequestUpdateInfo(AnswerContinuation answer) {
    engine::LogInfo("DesktopStoreUpdates")
        << "store updates: no app store on this device; no update is offered";
    if (answer)
        answer(StoreUpdateAnswer::NoUpdate);
}

void DesktopStoreUpdates::StartUpdatePrompt() {
    engine::LogInfo("DesktopStoreUpdates")
        << "store updates: no app store on this device; no prompt is shown";
}

}  // namespace platform

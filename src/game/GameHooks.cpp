/*
 * Points two static hooks of the frame code at level and service code, so the frame code can call
 * them without naming them.
 */
#include "game/GameHooks.h"

#include <string>

#include "frame/BackRule.h"
#include "frame/StackManager.h"
#include "play/LevelScreenBack.h"
#include "services/FirebaseController.h"

void InstallGameHooks() {
    Quillmoor::Controllers::BackRule::ownerClose = &LevelScreenBack::Close;
    // Only while the service hub exists.
    Quillmoor::Controllers::StackManager::currentScreenRecorder = [](const std::string& name) {
        // Looked up on each call, so the hub may be created after the hooks are installed.
        if (FirebaseController* hub = FirebaseController::Instance.Get())
            hub->LogCrashlyticsCustomKeys("CurrentScreen", name);
    };
}

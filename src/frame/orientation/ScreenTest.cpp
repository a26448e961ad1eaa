/*
 * Keeps the resolution overlay, the GamePauseEnable flag and the static banner in step: a
 * successful show or a resume changes all three together, and the flag alone decides whether a
 * call does anything.
 */
#include "frame/orientation/ScreenTest.h"

#include <iostream>

#include "engine/Log.h"
#include "frame/AdvertsPort.h"
#include "frame/Ports.h"
#include "frame/windows/StackManager.h"

namespace spotdiff {

void ScreenTest::Awake() {
    BecomeCurrent(this);
}

void ScreenTest::CheckForPauseGame() {
    if (GamePauseEnable)
        return;
    auto* stack = Quillmoor::Controllers::StackManager::Instance();
    engine::GameObject* overlay = stack != nullptr ? stack->LoadResolutionPauseScreen() : nullptr;
    if (overlay == nullptr) {
        engine::LogWarning("ScreenTest") << "the resolution alert could not be shown"
                                         << (stack == nullptr ? " (no window stack)" : "");
        return;
    }
    // Reached only with a loaded overlay, so a failed load leaves the banner as it was.
    GamePause = overlay;
    GamePauseEnable = true;
    Port<AdvertsPort>().PauseBanner(true);
}

void ScreenTest::ResumeGame() {
    if (!GamePauseEnable)
        return;
    engine::Object::Destroy(GamePause);
    GamePause = nullptr;
    GamePauseEnable = false;
    Port<AdvertsPort>().PauseBanner(false);
}

}  // namespace spotdiff

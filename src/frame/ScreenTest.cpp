#include "frame/ScreenTest.h"

#include <iostream>

#include "ads/StaticBannerAdsController.h"
#include "engine/Log.h"
#include "frame/StackManager.h"

void ScreenTest::Awake() {
    Instance = this;
}

void ScreenTest::CheckForPauseGame() {
    if (GamePauseEnable)
        return;
    auto* stack = Quillmoor::Controllers::StackManager::Instance();
    engine::GameObject* overlay = stack != nullptr ? stack->LoadResolutionPauseScreen() : nullptr;
    if (overlay == nullptr) {
        engine::LogWarning("ScreenTest") << "ScreenTest: the resolution alert could not be shown"
                                         << (stack == nullptr ? " (no window stack)" : "");
        return;
    }
    GamePause = overlay;
    GamePauseEnable = true;
    if (StaticBannerAdsController* banner = StaticBannerAdsController::Instance.Get())
        banner->TemporaryDisableAds();
}

void ScreenTest::ResumeGame() {
    if (!GamePauseEnable)
        return;
    engine::Object::Destroy(GamePause);
    GamePause = nullptr;
    GamePauseEnable = false;
    if (StaticBannerAdsController* banner = StaticBannerAdsController::Instance.Get())
        banner->TemporaryEnableAds();
}

/*
 * Puts a resolution alert over the game and removes it again, holding the banner adverts back in
 * between, with GamePauseEnable making a repeated call of either step a no-op.
 */
#include "frame/ScreenTest.h"

#include <iostream>

#include "ads/StaticBannerAdsController.h"
#include "frame/StackManager.h"

void ScreenTest::Awake() {
    BecomeCurrent(this);
}

void ScreenTest::CheckForPauseGame() {
    if (GamePauseEnable)
        return;
    auto* stack = Quillmoor::Controllers::StackManager::Instance();
    engine::GameObject* overlay = stack != nullptr ? stack->LoadResolutionPauseScreen() : nullptr;
    if (overlay == nullptr) {
        std::cerr << "ScreenTest: the resolution alert could not be shown"
                  << (stack == nullptr ? " (no window stack)" : "") << "\n";
        return;
    }
    // The flag is set only once an overlay exists, so a failed load leaves the adverts running and
    // the next check free to try again.
    GamePause = overlay;
    GamePauseEnable = true;
    if (StaticBannerAdsController* banner = StaticBannerAdsController::Existing())
        banner->TemporaryDisableAds();
}

void ScreenTest::ResumeGame() {
    if (!GamePauseEnable)
        return;
    engine::Object::Destroy(GamePause);
    GamePause = nullptr;
    GamePauseEnable = false;
    if (StaticBannerAdsController* banner = StaticBannerAdsController::Existing())
        banner->TemporaryEnableAds();
}

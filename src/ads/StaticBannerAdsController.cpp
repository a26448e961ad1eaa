/*
 * Hides and shows the banner through one helper that rescales its content child, looked up afresh
 * on each call, so no pointer to it is kept.
 */
#include "ads/StaticBannerAdsController.h"

#include <iostream>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace spotdiff {

void StaticBannerAdsController::Awake() {
    BecomeCurrent(this);
}

void StaticBannerAdsController::TemporaryDisableAds() {
    ScaleContent(0.0f);
}

void StaticBannerAdsController::TemporaryEnableAds() {
    ScaleContent(1.0f);
}

void StaticBannerAdsController::ScaleContent(float scale) {
    engine::GameObject* content = gameObject()->FindChild("MainContent");
    if (content == nullptr) {
        engine::LogWarning("StaticBannerAdsController")
            << "\"" << Name() << "\" has no \"MainContent\"";
        return;
    }
    // Sets an absolute scale: showing gives 1 whatever the scale was before hiding.
    content->rect().SetLocalScale({scale, scale, scale});
}

}  // namespace spotdiff

/*
 * Makes its own rectangle a square as high as the main canvas, a delay after each enabling;
 * without a profile or canvas it logs a warning and keeps its size.
 */
#include "frame/ScaleMainMenuEventBg.h"

#include <iostream>

#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "profile/UserProfile.h"

void ScaleMainMenuEventBg::OnEnable() {
    Invoke("ManageScaleOfTransform", kDelay, [this] { ManageScaleOfTransform(); });
}

void ScaleMainMenuEventBg::ManageScaleOfTransform() {
    const UserProfile* profile = UserProfile::Instance();
    const engine::GameObject* canvas = profile != nullptr ? profile->MainCanvas.Get() : nullptr;
    if (canvas == nullptr) {
        engine::LogWarning("ScaleMainMenuEventBg")
            << "ScaleMainMenuEventBg: no main canvas; \"" << Name() << "\" keeps its size";
        return;
    }
    const float height = canvas->rect().Height();
    // Height serves for both sides: a canvas height of 1080 sets 1080 by 1080.
    rect().SetSizeDelta({height, height});
}

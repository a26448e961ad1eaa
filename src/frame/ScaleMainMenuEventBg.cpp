#include "frame/ScaleMainMenuEventBg.h"

#include <iostream>

#include "engine/RectTransform.h"
#include "profile/UserProfile.h"

void ScaleMainMenuEventBg::OnEnable() {
    Invoke("ManageScaleOfTransform", kDelay, [this] { ManageScaleOfTransform(); });
}

void ScaleMainMenuEventBg::ManageScaleOfTransform() {
    const UserProfile* profile = UserProfile::Instance();
    const engine::GameObject* canvas = profile != nullptr ? profile->MainCanvas.Get() : nullptr;
    if (canvas == nullptr) {
        std::cerr << "ScaleMainMenuEventBg: no main canvas; \"" << Name() << "\" keeps its size\n";
        return;
    }
    const float height = canvas->rect().Height();
    rect().SetSizeDelta({height, height});
}

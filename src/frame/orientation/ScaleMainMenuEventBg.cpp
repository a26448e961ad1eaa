/*
 * Sizes the home screen's event background to a square as high as the main canvas, a fixed delay
 * after each enable.
 */
#include "frame/orientation/ScaleMainMenuEventBg.h"

#include <iostream>

#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "frame/PlayerRecordPort.h"
#include "frame/Ports.h"

namespace spotdiff {

void ScaleMainMenuEventBg::OnEnable() {
    Invoke("ManageScaleOfTransform", kDelay, [this] { ManageScaleOfTransform(); });
}

void ScaleMainMenuEventBg::ManageScaleOfTransform() {
    const engine::GameObject* canvas = Port<PlayerRecordPort>().MainCanvas();
    if (canvas == nullptr) {
        engine::LogWarning("ScaleMainMenuEventBg")
            << "no main canvas; \"" << Name() << "\" keeps its size";
        return;
    }
    const float height = canvas->rect().Height();
    // A canvas 1136 high gives 1136 x 1136, whatever its width.
    rect().SetSizeDelta({height, height});
}

}  // namespace spotdiff

/*
 * Measures the full screen once, on the component's first frame, and switches the canvas scaler
 * beside it to width matching when the long side is more than 1.8 times the short one.
 */
#include "frame/orientation/ExtraTallDeviceController.h"

#include <algorithm>
#include <iostream>

#include "engine/CanvasScaler.h"
#include "engine/Log.h"
#include "frame/orientation/ScreenManager.h"

namespace spotdiff {

void ExtraTallDeviceController::Start() {
    const int width = ScreenManager::GetScreenWidth(false);
    const int height = ScreenManager::GetScreenHeight(false);
    if (std::min(width, height) <= 0) {
        engine::LogWarning("ExtraTallDeviceController")
            << "screen " << width << " x " << height << " has no area; the canvas keeps its match";
        return;
    }
    // Long over short side makes the ratio independent of rotation: 1080 x 2400 and 2400 x 1080
    // both give 2.22.
    screenAspectRatio =
        static_cast<float>(std::max(width, height)) / static_cast<float>(std::min(width, height));
    if (screenAspectRatio <= kTallAspect)
        return;
    if (auto* scaler = gameObject()->GetComponent<engine::CanvasScaler>())
        scaler->SetMatchWidthOrHeight(0.0f);
}

}  // namespace spotdiff

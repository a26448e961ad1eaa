/*
 * Refits the main canvas's scaler to the screen and passes orientation changes on to the level
 * screen. Notices from OrientationDetector arrive through a subscription made in the constructor,
 * and OnEnable calls the same handler directly to catch up on a turn made while this was disabled.
 * The handler reads the screenAspectRatio that OnEnable stores.
 */
#include "frame/orientation/OrientationChangedTrigger.h"

#include <algorithm>
#include <iostream>

#include "engine/CanvasScaler.h"
#include "engine/Log.h"
#include "frame/LevelScreenPort.h"
#include "frame/Ports.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/orientation/ScreenManager.h"
#include "frame/windows/StackManager.h"

using platform::ScreenOrientation;

namespace spotdiff {

namespace {

constexpr engine::Vector2 kPortraitReference{640.0f, 1136.0f};
constexpr engine::Vector2 kLandscapeReference{1136.0f, 640.0f};
constexpr float kMatchWidth = 0.0f;
constexpr float kMatchHeight = 1.0f;

}  // namespace

OrientationChangedTrigger::OrientationChangedTrigger() {
    ListenWhileEnabled(
        OrientationDetector::OnOrientationChanged,
        [this](ScreenOrientation orientation) { OnOrientationChanged(orientation); });
}

void OrientationChangedTrigger::Awake() {
    ClaimIfFree(this);
}

// The handler runs before the measurement, so its portrait branch works with the ratio stored
// earlier; the match set at the end replaces its choice with one from the fresh ratio.
void OrientationChangedTrigger::OnEnable() {
    if (const OrientationDetector* detector = OrientationDetector::Instance())
        OnOrientationChanged(detector->currentOrientation);

    const int width = ScreenManager::GetScreenWidth(false);
    const int height = ScreenManager::GetScreenHeight(false);
    if (std::min(width, height) <= 0) {
        engine::LogWarning("OrientationChangedTrigger")
            << "screen " << width << " x " << height << " has no area; aspect ratio left at "
            << screenAspectRatio;
    } else {
        screenAspectRatio = static_cast<float>(std::max(width, height)) /
                            static_cast<float>(std::min(width, height));
    }
    if (auto* scaler = gameObject()->GetComponent<engine::CanvasScaler>())
        scaler->SetMatchWidthOrHeight(screenAspectRatio > kTallAspect ? kMatchWidth : kMatchHeight);
}

void OrientationChangedTrigger::OnOrientationChanged(ScreenOrientation orientation) {
    // Without a top window neither the scaler nor the level screen hears of the orientation.
    const auto* stack = Quillmoor::Controllers::StackManager::Instance();
    if (stack == nullptr || stack->PeekScreen() == nullptr)
        return;
    auto* scaler = gameObject()->GetComponent<engine::CanvasScaler>();
    if (orientation == ScreenOrientation::LandscapeLeft) {
        if (scaler != nullptr) {
            scaler->SetReferenceResolution(kLandscapeReference);
            scaler->SetMatchWidthOrHeight(kMatchHeight);
        }
    } else if (scaler != nullptr) {
        scaler->SetReferenceResolution(kPortraitReference);
        // A 1080 x 2400 screen (2.22) matches width, a 1080 x 1920 one (1.78) matches height.
        scaler->SetMatchWidthOrHeight(screenAspectRatio > kTallAspect ? kMatchWidth : kMatchHeight);
    }
    Port<LevelScreenPort>().OrientationChanged(orientation);
}

}  // namespace spotdiff

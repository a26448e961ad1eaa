/*
 * Fits a camera's viewport to the safe area on showing, then compares the area again on a timer
 * and re-fits it when it has moved.
 */
#include "frame/orientation/iPhoneXSafeArea.h"

#include <iostream>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "frame/orientation/ScreenManager.h"

namespace spotdiff {

namespace {

constexpr const char* kCheckForSafeArea = "CheckForSafeArea";

}  // namespace

void iPhoneXSafeArea::Awake() {
    thisCamera = gameObject()->GetComponent<engine::Camera>();
    if (!thisCamera)
        engine::LogWarning("iPhoneXSafeArea")
            << "\"" << Name() << "\" has no camera; its viewport is left alone";
}

void iPhoneXSafeArea::OnEnable() {
    // Stored first, so the checks compare with the area just fitted.
    safeArea = ScreenManager::GetSafeArea();
    ApplySafeArea();
    CancelInvoke(kCheckForSafeArea);
    InvokeRepeating(kCheckForSafeArea, kFirstCheckDelay, kCheckInterval,
                    [this] { CheckForSafeArea(); });
}

void iPhoneXSafeArea::ApplySafeArea() {
    if (engine::Camera* camera = thisCamera.Get())
        camera->SetViewport(ScreenManager::GetSafeAreaCameraRect());
}

void iPhoneXSafeArea::CheckForSafeArea() {
    ++count;
    const engine::Rect current = ScreenManager::GetSafeArea();
    if (current != safeArea) {
        safeArea = current;
        ApplySafeArea();
    }
    // The sixth check falls 0.1 + 5 x 0.2 = 1.1 s after an undisturbed first showing. Later
    // showings count 7, 8 and so on, so the test must be "at least", not "equal".
    if (count >= kChecks)
        CancelInvoke(kCheckForSafeArea);
}

}  // namespace spotdiff

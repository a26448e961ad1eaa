/*
 * Answers questions about the screen in pixels: its full size, the safe area and the margins
 * around it, and from these a camera viewport and an aspect correction. Sizes are fetched anew at
 * each call; without a safe-area service the full screen counts as safe. GetSafeAreaCameraRect
 * also remembers a notch, a safe area and a landscape width between calls, so its result can
 * depend on earlier ones.
 */
#include "frame/orientation/ScreenManager.h"

#include <iostream>

#include "engine/Log.h"
#include "engine/ObjectWorld.h"
#include "frame/orientation/OrientationDetector.h"
#include "platform/DeviceOrientation.h"
#include "platform/ScreenSafeArea.h"

using platform::ScreenOrientation;

namespace spotdiff {

namespace {

engine::ScreenSize FullScreen() {
    if (const engine::ObjectWorld* world = engine::ObjectWorld::Current())
        return world->Screen();
    // Without a world the size is 0 x 0; GetSafeAreaCameraRect and GetChangedAspect test for that
    // before they divide.
    return {0, 0};
}

// Truncation towards zero: the safe area is never negative, so this drops the fraction.
int WholePixels(float value) {
    return static_cast<int>(value);
}

bool ScreenIsUpsideDown() {
    const platform::DeviceOrientation* device = platform::DeviceOrientation::Current();
    return device != nullptr && device->Orientation() == ScreenOrientation::PortraitUpsideDown;
}

// The orientation controller's view, without bringing one up: portrait until it exists.
bool AnnouncedLandscape() {
    const OrientationDetector* detector = OrientationDetector::Existing();
    if (detector == nullptr)
        return false;
    return detector->currentOrientation == ScreenOrientation::LandscapeLeft ||
           detector->currentOrientation == ScreenOrientation::LandscapeRight;
}

}  // namespace

engine::Rect ScreenManager::GetSafeArea() {
    const engine::ScreenSize screen = FullScreen();
    if (const platform::ScreenSafeArea* safeArea = platform::ScreenSafeArea::Current())
        return safeArea->Area(screen.width, screen.height);
    return {0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

int ScreenManager::GetScreenHeight(bool safeHeight) {
    return safeHeight ? WholePixels(GetSafeArea().height) : FullScreen().height;
}

int ScreenManager::GetScreenWidth(bool safeWidth) {
    return safeWidth ? WholePixels(GetSafeArea().width) : FullScreen().width;
}

int ScreenManager::GetSafeAreaLeft() {
    return WholePixels(GetSafeArea().x);
}

int ScreenManager::GetSafeAreaRight() {
    // Taken as the remainder, so left, safe width and right add up to the full width despite
    // truncation: on 1000 pixels, x 10.6 and width 979.4 become 10 and 979, leaving 11.
    return GetScreenWidth(false) - GetScreenWidth(true) - GetSafeAreaLeft();
}

int ScreenManager::GetSafeAreaTop() {
    return WholePixels(GetSafeArea().y);
}

int ScreenManager::GetSafeAreaBottom() {
    return GetScreenHeight(false) - GetScreenHeight(true) - GetSafeAreaTop();
}

engine::Rect ScreenManager::GetSafeAreaCameraRect() {
    const engine::ScreenSize screen = FullScreen();
    if (screen.width <= 0 || screen.height <= 0) {
        engine::LogWarning("ScreenManager") << "screen " << screen.width << " x " << screen.height
                                            << " has no area; the camera keeps the whole viewport";
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    engine::Rect safeArea = GetSafeArea();
    if (safeArea.x > 0.0f || safeArea.y > 0.0f)
        isDeviceWithNotch() = true;
    if (safeArea.y > 0.0f)
        SavedsafeArea_PortraitupsideDown() = safeArea;
    // This matters only when the present y is 0, since an area with y above 0 has just been saved
    // and would replace itself.
    if (isDeviceWithNotch() && ScreenIsUpsideDown())
        safeArea = SavedsafeArea_PortraitupsideDown();

    const float fullWidth = static_cast<float>(screen.width);
    const float fullHeight = static_cast<float>(screen.height);
    engine::Rect viewport;
    // Pixels become shares of the full screen: on a screen 2400 high, a safe area at y 90 with
    // height 2220 gives 0.0375 and 0.925.
    viewport.x = safeArea.x / fullWidth;
    viewport.width = safeArea.width / fullWidth;
    viewport.height = safeArea.height / fullHeight;
    if (AnnouncedLandscape()) {
        // Zero means no width is stored yet. The first landscape call stores the width less the
        // left offset, and later ones reuse it: x 100 and width 2200 on 2400 pixels give 0.917 -
        // 0.042 = 0.875.
        if (saveOffset() != 0.0f) {
            viewport.width = saveOffset();
        } else {
            viewport.width = viewport.width - viewport.x;
            saveOffset() = viewport.width;
        }
    }
    // The viewport starts where the safe area does in every orientation: a viewport left on
    // the lower edge would reach into a lower inset and lose the same strip at the top.
    viewport.y = safeArea.y / fullHeight;
    return viewport;
}

float ScreenManager::GetChangedAspect() {
    const float width = static_cast<float>(GetScreenWidth(false));
    const float height = static_cast<float>(GetScreenHeight(false));
    const float safeWidth = static_cast<float>(GetScreenWidth(true));
    const float safeHeight = static_cast<float>(GetScreenHeight(true));
    if (width <= 0.0f || height <= 0.0f || safeWidth <= 0.0f || safeHeight <= 0.0f) {
        engine::LogWarning("ScreenManager")
            << "screen " << width << " x " << height << " with safe area " << safeWidth << " x "
            << safeHeight << " has no area; aspect change 1";
        return 1.0f;
    }
    // The full screen picks the branch, a square one taking the second. For 1080 x 2400 with a
    // safe area of 1080 x 2280 the result is 2.222 / 2.111 = 1.053; a safe area of the screen's
    // own shape gives 1.
    if (width < height)
        return (height / width) / (safeHeight / safeWidth);
    return (width / height) / (safeWidth / safeHeight);
}

}  // namespace spotdiff

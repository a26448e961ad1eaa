/*
 * Answers each size query from the current world and safe area, with GetSafeArea as the shared
 * source of both safe measurements.
 */
#include "frame/ScreenManager.h"

#include "engine/ObjectWorld.h"
#include "platform/ScreenSafeArea.h"

namespace {

engine::ScreenSize FullScreen() {
    if (const engine::ObjectWorld* world = engine::ObjectWorld::Current())
        return world->Screen();
    return {0, 0};
}

// Truncation towards zero: the safe area is never negative, so this drops the fraction.
int WholePixels(float value) {
    return static_cast<int>(value);
}

}  // namespace

engine::Rect ScreenManager::GetSafeArea() {
    const engine::ScreenSize screen = FullScreen();
    // The platform's area is worked out from the full size passed in; without one, the whole
    // screen from the origin is returned.
    if (const engine::ScreenSafeArea* safeArea = engine::ScreenSafeArea::Current())
        return safeArea->Area(screen.width, screen.height);
    return {0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

int ScreenManager::GetScreenHeight(bool safeHeight) {
    // A safe height of 2201.7 gives 2201.
    return safeHeight ? WholePixels(GetSafeArea().height) : FullScreen().height;
}

int ScreenManager::GetScreenWidth(bool safeWidth) {
    return safeWidth ? WholePixels(GetSafeArea().width) : FullScreen().width;
}

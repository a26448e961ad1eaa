/*
 * Holds four edge insets and turns them, for a given screen size, into a rectangle measured from
 * the lower left. SetInsets takes all four values or none, and Area cuts them to fit afresh at
 * each call, so stored insets may exceed the screen.
 */
#include "platform/ScreenSafeArea.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/Log.h"

namespace platform {

namespace {

bool IsValidInset(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

}  // namespace

ScreenSafeArea::ScreenSafeArea() = default;

ScreenSafeArea::~ScreenSafeArea() = default;

ScreenSafeArea* ScreenSafeArea::Current() {
    return engine::CurrentInstance<ScreenSafeArea>::Get();
}

bool ScreenSafeArea::SetInsets(Insets insets) {
    if (!IsValidInset(insets.left) || !IsValidInset(insets.right) || !IsValidInset(insets.top) ||
        !IsValidInset(insets.bottom)) {
        engine::LogWarning("ScreenSafeArea")
            << "insets must be finite and not negative (left " << insets.left << ", right "
            << insets.right << ", top " << insets.top << ", bottom " << insets.bottom << ")";
        return false;
    }
    insets_ = insets;
    return true;
}

engine::Rect ScreenSafeArea::Area(int screenWidth, int screenHeight) const {
    const float width = static_cast<float>(std::max(screenWidth, 0));
    const float height = static_cast<float>(std::max(screenHeight, 0));
    // Left and bottom are cut first and so take priority: on a screen 100 wide, left 80 and right
    // 50 become 80 and 20, leaving width 0.
    const float left = std::min(insets_.left, width);
    const float right = std::min(insets_.right, width - left);
    const float bottom = std::min(insets_.bottom, height);
    const float top = std::min(insets_.top, height - bottom);
    return {left, bottom, width - left - right, height - bottom - top};
}

}  // namespace platform

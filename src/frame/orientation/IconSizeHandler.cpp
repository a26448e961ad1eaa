/*
 * Shrinks an icon according to how far the full screen's width-to-height ratio lies from 1.77.
 * Both scaling methods get ratio and factor from ShapeFactor and end in ApplyScale; OnEnable
 * schedules the one with the 1.4 limit.
 */
#include "frame/orientation/IconSizeHandler.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "frame/AdvertsPort.h"
#include "frame/Ports.h"
#include "frame/orientation/ScreenManager.h"

namespace spotdiff {

namespace {

constexpr float kReferenceRatio = 1.77f;
constexpr float kSquareLimit = 1.4f;
constexpr float kSmallestFactor = 0.8f;
constexpr float kSubstituteScale = 0.85f;

}  // namespace

void IconSizeHandler::OnEnable() {
    Invoke("OnScreenSizeChangedOtherPlategorm", kDelay,
           [this] { OnScreenSizeChangedOtherPlategorm(); });
}

bool IconSizeHandler::ShapeFactor(float& ratio, float& factor) {
    const int width = ScreenManager::GetScreenWidth(false);
    const int height = ScreenManager::GetScreenHeight(false);
    if (width <= 0 || height <= 0) {
        engine::LogWarning("IconSizeHandler")
            << "screen " << width << " x " << height << " has no area; the icon keeps its scale";
        return false;
    }
    ratio = static_cast<float>(width) / static_cast<float>(height);
    // The distance from 1.77, as a share of 1.77, is taken off 1: a 4:3 screen (1.333) gives
    // 0.753.
    factor = std::fabs(1.0f - std::fabs((kReferenceRatio - ratio) / kReferenceRatio));
    return true;
}

void IconSizeHandler::OnScreenSizeChangedOtherPlategorm() {
    float ratio = 0.0f;
    float factor = 0.0f;
    if (!ShapeFactor(ratio, factor) || ratio >= kSquareLimit)
        return;
    // Below the 1.4 limit the factor stays under 1.4 / 1.77 = 0.79, so the substitute 0.85 is
    // applied.
    ApplyScale(factor < kSmallestFactor ? kSubstituteScale : factor);
}

void IconSizeHandler::OnScreenSizeChanged() {
    float ratio = 0.0f;
    float factor = 0.0f;
    if (!ShapeFactor(ratio, factor))
        return;
    ApplyScale(std::max(factor, kSmallestFactor));
}

void IconSizeHandler::ApplyScale(float scale) {
    // The notice goes out before the new scale is written, and is skipped when x already has that
    // value.
    if (rect().LocalScale().x != scale) {
        engine::LogDebug("IconSizeHandler") << "|Adjest Pos----";
        Port<AdvertsPort>().IconScaleChanged();
    }
    rect().SetLocalScale({scale, scale, 1.0f});
}

}  // namespace spotdiff

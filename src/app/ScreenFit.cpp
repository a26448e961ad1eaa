/*
 * Orders the window's sides as short and long, trims whichever one puts their ratio out of range,
 * then maps the pair back to width and height and centres it.
 */
#include "app/ScreenFit.h"

#include <algorithm>
#include <cmath>

namespace desktop {

ScreenFit::Result ScreenFit::Fit(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    Result result;
    result.portrait = height > width;
    const float shortSide = static_cast<float>(result.portrait ? width : height);
    const float longSide = static_cast<float>(result.portrait ? height : width);
    float viewShort = shortSide;
    float viewLong = longSide;
    const float ratio = shortSide / longSide;
    if (ratio > kFattest)
        viewShort = longSide * kFattest;  // too fat: trim the short side
    else if (ratio < kSlimmest)
        viewLong = shortSide / kSlimmest;  // too slim: trim the long side
    // The clamp keeps rounding from giving a zero side or passing the window's edge. A 1000 x 1000
    // window gives short 563 and long 1000, so its viewport is 1000 x 563 at (0, 218).
    const int s =
        std::clamp(static_cast<int>(std::lround(viewShort)), 1, result.portrait ? width : height);
    const int l =
        std::clamp(static_cast<int>(std::lround(viewLong)), 1, result.portrait ? height : width);
    Viewport& v = result.viewport;
    v.width = result.portrait ? s : l;
    v.height = result.portrait ? l : s;
    v.x = (width - v.width) / 2;
    v.y = (height - v.height) / 2;
    return result;
}

}  // namespace desktop

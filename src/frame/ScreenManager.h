#pragma once

#include "engine/Math.h"

// Measurements of the physical screen in pixels: its full size and its safe area (the part
// clear of notches and cut-outs, origin at the lower left).
//
// The full size is the current object world's screen; the safe area is the platform's
// (engine::ScreenSafeArea), or the whole screen when the platform reports none. Without an
// object world the screen reads as 0 x 0. Nothing is cached, so every call sees the screen
// as it is now, after any rotation or resize.
//
// Main loop only.
class ScreenManager {
  public:
    ScreenManager() = delete;

    // The safe-area height when `safeHeight` is true, else the full height; whole pixels,
    // the fraction dropped.
    static int GetScreenHeight(bool safeHeight);
    // The safe-area width when `safeWidth` is true, else the full width; whole pixels, the
    // fraction dropped.
    static int GetScreenWidth(bool safeWidth);
    // The safe-area rectangle (x, y, width, height).
    static engine::Rect GetSafeArea();
};

#pragma once

#include "engine/Math.h"
#include "frame/FrameState.h"

namespace spotdiff {

// Measurements of the physical screen in pixels: its full size, its safe area (the part clear
// of notches and cut-outs, origin at the lower left), the safe area's insets, and a normalised
// camera viewport that keeps the drawing inside the safe area.
//
// The full size is the current object world's screen; the safe area is the platform's
// (platform::ScreenSafeArea), or the whole screen when the platform reports none. Without an
// object world the screen reads as 0 x 0. The measurements are not cached, so every call sees
// the screen as it is now, after any rotation or resize; only the viewport keeps what it
// learnt in the statics below.
//
// Main loop only.
class ScreenManager {
  public:
    ScreenManager() = delete;

    // Set once a safe area with a left or lower inset has been seen; never cleared.
    static bool& isDeviceWithNotch() { return FrameState::Current().safeArea.isDeviceWithNotch; }
    // The last safe area seen with a lower inset. Some devices report no inset once turned
    // upside down, so the viewport falls back on this one there.
    static engine::Rect& SavedsafeArea_PortraitupsideDown() {
        return FrameState::Current().safeArea.SavedsafeArea_PortraitupsideDown;
    }
    // The landscape viewport width, worked out by the first landscape viewport and reused for
    // the rest of the run (0 until then), so a safe area that shifts while turning cannot
    // make the picture breathe.
    static float& saveOffset() { return FrameState::Current().safeArea.saveOffset; }

    // The safe-area height when `safeHeight` is true, else the full height; whole pixels, the
    // fraction dropped.
    static int GetScreenHeight(bool safeHeight);
    // The safe-area width when `safeWidth` is true, else the full width; whole pixels, the
    // fraction dropped.
    static int GetScreenWidth(bool safeWidth);
    // The safe-area rectangle (x, y, width, height).
    static engine::Rect GetSafeArea();

    // Insets in whole pixels. Left is the safe area's x and Top its y (its distance from the
    // lower edge); Right and Bottom are what the width and height leave over beyond those.
    static int GetSafeAreaLeft();
    static int GetSafeAreaRight();
    static int GetSafeAreaTop();
    static int GetSafeAreaBottom();

    // The camera viewport as fractions of the full screen (x, y, width, height):
    // - x and width follow the safe area; in landscape (the orientation controller's current
    //   orientation) the width is narrowed by the left inset once more, leaving a right margin
    //   of the same size, and that width is kept for the rest of the run;
    // - y and height follow the safe area, so a lower inset lifts the viewport clear of it;
    // - upside down, on a device whose notch was seen, the saved rectangle stands in for the
    //   current one.
    // A screen without area gets the whole viewport (0, 0, 1, 1), with a message, and teaches
    // the statics nothing.
    static engine::Rect GetSafeAreaCameraRect();

    // How much the safe area changes the screen's shape: the full aspect (long side over
    // short side, taking the portrait or landscape side as the screen shows) divided by the
    // safe area's. 1 without insets; 1, with a message, for a screen or safe area without area.
    static float GetChangedAspect();
};

}  // namespace spotdiff

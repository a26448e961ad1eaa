#pragma once

#include "app/Renderer.h"

namespace desktop {

// How the game's screen sits in a desktop window.
//
// The game lays out for phone screens: with the canvas scaler matching the short side, every
// phone shape from the reference aspect (640 x 1136, 9:16) to 9:21 shows the whole reference
// layout, the extra length going to the long side. A desktop window can have any shape, so
// the screen the game sees (ObjectWorld::SetScreenSize) is the largest centred rect of the
// window whose short-to-long ratio lies in that phone range, and the rest of the window is
// letterboxed:
// - a window fatter than the reference (a square, 4:3, a wide portrait window) is cut to
//   exactly the reference aspect: bars at the left and right of a portrait window, at the
//   top and bottom of a landscape one;
// - a window slimmer than 9:21 gets bars at the ends of its long axis;
// - anything between fills the window.
// The canvas scaler then maps the reference resolution into that screen as the game's layouts
// ask (the scale formula in CanvasScaler); world space is the screen in pixels.
//
// Orientation: portrait when the window is taller than wide, landscape otherwise (a square
// window is landscape), matching the reference resolutions 640 x 1136 and 1136 x 640.
class ScreenFit {
  public:
    static constexpr float kReferenceShort = 640.0f;
    static constexpr float kReferenceLong = 1136.0f;
    // Short side over long side, the fattest and the slimmest shapes shown whole.
    static constexpr float kFattest = kReferenceShort / kReferenceLong;
    static constexpr float kSlimmest = 9.0f / 21.0f;

    struct Result {
        Viewport viewport;  // in window pixels
        bool portrait = true;
    };

    // For a window of `width` x `height` pixels (at least 1 x 1 is assumed).
    static Result Fit(int width, int height);
};

}  // namespace desktop

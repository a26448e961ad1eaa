#pragma once

#include "engine/CurrentInstance.h"
#include "engine/Math.h"

namespace platform {

// The part of the screen that is clear of notches, cut-outs and rounded corners, in pixels
// with the origin at the lower left, as the platform reports it for the screen's current size.
//
// This class is also the local stand-in: it keeps insets from the four edges of whatever size
// the screen has (none until told), so a window or a test can model a device with a notch.
// A real platform overrides Area.
//
// Main loop only. The most recently constructed safe area still alive is current on its
// thread; code that finds none uses the whole screen.
class ScreenSafeArea {
  public:
    struct Insets {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    ScreenSafeArea();
    virtual ~ScreenSafeArea();
    ScreenSafeArea(const ScreenSafeArea&) = delete;
    ScreenSafeArea& operator=(const ScreenSafeArea&) = delete;

    static ScreenSafeArea* Current();

    // The safe area of a screen of this size. Insets that do not fit (negative, or together
    // wider or taller than the screen) are cut back so the area stays inside the screen with
    // a size of zero or more.
    virtual engine::Rect Area(int screenWidth, int screenHeight) const;

    // False, with a message and nothing changed, for a negative or non-finite inset.
    bool SetInsets(Insets insets);
    const Insets& GetInsets() const { return insets_; }

  private:
    Insets insets_;
    engine::CurrentInstance<ScreenSafeArea> current_{this};
};

}  // namespace platform

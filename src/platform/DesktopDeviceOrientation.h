#pragma once

#include <functional>

#include "platform/DeviceOrientation.h"

namespace platform {

// Orientation of the desktop window: its shape stands for the device held one way or the other.
//
// - A window taller than wide shows portrait, any other shape (square included) landscape left;
//   a fixed request of the family the window has is shown as asked (upside down, landscape
//   right), since a desktop window has no side up to get wrong.
// - The device attitude follows the shape the same way (portrait or landscape left): there is
//   no sensor, and the player turns the "device" by reshaping the window.
// - A request the window's shape does not satisfy (a fixed orientation of the other family,
//   or auto-rotation with both rotations of the window's family switched off and one of the
//   other allowed) asks for the window with width and height swapped, at once, from inside the
//   request. The shown orientation changes when the window reports its new size, not before:
//   a window that takes the size while it is asked (and reports it through SetWindowSize
//   then) shows the new orientation as the request returns, so whoever locks an orientation
//   lays out for the window it has turned. The player reshaping the window later is not
//   undone, even under a fixed request: the game's orientation control follows the shape.
class DesktopDeviceOrientation : public DeviceOrientation {
  public:
    // Asks the window for a new size in pixels; empty when there is no window to resize. A
    // window should take the size before it returns and report it with SetWindowSize, so the
    // game never lays out for a shape the window is about to leave.
    using ResizeWindow = std::function<void(int width, int height)>;

    explicit DesktopDeviceOrientation(ResizeWindow resizeWindow = {});

    // The window's size in pixels, as reported; sizes of zero or less are ignored
    // (a minimised window may report them). Starts at 640 x 1136.
    void SetWindowSize(int width, int height);
    int WindowWidth() const { return width_; }
    int WindowHeight() const { return height_; }

    ScreenOrientation Orientation() const override;
    DeviceAttitude Attitude() const override;

  protected:
    void OnOrientationSet() override { FitWindow(); }
    void OnRotationAllowedSet(ScreenOrientation, bool) override { FitWindow(); }

  private:
    void FitWindow();
    bool WindowIsPortrait() const { return height_ > width_; }

    ResizeWindow resizeWindow_;
    int width_ = 640;
    int height_ = 1136;
};

}  // namespace platform

/*
 * Reads the window's shape as the device's orientation and asks for a width-height swap when a
 * request does not fit that shape; only SetWindowSize changes the stored size.
 */
#include "platform/DesktopDeviceOrientation.h"

#include <utility>

namespace platform {

DesktopDeviceOrientation::DesktopDeviceOrientation(ResizeWindow resizeWindow)
    : resizeWindow_(std::move(resizeWindow)) {}

void DesktopDeviceOrientation::SetWindowSize(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    width_ = width;
    height_ = height;
}

ScreenOrientation DesktopDeviceOrientation::Orientation() const {
    const bool portrait = WindowIsPortrait();
    const ScreenOrientation requested = RequestedOrientation();
    // A 640 x 1136 window under a LandscapeRight request still answers Portrait, because the
    // request is shown only once the shape has turned.
    if (portrait && IsPortraitFamily(requested))
        return requested;
    if (!portrait && IsLandscapeFamily(requested))
        return requested;
    return portrait ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

DeviceAttitude DesktopDeviceOrientation::Attitude() const {
    return WindowIsPortrait() ? DeviceAttitude::Portrait : DeviceAttitude::LandscapeLeft;
}

void DesktopDeviceOrientation::FitWindow() {
    const bool portrait = WindowIsPortrait();
    const ScreenOrientation requested = RequestedOrientation();
    bool wantPortrait = portrait;
    if (requested == ScreenOrientation::AutoRotation) {
        // Under auto-rotation the window turns only when its own family has nothing allowed and
        // the other has; with all four switches off it stays as it is.
        if (!AllowedInFamily(portrait) && AllowedInFamily(!portrait))
            wantPortrait = !portrait;
    } else {
        wantPortrait = IsPortraitFamily(requested);
    }
    if (wantPortrait == portrait)
        return;
    // The size is computed from the last report, so asking twice before the window answers
    // asks for the same size, not for a swap back.
    if (resizeWindow_)
        resizeWindow_(height_, width_);
}

}  // namespace platform

#pragma once

#include <array>
#include <optional>

#include "engine/CurrentInstance.h"

namespace platform {

// The platform's numbering, kept because stored values and listeners compare against it.
enum class ScreenOrientation : int {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

// The physical attitude of the device. A reading is usable unless it is Unknown, FaceUp or
// FaceDown.
enum class DeviceAttitude : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

// Orientation services: the orientation the screen shows, the one asked for, the four
// allowed-rotation switches for auto-rotation, and the device's attitude.
//
// Asking for a fixed orientation (1-4) turns the screen there and keeps it there; asking for
// AutoRotation lets the screen follow the device among the allowed rotations. The switches
// matter only under AutoRotation. A rotation between the portrait and landscape families
// swaps the screen's width and height; each implementation documents how its screen follows.
//
// Before any request: AutoRotation with all four rotations allowed.
//
// Main loop only. The most recently constructed service still alive is current on its thread.
class DeviceOrientation {
  public:
    DeviceOrientation();
    virtual ~DeviceOrientation();
    DeviceOrientation(const DeviceOrientation&) = delete;
    DeviceOrientation& operator=(const DeviceOrientation&) = delete;

    static DeviceOrientation* Current();

    // What the screen shows now: 1-4, never AutoRotation.
    virtual ScreenOrientation Orientation() const = 0;
    // The last accepted request (AutoRotation included).
    ScreenOrientation RequestedOrientation() const { return requested_; }
    // False, with a message and nothing changed, for a value outside 1-5.
    bool SetOrientation(ScreenOrientation orientation);

    // One switch per fixed orientation; false, with a message, for AutoRotation or a value
    // outside 1-4 (reading such a value gives false).
    bool IsRotationAllowed(ScreenOrientation orientation) const;
    bool SetRotationAllowed(ScreenOrientation orientation, bool allowed);

    virtual DeviceAttitude Attitude() const = 0;

    static bool IsUsable(DeviceAttitude attitude);
    static bool IsPortraitFamily(ScreenOrientation orientation);
    static bool IsLandscapeFamily(ScreenOrientation orientation);
    // The screen orientation an attitude calls for; none for an unusable one.
    static std::optional<ScreenOrientation> FromAttitude(DeviceAttitude attitude);
    // Checked conversions of stored or received numbers.
    static std::optional<ScreenOrientation> ScreenOrientationFromInt(int value);
    static std::optional<DeviceAttitude> DeviceAttitudeFromInt(int value);

  protected:
    // After every accepted call, repeats included (asking again for the orientation shown
    // fixes it there); the implementation turns its screen.
    virtual void OnOrientationSet() {}
    virtual void OnRotationAllowedSet(ScreenOrientation orientation, bool allowed) {
        (void)orientation;
        (void)allowed;
    }
    // The first allowed rotation of the family, portrait side first; none when both are off.
    std::optional<ScreenOrientation> AllowedInFamily(bool portraitFamily) const;

  private:
    static std::optional<std::size_t> SwitchIndex(ScreenOrientation orientation);

    ScreenOrientation requested_ = ScreenOrientation::AutoRotation;
    std::array<bool, 4> allowed_{true, true, true, true};
    engine::CurrentInstance<DeviceOrientation> current_{this};
};

}  // namespace platform

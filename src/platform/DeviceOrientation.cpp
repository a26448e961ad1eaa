/*
 * Keeps the requested orientation and the four rotation switches, and checks numbers before they
 * become enum values. Both setters reject a bad value with a warning and no change. Otherwise they
 * store first and then call the implementation's hook, so the hook reads the new state through
 * RequestedOrientation and AllowedInFamily.
 */
#include "platform/DeviceOrientation.h"

#include <iostream>

#include "engine/Log.h"

namespace platform {

DeviceOrientation::DeviceOrientation() = default;

DeviceOrientation::~DeviceOrientation() = default;

DeviceOrientation* DeviceOrientation::Current() {
    return engine::CurrentInstance<DeviceOrientation>::Get();
}

// Maps orientations 1-4 to slots 0-3 of allowed_, so LandscapeLeft (3) uses slot 2; AutoRotation
// (5) has no slot.
std::optional<std::size_t> DeviceOrientation::SwitchIndex(ScreenOrientation orientation) {
    const int value = static_cast<int>(orientation);
    if (value < 1 || value > 4)
        return std::nullopt;
    return static_cast<std::size_t>(value - 1);
}

bool DeviceOrientation::SetOrientation(ScreenOrientation orientation) {
    // An enum with an int base can hold any int that was cast to it, so the range is checked here
    // even though the parameter is typed.
    if (!ScreenOrientationFromInt(static_cast<int>(orientation))) {
        engine::LogWarning("DeviceOrientation")
            << "no screen orientation " << static_cast<int>(orientation) << " (1-5)";
        return false;
    }
    requested_ = orientation;
    OnOrientationSet();
    return true;
}

bool DeviceOrientation::IsRotationAllowed(ScreenOrientation orientation) const {
    const auto index = SwitchIndex(orientation);
    // The index is tested first, so an orientation without a switch reads as false and the array
    // is not touched.
    return index && allowed_[*index];
}

bool DeviceOrientation::SetRotationAllowed(ScreenOrientation orientation, bool allowed) {
    const auto index = SwitchIndex(orientation);
    if (!index) {
        engine::LogWarning("DeviceOrientation")
            << "no rotation switch for orientation " << static_cast<int>(orientation) << " (1-4)";
        return false;
    }
    allowed_[*index] = allowed;
    OnRotationAllowedSet(orientation, allowed);
    return true;
}

std::optional<ScreenOrientation> DeviceOrientation::AllowedInFamily(bool portraitFamily) const {
    const ScreenOrientation first =
        portraitFamily ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
    const ScreenOrientation second =
        portraitFamily ? ScreenOrientation::PortraitUpsideDown : ScreenOrientation::LandscapeRight;
    if (IsRotationAllowed(first))
        return first;
    if (IsRotationAllowed(second))
        return second;
    return std::nullopt;
}

bool DeviceOrientation::IsUsable(DeviceAttitude attitude) {
    return FromAttitude(attitude).has_value();
}

bool DeviceOrientation::IsPortraitFamily(ScreenOrientation orientation) {
    return orientation == ScreenOrientation::Portrait ||
           orientation == ScreenOrientation::PortraitUpsideDown;
}

bool DeviceOrientation::IsLandscapeFamily(ScreenOrientation orientation) {
    return orientation == ScreenOrientation::LandscapeLeft ||
           orientation == ScreenOrientation::LandscapeRight;
}

// The cast relies on both enums numbering the four usable attitudes alike, 1-4; without the range
// check FaceUp (5) would turn into AutoRotation.
std::optional<ScreenOrientation> DeviceOrientation::FromAttitude(DeviceAttitude attitude) {
    const int value = static_cast<int>(attitude);
    if (value < 1 || value > 4)
        return std::nullopt;
    return static_cast<ScreenOrientation>(value);
}

std::optional<ScreenOrientation> DeviceOrientation::ScreenOrientationFromInt(int value) {
    if (value < 1 || value > 5)
        return std::nullopt;
    return static_cast<ScreenOrientation>(value);
}

std::optional<DeviceAttitude> DeviceOrientation::DeviceAttitudeFromInt(int value) {
    // Unlike the screen numbers, 0 is accepted here, because Unknown is a valid attitude.
    if (value < 0 || value > 6)
        return std::nullopt;
    return static_cast<DeviceAttitude>(value);
}

}  // namespace platform

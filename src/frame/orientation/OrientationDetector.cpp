/*
 * Holds the app's current orientation, fixes or frees the device's rotation on request, and
 * announces changes to listeners. Awake reads the plug-in, subscribes to the app's lifecycle,
 * takes a hard lock and starts a repeating check that compares the screen's shape with the last
 * announcement. The lock methods, the delayed unlock and the check work on the same lock flags and
 * currentOrientation, which are updated before OnOrientationChanged is raised, so a listener that
 * reads them sees the new state. Pause and focus loss share the flag isPauseCalled, which keeps a
 * notice from going out twice.
 */
#include "frame/orientation/OrientationDetector.h"

#include <algorithm>
#include <iostream>

#include "engine/Log.h"
#include "frame/orientation/ScreenManager.h"
#include "platform/AppLifecycle.h"
#include "platform/DevicePlugin.h"

using platform::DeviceAttitude;
using platform::DeviceOrientation;
using platform::ScreenOrientation;

namespace spotdiff {

namespace {

constexpr const char* kCheckOrientation = "CheckOrientation";
constexpr const char* kUnlockAfterDelay = "InvokeUnlockOrientationAfterDelay";
// The periodic check waits this long after creation, so start-up locks settle first.
constexpr double kFirstCheckDelay = 2.0;
constexpr float kExtraTallAspect = 1.8f;

}  // namespace

void OrientationDetector::Awake() {
    // The base class settles which instance stays; the return below keeps a duplicate from
    // subscribing or starting a second periodic check.
    Singleton<OrientationDetector>::Awake();
    if (Existing() != this)
        return;  // a duplicate: its holder is already gone

    ReadDevicePlugin();

    if (platform::AppLifecycle* lifecycle = platform::AppLifecycle::Current()) {
        pauseSubscription_ = lifecycle->OnApplicationPause().Subscribe(
            [this](bool paused) { OnApplicationPause(paused); });
        focusSubscription_ = lifecycle->OnApplicationFocus().Subscribe(
            [this](bool focus) { OnApplicationFocus(focus); });
    }

    if (DeviceOrientation* device = DeviceOrientation::Current()) {
        // Landscape is switched off before auto-rotation is requested; in the other order the
        // screen could turn to landscape in between.
        AllowFamily(device, true);
        device->SetOrientation(ScreenOrientation::AutoRotation);
    }
    LockOrientation(true);

    double interval = frequency;
    // The negated comparison also catches NaN, which a plain test for zero or less would let
    // through to the repeating call.
    if (!(interval > 0.0)) {
        engine::LogWarning("OrientationDetector")
            << "check interval " << frequency << " s is not positive; using 0.2 s";
        interval = 0.2;
    }
    InvokeRepeating(kCheckOrientation, kFirstCheckDelay, interval, [this] { CheckOrientation(); });
}

void OrientationDetector::Start() {
    // While currentOrientation is still Portrait this ends in LockOrientation(true) and raises no
    // notice; a landscape left forced in the meantime is turned back to portrait and announced.
    LockOrientationToPortrait(false, ScreenOrientation::Portrait);

    const int width = ScreenManager::GetScreenWidth(false);
    const int height = ScreenManager::GetScreenHeight(false);
    const int shortSide = std::min(width, height);
    if (shortSide <= 0) {
        engine::LogWarning("OrientationDetector")
            << "screen " << width << " x " << height << " has no area; aspect ratio left at "
            << screenAspectRatio;
        return;
    }
    screenAspectRatio = static_cast<float>(std::max(width, height)) / static_cast<float>(shortSide);
    if (screenAspectRatio > kExtraTallAspect)
        isExtraTallResolutionDetected = true;
}

// Both callbacks capture this object, so the subscriptions have to end with it.
void OrientationDetector::OnDestroy() {
    pauseSubscription_.Reset();
    focusSubscription_.Reset();
}

// Runs at start-up and on every regained focus, so an auto-rotate setting changed while the app
// was in the background is picked up.
void OrientationDetector::ReadDevicePlugin() {
    activityAutoRotation = platform::AppLifecycle::Current();
    pluginAutoRotation = platform::DevicePlugin::Current();
    if (pluginAutoRotation != nullptr) {
        IsAutoRotationActivated = pluginAutoRotation->getOrientationFlag();
        DeviceDefaultOrientation = pluginAutoRotation->getScreenOrientation();
    } else {
        IsAutoRotationActivated = platform::DevicePlugin::kDefaultOrientationFlag;
        DeviceDefaultOrientation = platform::DevicePlugin::kDefaultScreenOrientation;
    }
}

void OrientationDetector::AllowFamily(DeviceOrientation* device, bool portrait) {
    device->SetRotationAllowed(ScreenOrientation::Portrait, portrait);
    device->SetRotationAllowed(ScreenOrientation::PortraitUpsideDown, portrait);
    device->SetRotationAllowed(ScreenOrientation::LandscapeLeft, !portrait);
    device->SetRotationAllowed(ScreenOrientation::LandscapeRight, !portrait);
}

void OrientationDetector::TakeUsableReading(const DeviceOrientation* device) {
    if (device == nullptr)
        return;
    const DeviceAttitude reading = device->Attitude();
    // An unusable reading leaves the previous one in place; otherwise CheckOrientation would take
    // it for a new attitude and raise a notice.
    if (DeviceOrientation::IsUsable(reading))
        orientationDevice = reading;
}

void OrientationDetector::LockOrientation(bool doHardLock) {
    if (doHardLock)
        isHardLocked = true;
    // A screen turned since the last check is taken in first, so the lock fixes the family the
    // screen shows instead of turning it back.
    if (checking_)
        FollowTurnedScreen();
    if (DeviceOrientation* device = DeviceOrientation::Current()) {
        // Asking for the orientation shown fixes the screen there; it goes first, so the
        // switches below never meet a fixed request of the other family.
        device->SetOrientation(device->Orientation());
        // FollowTurnedScreen may just have changed currentOrientation, so the family is chosen
        // only now: Portrait allows both portrait rotations, any other value both landscape ones.
        AllowFamily(device, currentOrientation == ScreenOrientation::Portrait);
    }
    isOrientationLocked = true;
}

// The comparison is strict, so a square safe area counts as portrait.
bool OrientationDetector::ScreenLooksLandscape() {
    return ScreenManager::GetScreenWidth(true) > ScreenManager::GetScreenHeight(true);
}

void OrientationDetector::FollowTurnedScreen() {
    if (!IsAutoRotationActivated)
        return;
    const bool landscape = ScreenLooksLandscape();
    // Either landscape value counts as landscape here, so a forced LandscapeRight is not announced
    // again as LandscapeLeft while the screen stays wide.
    const bool announcedLandscape = currentOrientation == ScreenOrientation::LandscapeLeft ||
                                    currentOrientation == ScreenOrientation::LandscapeRight;
    if (landscape == announcedLandscape)
        return;
    orientation = landscape ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    DeviceOrientation* device = DeviceOrientation::Current();
    TakeUsableReading(device);
    if (isOrientationLocked && device != nullptr) {
        // The lock moves to the family the screen turned to, keeping its hardness.
        device->SetOrientation(device->Orientation());
        AllowFamily(device, !landscape);
    }
    // Stored before the notice goes out: a listener that calls LockOrientation can come back into
    // this method, where shape and currentOrientation now agree and no second notice follows.
    currentOrientation = orientation;
    currentOrientationDevice = orientationDevice;
    OnOrientationChanged.Raise(orientation);
}

// Both paths end in a hard lock, so a forced unlock is needed afterwards. The flag doHardLock only
// decides whether the turn and the notice also happen when the current orientation is not
// LandscapeLeft.
void OrientationDetector::LockOrientationToPortrait(bool doHardLock, ScreenOrientation current) {
    if (currentOrientation != ScreenOrientation::LandscapeLeft && !doHardLock) {
        LockOrientation(true);
        return;
    }
    isHardLocked = true;
    DeviceOrientation* device = DeviceOrientation::Current();
    // The portrait family is allowed before portrait is requested, so the request does not name a
    // rotation that is still switched off.
    if (device != nullptr)
        AllowFamily(device, true);
    currentOrientation = current;
    if (device != nullptr)
        device->SetOrientation(ScreenOrientation::Portrait);
    TakeUsableReading(device);
    isOrientationLocked = true;
    currentOrientationDevice = orientationDevice;
    OnOrientationChanged.Raise(currentOrientation);
}

void OrientationDetector::LockOrientationToLandscape(bool doHardLock, ScreenOrientation current) {
    if (currentOrientation != ScreenOrientation::Portrait && !doHardLock) {
        LockOrientation(true);
        return;
    }
    isHardLocked = true;
    DeviceOrientation* device = DeviceOrientation::Current();
    if (device != nullptr)
        AllowFamily(device, false);
    currentOrientation = current;
    // The device is asked for the caller's value, so LandscapeRight can be requested and
    // announced; the portrait method asks for Portrait whatever it announces.
    if (device != nullptr)
        device->SetOrientation(current);
    isOrientationLocked = true;
    TakeUsableReading(device);
    currentOrientationDevice = orientationDevice;
    OnOrientationChanged.Raise(currentOrientation);
}

// A forced call clears the hard flag at once, but the lock itself lasts until the delayed call
// runs. With auto-rotate off nothing is scheduled and the screen stays locked.
void OrientationDetector::UnlockOrientation(bool doForceUnlock, float delay) {
    if (doForceUnlock)
        isHardLocked = false;
    if (IsAutoRotationActivated && !isHardLocked)
        Invoke(kUnlockAfterDelay, delay, [this] { InvokeUnlockOrientationAfterDelay(); });
}

void OrientationDetector::InvokeUnlockOrientationAfterDelay() {
    if (DeviceOrientation* device = DeviceOrientation::Current()) {
        device->SetRotationAllowed(ScreenOrientation::Portrait, true);
        device->SetRotationAllowed(ScreenOrientation::PortraitUpsideDown, true);
        device->SetRotationAllowed(ScreenOrientation::LandscapeLeft, true);
        device->SetRotationAllowed(ScreenOrientation::LandscapeRight, true);
        device->SetOrientation(ScreenOrientation::AutoRotation);
    }
    // From here on CheckOrientation gets past its lock test, and its next run announces a shape or
    // attitude that differs from the last announcement.
    isOrientationLocked = false;
}

void OrientationDetector::CheckOrientation() {
    // Before the first run LockOrientation ignores the screen's shape, so start-up locks keep the
    // family of currentOrientation.
    checking_ = true;
    if (isOrientationLocked) {
        // A locked screen that turned all the same (a desktop window the player reshaped) is
        // laid out for the shape it has; a screen held by its lock never gets here.
        FollowTurnedScreen();
    }
    if (IsAutoRotationActivated) {
        const bool wide =
            ScreenManager::GetScreenWidth(true) > ScreenManager::GetScreenHeight(true);
        orientation = wide ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
        TakeUsableReading(DeviceOrientation::Current());
    } else {
        // Only the exact text "portrait" selects portrait; any other answer from the plug-in means
        // landscape left.
        orientation = DeviceDefaultOrientation == "portrait" ? ScreenOrientation::Portrait
                                                             : ScreenOrientation::LandscapeLeft;
    }
    // A new attitude alone also raises the notice, with the orientation unchanged. Under a lock
    // the latest readings are still taken but the announced pair is not, so the first check after
    // a release compares with the last announcement.
    if ((orientation == currentOrientation && orientationDevice == currentOrientationDevice) ||
        isOrientationLocked)
        return;
    currentOrientation = orientation;
    currentOrientationDevice = orientationDevice;
    OnOrientationChanged.Raise(orientation);
}

void OrientationDetector::CallFromPause(bool IsPaused) {
    if (OnAppPauseResumeHandle.HasListeners())
        OnAppPauseResumeHandle.Raise(IsPaused);
}

// Losing focus and then pausing sends true once: the first callback sets the flag and the second
// finds it set. Resuming then sends false and clears the flag, so the focus callback that follows
// sends nothing more.
void OrientationDetector::OnApplicationPause(bool paused) {
    if (paused) {
        if (!isPauseCalled) {
            isPauseCalled = true;
            CallFromPause(true);
        }
    } else if (isPauseCalled) {
        isPauseCalled = false;
        CallFromPause(false);
    }
}

void OrientationDetector::OnApplicationFocus(bool focus) {
    if (!focus) {
        OnApplicationPause(true);
        return;
    }
    if (isPauseCalled) {
        isPauseCalled = false;
        CallFromPause(false);
    }
    // Resume listeners have run by now, so they still saw the earlier auto-rotate setting.
    ReadDevicePlugin();
    // Passing true skips the soft path, so with auto-rotate off each regained focus announces
    // portrait, even on a portrait screen.
    if (!IsAutoRotationActivated)
        LockOrientationToPortrait(true, ScreenOrientation::Portrait);
}

}  // namespace spotdiff

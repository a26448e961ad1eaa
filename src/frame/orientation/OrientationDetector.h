#pragma once

#include <string>

#include "engine/Notice.h"
#include "frame/Singleton.h"
#include "platform/DeviceOrientation.h"

namespace platform {
class AppLifecycle;
class DevicePlugin;
}  // namespace platform

namespace spotdiff {

// Keeps the screen orientation under the app's control and turns the app's pause and focus
// callbacks into one pause/resume notice.
//
// - Rotation is locked or released on request. A lock is soft or hard; a hard lock survives
//   unforced unlocks and ends only with a forced UnlockOrientation. Rotation is released only
//   while the device's own auto-rotate setting is on.
// - Every `frequency` seconds (after the first 2 s) the screen's shape is checked, and a new
//   orientation, or a new physical attitude, is announced through OnOrientationChanged while
//   rotation is released. Landscape is always announced as landscape left. Forced portrait
//   and landscape locks announce themselves.
// - A screen whose shape turned to the other family while rotation is locked (a desktop
//   window the player reshaped: the window is the screen) is announced by the next check all
//   the same, and the lock moves to that family with its hardness kept, so the layout always
//   matches the screen and no later lock turns the screen back. Once the checks have begun, a
//   LockOrientation first announces such a turn itself. A screen its lock holds never turns,
//   so on a device this changes nothing.
// - OnAppPauseResumeHandle carries true once when the app pauses or loses focus, whichever
//   comes first, and false once when it resumes or regains focus.
//
// Platform services: the orientation service current at each call (without one the state is
// kept but nothing turns); the lifecycle current when the controller comes up, followed for the
// controller's life; the plug-in current whenever it is asked (without one, auto-rotate on and
// a "portrait" device are assumed).
//
// Main loop only; notices are raised synchronously, in subscription order.
class OrientationDetector : public Singleton<OrientationDetector> {
  public:
    // Seconds between two orientation checks; read when the controller comes up.
    float frequency = 0.2f;
    // The orientation last announced or forced: portrait or landscape left in practice.
    platform::ScreenOrientation currentOrientation = platform::ScreenOrientation::Portrait;
    // The last usable physical reading.
    platform::DeviceAttitude orientationDevice = platform::DeviceAttitude::Portrait;
    // The physical reading at the last announcement.
    platform::DeviceAttitude currentOrientationDevice = platform::DeviceAttitude::Portrait;
    // The result of the latest check.
    platform::ScreenOrientation orientation = platform::ScreenOrientation::Portrait;

    static inline engine::Notice<platform::ScreenOrientation> OnOrientationChanged;
    // True when the app pauses, false when it resumes.
    static inline engine::Notice<bool> OnAppPauseResumeHandle;

    // Rotation is fixed; the periodic check announces nothing while set.
    bool isOrientationLocked = false;
    // Only a forced unlock releases the lock.
    bool isHardLocked = false;
    // The device's auto-rotate setting, as the plug-in last reported it.
    bool IsAutoRotationActivated = true;
    // The device's default orientation, as the plug-in last reported it.
    std::string DeviceDefaultOrientation = "portrait";
    // Decided on the first frame (aspect ratio above 1.8) and never changed afterwards.
    bool isExtraTallResolutionDetected = false;
    // Long side over short side, measured on the first frame.
    float screenAspectRatio = 1.775f;
    // The plug-in and the app lifecycle current when the plug-in was last asked; none when the
    // platform had none. Valid only while those services live: refreshed, never kept alive.
    platform::DevicePlugin* pluginAutoRotation = nullptr;
    platform::AppLifecycle* activityAutoRotation = nullptr;
    // A pause notice went out and its resume notice has not yet.
    bool isPauseCalled = false;

    // Fixes the screen in its current orientation family without a notice; true
    // `doHardLock` makes the lock hard, false leaves the hard flag as it was.
    void LockOrientation(bool doHardLock);
    // Turns the screen to portrait as a hard lock and announces `current`, when the screen
    // is landscape or `doHardLock` forces it; a portrait screen otherwise keeps its
    // orientation and becomes hard-locked, with no notice.
    void LockOrientationToPortrait(bool doHardLock, platform::ScreenOrientation current);
    // The landscape mirror of LockOrientationToPortrait.
    void LockOrientationToLandscape(bool doHardLock, platform::ScreenOrientation current);
    // Releases rotation `delay` seconds from now (game time) unless a hard lock is in force
    // or the device's auto-rotate is off; `doForceUnlock` first ends a hard lock. A lock made
    // in the meantime, soft or hard, does not cancel the release.
    void UnlockOrientation(bool doForceUnlock, float delay);
    // The delayed release: all four rotations allowed, auto-rotation, no lock. It does not
    // look at the hard flag again, and leaves it as the latest lock set it.
    void InvokeUnlockOrientationAfterDelay();
    // The periodic check.
    void CheckOrientation();
    // Raises OnAppPauseResumeHandle when anyone listens.
    void CallFromPause(bool IsPaused);

    // The platform's pause and focus callbacks.
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool focus);

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // Asks the current plug-in (or assumes its defaults) for the two device answers.
    void ReadDevicePlugin();
    // Allows exactly one orientation family under auto-rotation.
    static void AllowFamily(platform::DeviceOrientation* device, bool portrait);
    // Takes the device reading into orientationDevice when it is usable.
    void TakeUsableReading(const platform::DeviceOrientation* device);
    // The safe area is wider than tall.
    static bool ScreenLooksLandscape();
    // Announces a screen that shows the other family than currentOrientation (with auto-rotate
    // on), moving a lock in force to that family.
    void FollowTurnedScreen();

    // The first periodic check has run.
    bool checking_ = false;

    engine::Subscription pauseSubscription_;
    engine::Subscription focusSubscription_;
};

}  // namespace spotdiff

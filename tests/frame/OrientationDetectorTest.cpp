#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ObjectWorld.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/orientation/ScreenManager.h"
#include "platform/DesktopDeviceOrientation.h"
#include "platform/DevicePlugin.h"
#include "platform/ScreenSafeArea.h"
#include "support/RecordingAppLifecycle.h"
#include "support/RecordingDeviceOrientation.h"

using namespace spotdiff;

using platform::DeviceAttitude;
using platform::ScreenOrientation;
using platform::ScreenSafeArea;

namespace {

// Seconds per engine step. The waits in the tests are counted in these frames: the 2 s before the
// first periodic check is 40 of them, and a release asked for with no delay needs one.
constexpr double kFrame = 0.05;

// Members are built in the order they are declared and destroyed in reverse, so the engine
// outlives the world that refers to it, and the vectors outlive the subscriptions whose callbacks
// write to them. Keep that order when adding members.
class OrientationDetectorTest : public ::testing::Test {
  protected:
    // Creates the controller and runs its first frame.
    OrientationDetector& Create() {
        OrientationDetector* detector = OrientationDetector::Instance();
        // EXPECT and not ASSERT, because gtest's ASSERT macros work only in functions that return
        // void, and this one returns a reference.
        EXPECT_NE(detector, nullptr);
        Step();
        return *detector;
    }

    // A controller whose rotation has been released, as the level screen does it.
    OrientationDetector& CreateReleased() {
        OrientationDetector& detector = Create();
        // Forced, because the detector starts hard-locked and an unforced unlock would be refused.
        // Even with a delay of 0 the release comes with a later frame, hence the step that
        // follows.
        detector.UnlockOrientation(true, 0.0f);
        Step();
        EXPECT_FALSE(detector.isOrientationLocked);
        return detector;
    }

    void Step() { engine.Step(kFrame); }
    void Run(double seconds) {
        // The 1e-9 absorbs the rounding that builds up when 0.05 is added repeatedly, so that no
        // extra frame slips in: Run(0.5) makes ten steps, at t = 0.0 to 0.45.
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame)
            Step();
    }
    // Long enough for the first periodic check (2 s) and a few more.
    void RunPastFirstCheck() { Run(2.5); }

    // The state after a release: both portrait and both landscape directions are open to the
    // device.
    bool AllRotationsAllowed() const {
        for (auto o : {ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown,
                       ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight}) {
            if (!device.IsRotationAllowed(o))
                return false;
        }
        return true;
    }
    // The state of a portrait lock. A lock closes the other family only, so upside-down portrait
    // must still be allowed; checking the two landscape directions alone would miss a lock that
    // closes too much.
    bool OnlyPortraitFamilyAllowed() const {
        return device.IsRotationAllowed(ScreenOrientation::Portrait) &&
               device.IsRotationAllowed(ScreenOrientation::PortraitUpsideDown) &&
               !device.IsRotationAllowed(ScreenOrientation::LandscapeLeft) &&
               !device.IsRotationAllowed(ScreenOrientation::LandscapeRight);
    }

    engine::Engine engine;
    engine::ObjectWorld world{engine};
    // Takes the world so that a change of attitude can turn the screen the detector measures. It
    // does so only while the rotation is allowed and not fixed to one orientation.
    platform::RecordingDeviceOrientation device{&world};
    platform::RecordingAppLifecycle lifecycle;
    platform::DevicePlugin plugin;
    std::vector<ScreenOrientation> notices;
    std::vector<bool> pauseNotices;
    // Subscribed while the fixture is built, before a test creates the detector, so a notice sent
    // during creation or the first frame is recorded too.
    engine::Subscription orientationLog = OrientationDetector::OnOrientationChanged.Subscribe(
        [this](ScreenOrientation o) { notices.push_back(o); });
    engine::Subscription pauseLog = OrientationDetector::OnAppPauseResumeHandle.Subscribe(
        [this](bool paused) { pauseNotices.push_back(paused); });
};

using Notices = std::vector<ScreenOrientation>;
constexpr ScreenOrientation kPortrait = ScreenOrientation::Portrait;
// Also the value announced when the device is turned to LandscapeRight: a notice tells the family,
// not the side.
constexpr ScreenOrientation kLandscape = ScreenOrientation::LandscapeLeft;

// ---- Start-up -------------------------------------------------------------------------------

TEST_F(OrientationDetectorTest, StartsHardLockedToPortraitWithoutAnnouncing) {
    OrientationDetector& detector = Create();

    EXPECT_TRUE(detector.isOrientationLocked);
    EXPECT_TRUE(detector.isHardLocked);
    EXPECT_TRUE(OnlyPortraitFamilyAllowed());
    EXPECT_EQ(device.RequestedOrientation(), kPortrait) << "fixed where the screen shows";
    EXPECT_EQ(detector.currentOrientation, kPortrait);
    EXPECT_TRUE(notices.empty());

    // Hard: the unforced release an input block ends with does nothing.
    detector.UnlockOrientation(false, 0.0f);
    // Ten frames, far more than the single one a release with no delay needs, so a lock still in
    // place means the request was refused and is not just pending.
    Run(0.5);
    EXPECT_TRUE(detector.isOrientationLocked);
    EXPECT_EQ(device.RequestedOrientation(), kPortrait);
}

TEST_F(OrientationDetectorTest, PeriodicCheckStaysQuietForTheFirstTwoSeconds) {
    OrientationDetector& detector = CreateReleased();
    device.SetAttitude(DeviceAttitude::LandscapeLeft);
    // Guards the silence tested below: the screen really is landscape now, so the missing notice
    // is due to the check not having run yet.
    ASSERT_GT(world.Screen().width, world.Screen().height) << "the screen turned";

    // Created one frame before CreateReleased's own frame; the first check is due at 2 s.
    Run(1.8);
    // Two frames of set-up (0.1 s) and 1.8 s bring the clock to 1.9 s, just short of the check.
    // The next 0.4 s carries it to 2.3 s, past it.
    EXPECT_TRUE(notices.empty());
    Run(0.4);
    EXPECT_EQ(notices, Notices{kLandscape});
    EXPECT_EQ(detector.currentOrientation, kLandscape);
    EXPECT_EQ(detector.currentOrientationDevice, DeviceAttitude::LandscapeLeft);
}

TEST_F(OrientationDetectorTest, PluginAnswersAreReadAtCreationOrAssumedWithoutPlugin) {
    // Set before Create(), since the detector asks the plug-in while it is being created; without
    // a focus gain a later change would go unnoticed.
    plugin.SetOrientationFlag(false);
    plugin.SetScreenOrientation("landscape");
    OrientationDetector& detector = Create();
    EXPECT_FALSE(detector.IsAutoRotationActivated);
    EXPECT_EQ(detector.DeviceDefaultOrientation, "landscape");
    // The test hands neither object to the detector, so these two lines show that it found the
    // fixture's plug-in and lifecycle by itself.
    EXPECT_EQ(detector.pluginAutoRotation, &plugin);
    EXPECT_EQ(detector.activityAutoRotation, &lifecycle);
}

// A plain TEST and not the fixture, so that no device, lifecycle or plug-in object exists. Locks
// and releases must then still keep the detector's own fields right.
TEST(OrientationDetectorWithoutPlatformTest, AssumesPluginDefaultsAndKeepsItsOwnState) {
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    OrientationDetector* detector = OrientationDetector::Instance();
    ASSERT_NE(detector, nullptr);
    engine.Step(kFrame);
    EXPECT_TRUE(detector->IsAutoRotationActivated);
    EXPECT_EQ(detector->DeviceDefaultOrientation, "portrait");
    EXPECT_EQ(detector->pluginAutoRotation, nullptr);
    EXPECT_EQ(detector->activityAutoRotation, nullptr);
    EXPECT_TRUE(detector->isHardLocked);

    // This release can go through only because auto-rotation is assumed to be on when there is no
    // plug-in to ask.
    detector->UnlockOrientation(true, 0.0f);
    engine.Step(kFrame);
    EXPECT_FALSE(detector->isOrientationLocked);
    detector->LockOrientationToLandscape(true, ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(detector->currentOrientation, ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(detector->isOrientationLocked);
}

// ---- Locks ----------------------------------------------------------------------------------

// Each case locks in some way, then asks for the unlock the input gate or a screen would, and
// says whether rotation ends up released.
struct LockCase {
    const char* name;
    bool hardLock;      // LockOrientation's argument
    bool forcedUnlock;  // UnlockOrientation's argument
    bool autoRotateOn;  // the device setting, as the plug-in reports it on focus gain
    bool expectReleased;
};

TEST_F(OrientationDetectorTest, UnlockReleasesOnlyWhatItMayRelease) {
    const std::vector<LockCase> cases = {
        {"soft lock, unforced unlock", false, false, true, true},
        {"soft lock, forced unlock", false, true, true, true},
        {"hard lock, unforced unlock", true, false, true, false},
        {"hard lock, forced unlock", true, true, true, true},
        {"auto-rotate off, forced unlock", false, true, false, false},
    };
    OrientationDetector& detector = CreateReleased();
    for (const LockCase& c : cases) {
        // One detector serves all the cases, so each has to leave it in a state from which the
        // opening forced unlock can release it.
        SCOPED_TRACE(c.name);
        // Back to a released, soft state, then apply the device setting.
        detector.UnlockOrientation(true, 0.0f);
        Step();
        ASSERT_FALSE(detector.isOrientationLocked);
        // Written straight to the field. Going through the plug-in and a focus gain would force
        // portrait and announce it while the setting is off, and the last check of this test
        // expects no notices.
        detector.IsAutoRotationActivated = c.autoRotateOn;

        detector.LockOrientation(c.hardLock);
        EXPECT_TRUE(detector.isOrientationLocked);
        EXPECT_EQ(detector.isHardLocked, c.hardLock);
        EXPECT_TRUE(OnlyPortraitFamilyAllowed());
        // A soft lock fixes the screen just as a hard one does. The two differ only in which
        // unlock can undo them.
        EXPECT_EQ(device.RequestedOrientation(), kPortrait);

        detector.UnlockOrientation(c.forcedUnlock, 0.0f);
        EXPECT_TRUE(detector.isOrientationLocked) << "a release waits at least one frame";
        Step();
        EXPECT_EQ(!detector.isOrientationLocked, c.expectReleased);
        EXPECT_EQ(AllRotationsAllowed(), c.expectReleased);
        EXPECT_EQ(device.RequestedOrientation() == ScreenOrientation::AutoRotation,
                  c.expectReleased);
        // With the setting off even a forced unlock releases nothing, so it must be on again
        // before another case opens with its unlock.
        detector.IsAutoRotationActivated = true;
    }
    EXPECT_TRUE(notices.empty()) << "locks and releases announce nothing by themselves";
}

TEST_F(OrientationDetectorTest, SoftLockInLandscapeKeepsTheLandscapeFamily) {
    OrientationDetector& detector = CreateReleased();
    device.SetAttitude(DeviceAttitude::LandscapeLeft);
    RunPastFirstCheck();
    ASSERT_EQ(detector.currentOrientation, kLandscape);

    // A plain lock has no orientation argument: it keeps the family now showing. LandscapeRight
    // stays allowed while the requested orientation is pinned to LandscapeLeft.
    detector.LockOrientation(false);
    EXPECT_FALSE(device.IsRotationAllowed(kPortrait));
    EXPECT_TRUE(device.IsRotationAllowed(ScreenOrientation::LandscapeRight));
    EXPECT_EQ(device.RequestedOrientation(), kLandscape);
    device.SetAttitude(DeviceAttitude::Portrait);
    EXPECT_EQ(device.Orientation(), kLandscape) << "fixed: the screen does not follow";
}

TEST_F(OrientationDetectorTest, PortraitLockOnPortraitScreenHardLocksSilently) {
    OrientationDetector& detector = CreateReleased();
    // The first argument does not choose between hard and soft, as it does in LockOrientation. It
    // asks for a notice even when nothing turns; the lock is hard either way.
    detector.LockOrientationToPortrait(false, kPortrait);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(detector.isHardLocked);
    EXPECT_TRUE(detector.isOrientationLocked);

    detector.UnlockOrientation(false, 0.0f);
    Run(0.5);
    EXPECT_TRUE(detector.isOrientationLocked) << "a soft unlock releases nothing";
}

TEST_F(OrientationDetectorTest, PortraitLockFromLandscapeTurnsAnnouncesAndHardLocks) {
    OrientationDetector& detector = CreateReleased();
    device.SetAttitude(DeviceAttitude::LandscapeLeft);
    RunPastFirstCheck();
    ASSERT_EQ(notices, Notices{kLandscape});

    // No frame is stepped between this call and the checks, so the turn, the notice and the lock
    // must all be finished when it returns.
    detector.LockOrientationToPortrait(false, kPortrait);
    EXPECT_EQ(notices, (Notices{kLandscape, kPortrait}));
    EXPECT_EQ(detector.currentOrientation, kPortrait);
    EXPECT_EQ(device.Orientation(), kPortrait);
    EXPECT_TRUE(OnlyPortraitFamilyAllowed());
    EXPECT_TRUE(detector.isHardLocked);
    EXPECT_TRUE(detector.isOrientationLocked);
    // The device is still held sideways; that reading is what the next check compares with.
    EXPECT_EQ(detector.currentOrientationDevice, DeviceAttitude::LandscapeLeft);
}

TEST_F(OrientationDetectorTest, ForcedPortraitLockAnnouncesEvenOnPortraitScreen) {
    OrientationDetector& detector = Create();
    detector.LockOrientationToPortrait(true, kPortrait);
    // The repeat is deliberate: a forced lock announces on each call, even when the call before it
    // left the same orientation and lock in place.
    detector.LockOrientationToPortrait(true, kPortrait);
    EXPECT_EQ(notices, (Notices{kPortrait, kPortrait}));
}

TEST_F(OrientationDetectorTest, LandscapeLockMirrorsThePortraitLock) {
    OrientationDetector& detector = CreateReleased();
    detector.LockOrientationToLandscape(false, kLandscape);
    EXPECT_EQ(notices, Notices{kLandscape}) << "a portrait screen is turned";
    EXPECT_EQ(device.Orientation(), kLandscape);
    EXPECT_FALSE(device.IsRotationAllowed(kPortrait));
    EXPECT_TRUE(detector.isHardLocked);

    // The first call turned the screen, so this one finds it in landscape already. Without the
    // force argument that means no second notice.
    detector.LockOrientationToLandscape(false, kLandscape);
    EXPECT_EQ(notices.size(), 1u) << "already landscape: a silent hard lock";
}

// A release already asked for goes through whatever lock comes before it ends; the lock's
// hard flag stays, so the next unforced release is refused again.
TEST_F(OrientationDetectorTest, PendingReleaseOutlivesALaterLock) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing and get the
        // detector as their argument.
        void (*lock)(OrientationDetector&);
        // What isHardLocked must be once the lock is applied, and still be after the pending
        // release has ended.
        bool hard;
    };
    const Case cases[] = {
        {"an input block starting", [](OrientationDetector& d) { d.LockOrientation(false); },
         false},
        {"the pause window forcing portrait",
         [](OrientationDetector& d) { d.LockOrientationToPortrait(false, kPortrait); }, true},
        {"a forced portrait lock",
         [](OrientationDetector& d) { d.LockOrientationToPortrait(true, kPortrait); }, true},
    };
    OrientationDetector& detector = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The release is due 1.0 s from here. The lock comes at 0.5 s, while it is pending, and
        // the following 0.6 s brings the time to 1.1 s, just past the due time.
        detector.UnlockOrientation(true, 1.0f);
        Run(0.5);
        c.lock(detector);
        ASSERT_TRUE(detector.isOrientationLocked);
        ASSERT_EQ(detector.isHardLocked, c.hard);
        // The later lock does take hold for the moment. Without this check, a lock that was
        // ignored would pass the rest of the case.
        ASSERT_NE(device.RequestedOrientation(), ScreenOrientation::AutoRotation);

        Run(0.6);
        EXPECT_FALSE(detector.isOrientationLocked);
        EXPECT_TRUE(AllRotationsAllowed());
        EXPECT_EQ(device.RequestedOrientation(), ScreenOrientation::AutoRotation);
        EXPECT_EQ(detector.isHardLocked, c.hard) << "the release leaves the lock's hard flag";

        // The unlock is asked for first and the soft lock follows in the same frame, so the state
        // two frames later tells whether the request was accepted. With a soft flag the accepted
        // release lifts the later lock; with a hard flag the request is refused and the lock
        // stands.
        detector.UnlockOrientation(false, 0.0f);
        detector.LockOrientation(false);
        Run(0.1);
        EXPECT_EQ(detector.isOrientationLocked, c.hard) << "a hard flag refuses a soft release";
    }
}

// ---- Periodic check -------------------------------------------------------------------------

TEST_F(OrientationDetectorTest, CheckAnnouncesEachTurnWhileReleased) {
    struct Turn {
        DeviceAttitude attitude;
        Notices expected;  // every notice so far
    };
    // The order of the rows matters, since each reading is compared with the one before it.
    // LandscapeRight after LandscapeLeft gives a second notice although the family is the same, so
    // a new usable device reading is enough to announce.
    const std::vector<Turn> turns = {
        {DeviceAttitude::LandscapeLeft, {kLandscape}},
        // The other side: the same argument once more.
        {DeviceAttitude::LandscapeRight, {kLandscape, kLandscape}},
        // Unusable readings change nothing.
        {DeviceAttitude::FaceUp, {kLandscape, kLandscape}},
        {DeviceAttitude::Portrait, {kLandscape, kLandscape, kPortrait}},
        {DeviceAttitude::PortraitUpsideDown, {kLandscape, kLandscape, kPortrait, kPortrait}},
        {DeviceAttitude::FaceDown, {kLandscape, kLandscape, kPortrait, kPortrait}},
    };
    CreateReleased();
    // Gets the 2 s start-up wait over with, so that each turn below needs only the shorter
    // interval between checks.
    RunPastFirstCheck();
    ASSERT_TRUE(notices.empty()) << "nothing changed yet";
    for (const Turn& turn : turns) {
        SCOPED_TRACE(static_cast<int>(turn.attitude));
        device.SetAttitude(turn.attitude);
        // The check must come round at least once in these ten frames. It may come more often, and
        // the exact lists show that a repeated reading is not announced twice.
        Run(0.5);
        EXPECT_EQ(notices, turn.expected);
    }
}

TEST_F(OrientationDetectorTest, CheckIsSilentWhileLockedAndCatchesUpOnRelease) {
    OrientationDetector& detector = CreateReleased();
    RunPastFirstCheck();

    // A soft lock, so that the unforced unlock further down is enough to release it.
    detector.LockOrientation(false);
    device.SetAttitude(DeviceAttitude::LandscapeLeft);  // the fixed screen stays upright
    Run(1.0);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(detector.currentOrientation, kPortrait);

    detector.UnlockOrientation(false, 0.0f);
    // With rotation free again the screen follows the way the device is already held, and the next
    // check announces the turn that the lock held back.
    Run(0.5);
    EXPECT_EQ(notices, Notices{kLandscape});
}

TEST_F(OrientationDetectorTest, CheckDecidesOnTheSafeAreaShape) {
    ScreenSafeArea safeArea;
    OrientationDetector& detector = CreateReleased();
    RunPastFirstCheck();

    // Wider than tall in full, but a 300-pixel side inset leaves the safe area tall.
    world.SetScreenSize(1200, 1100);
    // The left inset takes 1200 to 900 pixels, so the usable area is 900 x 1100 and counts as
    // portrait even though the full screen is wider than tall.
    ASSERT_TRUE(safeArea.SetInsets({300.0f, 0.0f, 0.0f, 0.0f}));
    Run(0.5);
    EXPECT_TRUE(notices.empty());

    // Only the insets change here: the area is 1200 x 1100 again and counts as landscape. The
    // device's attitude has not moved, so the notice comes from the shape alone.
    ASSERT_TRUE(safeArea.SetInsets({}));
    Run(0.5);
    EXPECT_EQ(notices, Notices{kLandscape});
    EXPECT_EQ(detector.currentOrientation, kLandscape);
}

TEST_F(OrientationDetectorTest, WithAutoRotateOffCheckUsesTheDefaultOrientation) {
    OrientationDetector& detector = Create();
    // Changed after creation, so the detector has made its start-up lock and the screen is still
    // upright. The landscape notice can then come only from the default orientation.
    detector.IsAutoRotationActivated = false;
    detector.DeviceDefaultOrientation = "landscape";
    detector.isOrientationLocked = false;  // as a release made before the setting changed
    // A reading that differs from the initial Portrait. If the check read the device,
    // orientationDevice would show it.
    device.SetAttitude(DeviceAttitude::PortraitUpsideDown);
    RunPastFirstCheck();
    // Several checks fit into the run, yet there is one notice: the default orientation is
    // announced when it differs from the current one and not again.
    EXPECT_EQ(notices, Notices{kLandscape});
    EXPECT_EQ(detector.orientationDevice, DeviceAttitude::Portrait) << "no reading is taken";
}

// ---- Auto-rotate off ------------------------------------------------------------------------

TEST_F(OrientationDetectorTest, AutoRotateOffNeverReleasesAndEveryFocusGainForcesPortrait) {
    plugin.SetOrientationFlag(false);
    OrientationDetector& detector = Create();

    // Forced and without delay, the strongest release there is; the device setting still overrules
    // it.
    detector.UnlockOrientation(true, 0.0f);
    Run(0.5);
    EXPECT_TRUE(detector.isOrientationLocked);
    EXPECT_FALSE(AllRotationsAllowed());

    // Two gains with no loss between them. Each one forces portrait and sends its own notice, so
    // repeated callbacks are not merged here as pause notices are.
    lifecycle.Focus(true);
    lifecycle.Focus(true);
    EXPECT_EQ(notices, (Notices{kPortrait, kPortrait})) << "also on a portrait screen";
    EXPECT_TRUE(detector.isHardLocked);
}

TEST_F(OrientationDetectorTest, FocusGainAsksThePluginAgain) {
    OrientationDetector& detector = CreateReleased();
    device.SetAttitude(DeviceAttitude::LandscapeLeft);
    RunPastFirstCheck();
    ASSERT_EQ(notices, Notices{kLandscape});

    plugin.SetOrientationFlag(false);
    plugin.SetScreenOrientation("landscape");
    // With auto-rotate off a focus gain forces portrait even though the plug-in now gives
    // landscape as the default. That default is used by the periodic check, not by this path.
    lifecycle.Focus(true);
    EXPECT_FALSE(detector.IsAutoRotationActivated);
    EXPECT_EQ(detector.DeviceDefaultOrientation, "landscape");
    EXPECT_EQ(notices, (Notices{kLandscape, kPortrait}));
    EXPECT_EQ(device.Orientation(), kPortrait);

    plugin.SetOrientationFlag(true);
    lifecycle.Focus(true);
    EXPECT_TRUE(detector.IsAutoRotationActivated);
    EXPECT_EQ(notices.size(), 2u) << "auto-rotate back on forces nothing";
}

// ---- Pause and resume -----------------------------------------------------------------------

TEST(OrientationDetectorPauseTest, OnePauseNoticePerLeaveAndOneResumeNoticePerReturn) {
    enum Call { Pause, Resume, Blur, Focus };
    struct PauseCase {
        const char* name;
        std::vector<Call> calls;
        std::vector<bool> expected;
    };
    // Leaving the app can bring a pause, a focus loss or both, in either order, and coming back is
    // just as mixed. The expected lists hold one true for each leave and one false for each
    // return, whatever the mix; a return with no leave before it gives nothing.
    const std::vector<PauseCase> cases = {
        {"pause then focus loss", {Pause, Blur}, {true}},
        {"focus loss then pause", {Blur, Pause}, {true}},
        {"focus loss alone", {Blur}, {true}},
        {"pause alone", {Pause}, {true}},
        {"leave, resume then focus", {Blur, Pause, Resume, Focus}, {true, false}},
        {"leave, focus then resume", {Pause, Blur, Focus, Resume}, {true, false}},
        {"focus loss and regain only", {Blur, Focus}, {true, false}},
        {"repeated callbacks", {Pause, Pause, Blur, Blur, Resume, Resume, Focus}, {true, false}},
        {"return without a leave", {Resume, Focus}, {}},
        {"two leaves",
         {Blur, Pause, Resume, Focus, Pause, Blur, Focus, Resume},
         {true, false, true, false}},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine caseEngine;
        engine::ObjectWorld caseWorld{caseEngine};
        platform::RecordingAppLifecycle caseLifecycle;
        std::vector<bool> pauseNotices;
        const engine::Subscription log = OrientationDetector::OnAppPauseResumeHandle.Subscribe(
            [&pauseNotices](bool paused) { pauseNotices.push_back(paused); });
        OrientationDetector* detector = OrientationDetector::Instance();
        ASSERT_NE(detector, nullptr);
        // No frame is stepped in this test, so the notices have to be sent from within the
        // callbacks themselves.
        for (Call call : c.calls) {
            switch (call) {
                case Pause:
                    caseLifecycle.Pause(true);
                    break;
                case Resume:
                    caseLifecycle.Pause(false);
                    break;
                case Blur:
                    caseLifecycle.Focus(false);
                    break;
                case Focus:
                    caseLifecycle.Focus(true);
                    break;
            }
        }
        EXPECT_EQ(pauseNotices, c.expected);
        // The flag follows the last notice: {true} leaves it set, {true, false} clears it, and
        // with no notices it stays false. The empty() test also keeps back() from being called on
        // an empty vector.
        EXPECT_EQ(detector->isPauseCalled, !c.expected.empty() && c.expected.back());
    }
}

// ---- A desktop window ----------------------------------------------------------------------

// The window is the screen: the player reshapes it, and a size the orientation control asks
// for is taken before the request returns, as the desktop program's window does.
class DesktopWindowOrientationTest : public ::testing::Test {
  protected:
    DesktopWindowOrientationTest() { Reshape(640, 1136); }

    // The world holds the size the detector measures and the window object holds the size it takes
    // itself to have. Both must change together, or the two would disagree about the shape.
    void Reshape(int width, int height) {
        world.SetScreenSize(width, height);
        window.SetWindowSize(width, height);
    }
    // Swaps the sides, so 640 x 1136 becomes 1136 x 640. It bypasses the resize callback and
    // leaves the count in asked alone, which is how the tests tell the player's turns from the
    // program's.
    void TurnByPlayer() { Reshape(world.Screen().height, world.Screen().width); }
    bool WindowIsLandscape() const { return world.Screen().width > world.Screen().height; }

    OrientationDetector& CreateReleasedPastFirstCheck() {
        OrientationDetector* detector = OrientationDetector::Instance();
        EXPECT_NE(detector, nullptr);
        Step();
        detector->UnlockOrientation(true, 0.0f);
        Run(2.5);
        EXPECT_FALSE(detector->isOrientationLocked);
        return *detector;
    }
    void Step() { engine.Step(kFrame); }
    void Run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame)
            Step();
    }

  public:
    // Public because the alias after the class names this type from outside it.
    struct Notice {
        ScreenOrientation orientation;
        bool windowLandscape;  // the window's shape when the notice came
        bool operator==(const Notice&) const = default;
    };

    engine::Engine engine;
    engine::ObjectWorld world{engine};
    // Counts the sizes the orientation control asks for. Zero means that the window changed only
    // by the player's hand.
    int asked = 0;
    // Runs inside the control's own request, and Reshape calls back into the same window object
    // before returning. The code after the request therefore already sees the new shape.
    platform::DesktopDeviceOrientation window{[this](int width, int height) {
        ++asked;
        Reshape(width, height);
    }};
    platform::RecordingAppLifecycle lifecycle;
    platform::DevicePlugin plugin;
    std::vector<Notice> notices;
    engine::Subscription log =
        OrientationDetector::OnOrientationChanged.Subscribe([this](ScreenOrientation o) {
            // The shape is sampled at the moment of the notice, so a notice sent before the window
            // has turned would be recorded with the wrong flag.
            notices.push_back({o, WindowIsLandscape()});
        });
};

using DesktopNotices = std::vector<DesktopWindowOrientationTest::Notice>;

TEST_F(DesktopWindowOrientationTest, APortraitLockTurnsTheWindowBeforeItsNoticeAndKeepsIt) {
    OrientationDetector& detector = CreateReleasedPastFirstCheck();
    TurnByPlayer();
    Run(0.5);
    ASSERT_EQ(notices, (DesktopNotices{{kLandscape, true}}));

    // A screen that must stay upright: the layout that follows the notice sees a portrait
    // window, and nothing turns it again.
    detector.LockOrientationToPortrait(false, kPortrait);
    // The false in the second notice is the point: the window was portrait already when the notice
    // went out, so a layout done in the handler measures the right shape.
    EXPECT_EQ(notices, (DesktopNotices{{kLandscape, true}, {kPortrait, false}}));
    EXPECT_EQ(asked, 1);
    Run(1.0);
    detector.LockOrientation(false);  // the input gate's hold
    detector.UnlockOrientation(false, 0.0f);
    Run(1.0);
    EXPECT_FALSE(WindowIsLandscape());
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_EQ(asked, 1);
}

TEST_F(DesktopWindowOrientationTest, AWindowReshapedUnderALockIsLaidOutAndNotTurnedBack) {
    // Rotation locked hard to portrait, as the level's tutorial does; the player turns the
    // window all the same.
    OrientationDetector& detector = CreateReleasedPastFirstCheck();
    // The window is portrait at this point, so the lock is silent and asks for no new size. The
    // counts further down start from zero.
    detector.LockOrientationToPortrait(false, kPortrait);
    ASSERT_TRUE(detector.isHardLocked);
    TurnByPlayer();
    // Five frames must be enough for the check to see the new shape. It has to look at the window
    // even under a hard lock, because the lock cannot stop a player from reshaping it.
    Run(0.25);
    EXPECT_EQ(notices, (DesktopNotices{{kLandscape, true}}));
    EXPECT_EQ(detector.currentOrientation, kLandscape);
    EXPECT_TRUE(detector.isOrientationLocked);
    EXPECT_TRUE(detector.isHardLocked) << "the lock keeps its hardness in its new family";
    // The lock has moved to the family the window now shows. Had it stayed with portrait, the next
    // soft lock could turn the window back against the player.
    EXPECT_TRUE(window.IsRotationAllowed(kLandscape));
    EXPECT_FALSE(window.IsRotationAllowed(kPortrait));

    // The soft locks and releases of the input gate that follow leave the window as it is.
    for (int i = 0; i < 3; ++i) {
        detector.LockOrientation(false);
        Run(0.3);
        detector.UnlockOrientation(false, 0.0f);
        Run(0.3);
    }
    EXPECT_TRUE(WindowIsLandscape());
    // Three rounds of lock and release have not made the program resize the window once.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(notices.size(), 1u);

    // Turned back by the player: laid out again for portrait.
    TurnByPlayer();
    Run(0.25);
    EXPECT_EQ(notices, (DesktopNotices{{kLandscape, true}, {kPortrait, false}}));
    EXPECT_EQ(asked, 0);
}

TEST_F(DesktopWindowOrientationTest, ALockRightAfterAReshapeFixesTheNewShape) {
    // Reshaped and locked before the next check: the lock announces the turn itself and
    // fixes the family the window shows.
    OrientationDetector& detector = CreateReleasedPastFirstCheck();
    TurnByPlayer();
    // No frame is stepped after the turn, so the notice checked next must come from this call and
    // not from the periodic check.
    detector.LockOrientation(false);
    EXPECT_EQ(notices, (DesktopNotices{{kLandscape, true}}));
    EXPECT_EQ(window.RequestedOrientation(), kLandscape);
    EXPECT_FALSE(window.IsRotationAllowed(kPortrait));
    // Time for several checks. They must see that the lock has already announced this shape and
    // not announce it again.
    Run(1.0);
    EXPECT_TRUE(WindowIsLandscape());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(notices.size(), 1u);
}

// ---- Extra-tall screens ---------------------------------------------------------------------

TEST(OrientationDetectorScreenTest, ExtraTallIsDecidedOnTheFirstFrameOnly) {
    struct TallCase {
        int width;
        int height;
        bool expectTall;
    };
    // The flag is set when the long side divided by the short side is above 1.8. So 1801 / 1000 =
    // 1.801 passes, 1800 / 1000 does not, and 2400 x 1080 passes with about 2.22 although it is
    // wide.
    const std::vector<TallCase> cases = {
        {1080, 2160, true},   // 2.0
        {1080, 1920, false},  // 1.78
        {1000, 1800, false},  // exactly 1.8 is not above it
        {1000, 1801, true},
        {2400, 1080, true},  // long side over short side, whatever the orientation
        {640, 1136, false},
    };
    for (const TallCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        engine::Engine engine;
        engine::ObjectWorld world{engine};
        world.SetScreenSize(c.width, c.height);
        OrientationDetector* detector = OrientationDetector::Instance();
        ASSERT_NE(detector, nullptr);
        // False again even when the case before ended with true, so each new world gets a new
        // detector. The size is set before the detector's first frame because that frame takes the
        // decision.
        EXPECT_FALSE(detector->isExtraTallResolutionDetected) << "not before the first frame";
        engine.Step(kFrame);
        EXPECT_EQ(detector->isExtraTallResolutionDetected, c.expectTall);

        // Later rotations and resizes never change the decision.
        world.SetScreenSize(c.height, c.width);
        engine.Step(kFrame);
        // Moves to a shape on the other side of the limit, ratio 1.0 after a tall screen and 3.0
        // after the others. A second decision would flip the flag; swapping the sides alone would
        // not show it.
        if (c.expectTall)
            world.SetScreenSize(1000, 1000);
        else
            world.SetScreenSize(1000, 3000);
        engine.Step(kFrame);
        EXPECT_EQ(detector->isExtraTallResolutionDetected, c.expectTall);
    }
}

// ---- Screen measurements --------------------------------------------------------------------

TEST(ScreenManagerTest, MeasuresFullScreenAndSafeAreaInWholePixels) {
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    world.SetScreenSize(1080, 2340);

    // No platform safe area: the whole screen.
    EXPECT_EQ(ScreenManager::GetScreenWidth(true), 1080);
    EXPECT_EQ(ScreenManager::GetScreenHeight(true), 2340);
    EXPECT_EQ(ScreenManager::GetSafeArea(), (engine::Rect{0.0f, 0.0f, 1080.0f, 2340.0f}));

    ScreenSafeArea safeArea;
    // The insets go left, right, top, bottom, and the rectangle's y counts from the bottom edge.
    // That gives x = 0.5, y = 40, width 1080 - 0.5 - 0.25 = 1079.25 and height 2340 - 80.75 - 40 =
    // 2219.25.
    ASSERT_TRUE(safeArea.SetInsets({0.5f, 0.25f, 80.75f, 40.0f}));
    EXPECT_EQ(ScreenManager::GetSafeArea(), (engine::Rect{0.5f, 40.0f, 1079.25f, 2219.25f}));
    EXPECT_EQ(ScreenManager::GetScreenWidth(true), 1079) << "fraction dropped";
    EXPECT_EQ(ScreenManager::GetScreenHeight(true), 2219);
    // With false the insets are left out and the full screen is measured.
    EXPECT_EQ(ScreenManager::GetScreenWidth(false), 1080);
    EXPECT_EQ(ScreenManager::GetScreenHeight(false), 2340);

    // The insets follow the screen through a resize.
    world.SetScreenSize(2340, 1080);
    EXPECT_EQ(ScreenManager::GetScreenWidth(true), 2339);
    // SetInsets is not called again: the margins are kept and taken off the new size. The width is
    // 2340 - 0.75 = 2339.25 and the height 1080 - 120.75 = 959.25, both cut to whole pixels.
    EXPECT_EQ(ScreenManager::GetScreenHeight(true), 959);
}

TEST(ScreenManagerTest, BadInsetsAreRefusedOrCutBackToTheScreen) {
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    world.SetScreenSize(100, 200);
    ScreenSafeArea safeArea;

    EXPECT_FALSE(safeArea.SetInsets({-1.0f, 0.0f, 0.0f, 0.0f}));
    // One bad value refuses the whole set, and NaN is refused like a negative number.
    EXPECT_FALSE(safeArea.SetInsets({0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f}));
    EXPECT_EQ(ScreenManager::GetScreenWidth(true), 100) << "refused insets change nothing";

    // Valid numbers that are too large together are accepted and cut back. On 100 x 200 the left
    // 80 leaves 20 for the right, and the bottom 150 leaves 50 for the top. Left and bottom keep
    // their values, and the area shrinks to zero without going negative.
    ASSERT_TRUE(safeArea.SetInsets({80.0f, 80.0f, 150.0f, 150.0f}));
    const engine::Rect area = ScreenManager::GetSafeArea();
    EXPECT_EQ(area, (engine::Rect{80.0f, 150.0f, 0.0f, 0.0f}));
    EXPECT_EQ(ScreenManager::GetScreenWidth(true), 0);
    EXPECT_EQ(ScreenManager::GetScreenHeight(true), 0);
}

TEST(ScreenManagerTest, WithoutObjectWorldTheScreenHasNoArea) {
    // No world exists in this test, so there is no screen to measure. Both the full and the
    // safe-area query answer 0, which callers that divide by a size must allow for.
    EXPECT_EQ(ScreenManager::GetScreenWidth(false), 0);
    EXPECT_EQ(ScreenManager::GetScreenHeight(true), 0);
}

}  // namespace

/*
 * Checks the screen measurements, the camera viewport derived from the safe area, and the
 * resolution overlay. The measurement tests put a screen size, insets and an orientation into a
 * small engine world and compare ScreenManager's static results with values worked out by hand;
 * the camera tests check that a fitter component carries the same rectangle to a Camera through
 * timed checks. ScreenManager remembers values between calls, so the measurement fixture clears
 * them before and after each test. Within a test, size and insets are set before the viewport is
 * asked for, as asking can store values that later answers use.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/StaticBannerAdsController.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/orientation/ScreenManager.h"
#include "frame/orientation/ScreenTest.h"
#include "frame/orientation/iPhoneXSafeArea.h"
#include "frame/windows/StackManager.h"
#include "platform/ScreenSafeArea.h"
#include "support/GameHarness.h"
#include "support/RecordingDeviceOrientation.h"

using namespace spotdiff;

using engine::Rect;
using platform::ScreenOrientation;
using platform::ScreenSafeArea;

namespace {

constexpr double kFrame = 0.05;
// Viewport values are fractions of the screen, so 1e-5 is about 0.02 pixel on a 2000-pixel side,
// tight enough to tell a kept fractional inset from a dropped one.
constexpr float kTolerance = 1e-5f;

// Clears what ScreenManager carries from one call to the next. Without it a landscape width or a
// notch seen in one test would shape the viewport in another.
void ResetViewportMemory() {
    ScreenManager::isDeviceWithNotch() = false;
    ScreenManager::SavedsafeArea_PortraitupsideDown() = {};
    ScreenManager::saveOffset() = 0.0f;
}

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& label) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << label << " x";
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << label << " y";
    EXPECT_NEAR(actual.width, expected.width, kTolerance) << label << " width";
    EXPECT_NEAR(actual.height, expected.height, kTolerance) << label << " height";
}

// A world with a phone-like orientation service, a safe area the test sets, and the
// orientation controller (whose announced orientation picks the landscape viewport rule).
class ScreenMeasurementsTest : public ::testing::Test {
  protected:
    ScreenMeasurementsTest() { ResetViewportMemory(); }
    ~ScreenMeasurementsTest() override { ResetViewportMemory(); }

    // The orientation controller after its first frame, announcing `orientation`.
    void Announce(ScreenOrientation orientation) {
        // Instance() comes before the step so that the controller is there for its first frame.
        // The orientation is written afterwards, so that frame cannot overwrite it.
        OrientationDetector* detector = OrientationDetector::Instance();
        ASSERT_NE(detector, nullptr);
        engine.Step(kFrame);
        detector->currentOrientation = orientation;
    }

    void SetInsets(float left, float right, float top, float bottom) {
        // Pixels, in the order left, right, top, bottom. A refused set is reported here, since
        // later expectations would otherwise be measuring the old insets.
        ASSERT_TRUE(safeArea.SetInsets({left, right, top, bottom}));
    }

    // The engine comes first because the world is built on it; destruction then runs in reverse,
    // world before engine.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    platform::RecordingDeviceOrientation device;
    ScreenSafeArea safeArea;
};

// ---- Measurements and viewport over screens and orientations -----------------------------------

TEST_F(ScreenMeasurementsTest, MeasurementsAndViewportFollowTheSafeArea) {
    struct Case {
        std::string name;
        int width, height;
        ScreenSafeArea::Insets insets;
        ScreenOrientation announced;
        int safeWidth, safeHeight;
        // `top` equals the inset at the lower edge and `bottom` the one at the upper edge: insets
        // of 132 above and 102 below give top 102 and bottom 132. `right` and `bottom` are what
        // the screen has left after the whole-pixel start and size, so in the fractional row right
        // is 1080 - 10 - 1069 = 1.
        int left, right, top, bottom;
        Rect viewport;
        // Long side over short side of the full screen, divided by the same ratio for the safe
        // area: 2000/1000 over 1900/1000 is about 1.053. With no insets it is 1.
        float changedAspect;
    };
    // In landscape the left inset comes off the viewport width twice: 2436 - 132 - 132 = 2172 is
    // the safe width, and 2172 - 132 = 2040 is what the viewport gets. In portrait the viewport is
    // the safe area itself.
    const std::vector<Case> cases = {
        {"portrait, no insets",
         1080,
         1920,
         {},
         ScreenOrientation::Portrait,
         1080,
         1920,
         0,
         0,
         0,
         0,
         {0, 0, 1, 1},
         1.0f},
        {"landscape, no insets",
         1920,
         1080,
         {},
         ScreenOrientation::LandscapeLeft,
         1920,
         1080,
         0,
         0,
         0,
         0,
         {0, 0, 1, 1},
         1.0f},
        // A notch at the top and a home bar at the bottom: the viewport starts above the bar.
        {"portrait notch and home bar",
         1125,
         2436,
         {0, 0, 132, 102},
         ScreenOrientation::Portrait,
         1125,
         2202,
         0,
         0,
         102,
         132,
         {0, 102.0f / 2436, 1, 2202.0f / 2436},
         (2436.0f / 1125) / (2202.0f / 1125)},
        // A left inset only: narrowed once more by that inset, a right margin of the same size.
        {"landscape, left inset",
         2000,
         1000,
         {100, 0, 0, 0},
         ScreenOrientation::LandscapeLeft,
         1900,
         1000,
         100,
         0,
         0,
         0,
         {0.05f, 0, 0.9f, 1},
         (2000.0f / 1000) / (1900.0f / 1000)},
        // The same notch turned: insets on both long sides and the home bar below.
        {"landscape notch both sides",
         2436,
         1125,
         {132, 132, 0, 63},
         ScreenOrientation::LandscapeLeft,
         2172,
         1062,
         132,
         132,
         63,
         0,
         {132.0f / 2436, 63.0f / 1125, 2040.0f / 2436, 1062.0f / 1125},
         (2436.0f / 1125) / (2172.0f / 1062)},
        // Fractional insets: whole pixels drop the fraction, the viewport keeps it.
        {"portrait, fractional insets",
         1080,
         1920,
         {10.6f, 0, 0.5f, 0},
         ScreenOrientation::Portrait,
         1069,
         1919,
         10,
         1,
         0,
         1,
         {10.6f / 1080, 0, 1069.4f / 1080, 1919.5f / 1920},
         (1920.0f / 1080) / (1919.0f / 1069)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for each row: the landscape rows expect widths of 1, 0.9 and about 0.84, and a
        // width kept from an earlier row would be returned in their place.
        ResetViewportMemory();
        world.SetScreenSize(c.width, c.height);
        SetInsets(c.insets.left, c.insets.right, c.insets.top, c.insets.bottom);
        Announce(c.announced);

        EXPECT_EQ(ScreenManager::GetScreenWidth(false), c.width);
        EXPECT_EQ(ScreenManager::GetScreenHeight(false), c.height);
        EXPECT_EQ(ScreenManager::GetScreenWidth(true), c.safeWidth);
        EXPECT_EQ(ScreenManager::GetScreenHeight(true), c.safeHeight);
        EXPECT_EQ(ScreenManager::GetSafeAreaLeft(), c.left);
        EXPECT_EQ(ScreenManager::GetSafeAreaRight(), c.right);
        EXPECT_EQ(ScreenManager::GetSafeAreaTop(), c.top);
        EXPECT_EQ(ScreenManager::GetSafeAreaBottom(), c.bottom);
        ExpectRect(ScreenManager::GetSafeAreaCameraRect(), c.viewport, c.name);
        EXPECT_NEAR(ScreenManager::GetChangedAspect(), c.changedAspect, kTolerance);
        // A left or lower inset marks the device as notched. The flag is read last, after the
        // calls that can set it.
        const bool insetLeftOrBelow = c.insets.left > 0 || c.insets.bottom > 0;
        EXPECT_EQ(ScreenManager::isDeviceWithNotch(), insetLeftOrBelow);
    }
}

TEST_F(ScreenMeasurementsTest, LandscapeViewportWidthIsWorkedOutOnceForTheRun) {
    world.SetScreenSize(2000, 1000);
    SetInsets(100, 0, 0, 0);
    Announce(ScreenOrientation::LandscapeLeft);
    ExpectRect(ScreenManager::GetSafeAreaCameraRect(), {0.05f, 0, 0.9f, 1}, "first");

    // The safe area settles differently: x follows it, the width stays.
    SetInsets(200, 0, 0, 0);
    // Worked out afresh, the width would be (2000 - 200 - 200) / 2000 = 0.8, so 0.9 shows the
    // first result being reused.
    ExpectRect(ScreenManager::GetSafeAreaCameraRect(), {0.1f, 0, 0.9f, 1}, "second");

    // Back in portrait the width follows the safe area again; the landscape one is kept.
    world.SetScreenSize(1000, 2000);
    SetInsets(0, 0, 0, 0);
    OrientationDetector::Instance()->currentOrientation = ScreenOrientation::Portrait;
    ExpectRect(ScreenManager::GetSafeAreaCameraRect(), {0, 0, 1, 1}, "portrait");
    OrientationDetector::Instance()->currentOrientation = ScreenOrientation::LandscapeLeft;
    world.SetScreenSize(2000, 1000);
    // With the insets now at zero a fresh width would be 1; the 0.9 has survived the turn to
    // portrait and back.
    EXPECT_NEAR(ScreenManager::GetSafeAreaCameraRect().width, 0.9f, kTolerance);
}

TEST_F(ScreenMeasurementsTest, UpsideDownFallsBackOnTheLastSafeAreaWithALowerInset) {
    world.SetScreenSize(1000, 2000);
    Announce(ScreenOrientation::Portrait);

    // Seen upright: a home bar below, so the device counts as notched and the area is kept.
    SetInsets(0, 0, 80, 40);
    // y is 40 / 2000 = 0.02 and the height (2000 - 80 - 40) / 2000 = 0.94.
    ExpectRect(ScreenManager::GetSafeAreaCameraRect(), {0, 0.02f, 1, 0.94f}, "upright");
    ASSERT_TRUE(ScreenManager::isDeviceWithNotch());

    // Turned upside down the platform reports the notch alone: the kept area stands in.
    ASSERT_TRUE(device.SetOrientation(ScreenOrientation::PortraitUpsideDown));
    // Only the device has turned; the announced orientation is still Portrait, so the fallback
    // follows the device. These insets alone would give y 0 and height 0.96, the values expected
    // once the device is upright again.
    SetInsets(0, 0, 80, 0);
    ExpectRect(ScreenManager::GetSafeAreaCameraRect(), {0, 0.02f, 1, 0.94f}, "upside down");

    // Upright again the current area counts.
    ASSERT_TRUE(device.SetOrientation(ScreenOrientation::Portrait));
    ExpectRect(ScreenManager::GetSafeAreaCameraRect(), {0, 0, 1, 0.96f}, "upright again");
}

TEST_F(ScreenMeasurementsTest, UpsideDownWithoutANotchSeenUsesTheCurrentArea) {
    world.SetScreenSize(1000, 2000);
    Announce(ScreenOrientation::Portrait);
    ASSERT_TRUE(device.SetOrientation(ScreenOrientation::PortraitUpsideDown));
    // With no lower or left inset seen so far there is no kept area to use, so the height is (2000
    // - 100) / 2000 = 0.95.
    SetInsets(0, 0, 100, 0);
    ExpectRect(ScreenManager::GetSafeAreaCameraRect(), {0, 0, 1, 0.95f}, "upside down");
    EXPECT_FALSE(ScreenManager::isDeviceWithNotch());
}

TEST(ScreenMeasurementsWithoutWorldTest, NoScreenGivesTheWholeViewportAndLearnsNothing) {
    // This test has no fixture, and so no world; the state is cleared by hand so that the last two
    // expectations start from known values.
    ResetViewportMemory();
    EXPECT_EQ(ScreenManager::GetScreenWidth(false), 0);
    EXPECT_EQ(ScreenManager::GetScreenHeight(true), 0);
    ExpectRect(ScreenManager::GetSafeAreaCameraRect(), {0, 0, 1, 1}, "no screen");
    EXPECT_FLOAT_EQ(ScreenManager::GetChangedAspect(), 1.0f);
    EXPECT_FALSE(ScreenManager::isDeviceWithNotch());
    EXPECT_EQ(ScreenManager::saveOffset(), 0.0f);
}

// ---- Camera fitted to the safe area ------------------------------------------------------------

class SafeAreaCameraTest : public ScreenMeasurementsTest {
  protected:
    SafeAreaCameraTest() {
        world.SetScreenSize(1000, 2000);
        Announce(ScreenOrientation::Portrait);
        cameraObject = world.CreateObject("Main Camera");
        // Hidden before the components are added, so the fitter does not fit or start its checks
        // until a test has set the insets and shows the camera.
        cameraObject->SetActive(false);
        camera = cameraObject->AddComponent<engine::Camera>();
        fitter = cameraObject->AddComponent<iPhoneXSafeArea>();
    }

    void Run(double seconds) {
        // The small margin keeps rounding in the summed steps from adding a frame: 1.0 s is 20
        // steps.
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame)
            engine.Step(kFrame);
    }

    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    iPhoneXSafeArea* fitter = nullptr;
};

TEST_F(SafeAreaCameraTest, FitsWhenShownAndFollowsTheSafeAreaForSixChecks) {
    SetInsets(0, 0, 100, 0);
    cameraObject->SetActive(true);
    ExpectRect(camera->Viewport(), {0, 0, 1, 0.95f}, "shown");

    // The safe area settles a moment later: the next check re-fits.
    Run(0.05);
    SetInsets(0, 0, 200, 0);
    Run(0.1);
    // 0.15 s have passed since the showing: after the first check at 0.1 s, before the second at
    // 0.3 s.
    EXPECT_EQ(fitter->count, 1);
    ExpectRect(camera->Viewport(), {0, 0, 1, 0.9f}, "settled");

    // Six checks in all (0.1 s, then every 0.2 s), after which changes are no longer seen.
    Run(1.0);
    // This is 1.15 s after the showing, and the sixth check is due at 0.1 + 5 * 0.2 = 1.1 s.
    EXPECT_EQ(fitter->count, 6);
    SetInsets(0, 0, 0, 0);
    Run(1.0);
    EXPECT_EQ(fitter->count, 6);
    ExpectRect(camera->Viewport(), {0, 0, 1, 0.9f}, "after the checks");

    // A later showing fits at once and checks only once more: the count is never reset.
    cameraObject->SetActive(false);
    cameraObject->SetActive(true);
    ExpectRect(camera->Viewport(), {0, 0, 1, 1}, "shown again");
    SetInsets(0, 0, 100, 0);
    Run(1.0);
    // A count already at 6 does not stop the new round before its first check, which raises it to
    // 7 and ends the round.
    EXPECT_EQ(fitter->count, 7);
    ExpectRect(camera->Viewport(), {0, 0, 1, 0.95f}, "checked once");
    SetInsets(0, 0, 300, 0);
    Run(1.0);
    // One more check would have given (2000 - 300) / 2000 = 0.85.
    ExpectRect(camera->Viewport(), {0, 0, 1, 0.95f}, "no further checks");
}

TEST_F(SafeAreaCameraTest, WithoutACameraNothingIsFittedAndNothingFails) {
    engine::GameObject* bare = world.CreateObject("NoCamera");
    auto* lone = bare->AddComponent<iPhoneXSafeArea>();
    EXPECT_FALSE(lone->thisCamera);
    SetInsets(0, 0, 100, 0);
    Run(2.0);
    // The checks run their full course without a camera and skip the fitting, so the count still
    // reaches 6.
    EXPECT_EQ(lone->count, 6);
}

// ---- Resolution alert
// ----------------------------------------------------------------------------

class ResolutionAlertTest : public ::testing::Test {
  protected:
    ResolutionAlertTest() {
        holder = h.World().CreateObject("ScreenTest");
        alert = holder->AddComponent<ScreenTest>();
        banner = h.World().CreateObject("StaticBanner");
        // The scale of this child is how the tests tell whether the banner is hidden.
        bannerContent = h.World().CreateObject("MainContent", banner);
        banner->AddComponent<StaticBannerAdsController>();
        // The frame lets the new components come up; notices raised on the way are then dropped,
        // so a test sees just its own.
        h.Frame();
        h.ClearNotices();
    }

    // Counts by name instead of relying on alert->GamePause, so a second overlay that had replaced
    // the first in that handle would still be noticed.
    int OverlaysUnderCanvas() const {
        int n = 0;
        for (engine::GameObject* child : h.Canvas()->Children())
            n += child->Name() == "ResolutionAlert" ? 1 : 0;
        return n;
    }

    engine::GameHarness h;
    engine::GameObject* holder = nullptr;
    ScreenTest* alert = nullptr;
    engine::GameObject* banner = nullptr;
    engine::GameObject* bannerContent = nullptr;
};

TEST_F(ResolutionAlertTest, OverlayComesOnceAndGoesOnceWithTheBannerHiddenMeanwhile) {
    EXPECT_EQ(ScreenTest::Existing(), alert);

    alert->CheckForPauseGame();
    ASSERT_TRUE(alert->GamePauseEnable);
    engine::GameObject* overlay = alert->GamePause.Get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->Parent(), h.Canvas());
    EXPECT_EQ(overlay->rect().LocalScale(), (engine::Vector3{1, 1, 1}));
    // Hidden means a scale of zero on the content; ResumeGame() later writes the full scale back.
    EXPECT_EQ(bannerContent->rect().LocalScale(), (engine::Vector3{0, 0, 0}));
    // Beside the stack, not on it.
    EXPECT_EQ(h.TopWindowName(), "MainMenu");
    EXPECT_TRUE(h.Notices().empty());

    alert->CheckForPauseGame();
    EXPECT_EQ(OverlaysUnderCanvas(), 1);
    EXPECT_EQ(alert->GamePause.Get(), overlay);

    alert->ResumeGame();
    EXPECT_FALSE(alert->GamePauseEnable);
    EXPECT_FALSE(alert->GamePause);
    EXPECT_EQ(OverlaysUnderCanvas(), 0);
    EXPECT_EQ(bannerContent->rect().LocalScale(), (engine::Vector3{1, 1, 1}));

    // Nothing to remove: the banner's content is left as it is.
    bannerContent->rect().SetLocalScale({0.5f, 0.5f, 0.5f});
    // 0.5 is neither the hidden nor the shown scale, so a write of either one would be noticed.
    alert->ResumeGame();
    EXPECT_EQ(bannerContent->rect().LocalScale(), (engine::Vector3{0.5f, 0.5f, 0.5f}));
}

TEST_F(ResolutionAlertTest, WorksWithoutABanner) {
    engine::Object::Destroy(banner);
    alert->CheckForPauseGame();
    EXPECT_TRUE(alert->GamePauseEnable);
    alert->ResumeGame();
    EXPECT_FALSE(alert->GamePauseEnable);
}

TEST(ResolutionAlertWithoutStackTest, AnOverlayThatCannotBeShownLeavesTheFlagClear) {
    // A bare engine and world take the place of GameHarness so that no StackManager exists. The
    // ASSERT confirms this, since with a stack present the overlay could appear and the test would
    // prove nothing.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    engine::GameObject* holder = world.CreateObject("ScreenTest");
    auto* alert = holder->AddComponent<ScreenTest>();
    ASSERT_EQ(Quillmoor::Controllers::StackManager::Instance(), nullptr);
    alert->CheckForPauseGame();
    EXPECT_FALSE(alert->GamePauseEnable);
    EXPECT_FALSE(alert->GamePause);
}

}  // namespace

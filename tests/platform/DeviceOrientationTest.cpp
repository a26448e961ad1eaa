/*
 * Checks the number conversions and refusals shared by device orientations, then two
 * implementations of them. The desktop one derives its orientation from the window size it was
 * last told, and can only ask for another size through a callback. A turn becomes real once
 * SetWindowSize reports the new shape. The recording one plays a phone: it combines the device's
 * attitude, the requested orientation and the rotation switches, and turns the screen of an
 * ObjectWorld.
 */
#include "platform/DesktopDeviceOrientation.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/ObjectWorld.h"
#include "support/RecordingDeviceOrientation.h"
#include "support/RecordingLog.h"

namespace platform {

using namespace engine;

namespace {

using SO = ScreenOrientation;
using DA = DeviceAttitude;

TEST(DeviceOrientationTest, NumbersConvertOnlyInRange) {
    // Runs one past each end of the wider range: screen orientations are 1 to 5 and attitudes 0 to
    // 6, so -1 and 7 must fail for both.
    for (int v = -1; v <= 7; ++v) {
        EXPECT_EQ(DeviceOrientation::ScreenOrientationFromInt(v).has_value(), v >= 1 && v <= 5)
            << v;
        EXPECT_EQ(DeviceOrientation::DeviceAttitudeFromInt(v).has_value(), v >= 0 && v <= 6) << v;
        const auto attitude = DeviceOrientation::DeviceAttitudeFromInt(v);
        if (attitude) {
            // Attitudes 0, 5 and 6 convert but cannot steer a screen, so converting a number is
            // not enough before using it.
            EXPECT_EQ(DeviceOrientation::IsUsable(*attitude), v >= 1 && v <= 4) << v;
        }
    }
    EXPECT_EQ(DeviceOrientation::FromAttitude(DA::LandscapeRight), SO::LandscapeRight);
    EXPECT_FALSE(DeviceOrientation::FromAttitude(DA::FaceDown));
}

TEST(DeviceOrientationTest, BadRequestsAreRefusedAndChangeNothing) {
    RecordingDeviceOrientation o;
    ASSERT_TRUE(o.SetOrientation(SO::Portrait));
    // Made before the bad requests so that it catches their warnings.
    RecordingLog logged;
    EXPECT_FALSE(o.SetOrientation(static_cast<SO>(7)));
    // AutoRotation is a mode and not a direction, so it has no switch to set, and asking for its
    // switch below answers false.
    EXPECT_FALSE(o.SetRotationAllowed(SO::AutoRotation, false));
    EXPECT_FALSE(o.SetRotationAllowed(static_cast<SO>(0), false));
    EXPECT_TRUE(logged.Has(LogLevel::Warning, "DeviceOrientation", "no screen orientation 7"));
    EXPECT_TRUE(logged.Has(LogLevel::Warning, "DeviceOrientation", "no rotation switch"));
    EXPECT_EQ(o.RequestedOrientation(), SO::Portrait);
    EXPECT_FALSE(o.IsRotationAllowed(SO::AutoRotation));
    // Only the first, accepted request was recorded; the refused ones never got that far.
    EXPECT_EQ(o.Requests(), std::vector<SO>{SO::Portrait});
    EXPECT_TRUE(o.SwitchCalls().empty());
}

// A fixed request is shown only if it belongs to the same family as the window's shape. At
// 1136x640 LandscapeRight is shown as asked, but Portrait gives LandscapeLeft. The attitude
// follows the shape alone, so PortraitUpsideDown in a 640x1136 window still reports Portrait.
TEST(DesktopDeviceOrientationTest, WindowShapeDecides) {
    struct Case {
        int width;
        int height;
        SO request;
        SO shown;
        DA attitude;
    };
    const std::vector<Case> cases = {
        {640, 1136, SO::AutoRotation, SO::Portrait, DA::Portrait},
        {1136, 640, SO::AutoRotation, SO::LandscapeLeft, DA::LandscapeLeft},
        {800, 800, SO::AutoRotation, SO::LandscapeLeft, DA::LandscapeLeft},  // square: landscape
        {640, 1136, SO::PortraitUpsideDown, SO::PortraitUpsideDown, DA::Portrait},
        {1136, 640, SO::LandscapeRight, SO::LandscapeRight, DA::LandscapeLeft},
        {1136, 640, SO::Portrait, SO::LandscapeLeft, DA::LandscapeLeft},  // until the window turns
    };
    for (const Case& c : cases) {
        // Built without a resize callback, so a request that does not fit the window leaves its
        // size as it is.
        DesktopDeviceOrientation o;
        o.SetWindowSize(c.width, c.height);
        o.SetOrientation(c.request);
        EXPECT_EQ(o.Orientation(), c.shown) << c.width << "x" << c.height;
        EXPECT_EQ(o.Attitude(), c.attitude) << c.width << "x" << c.height;
    }
}

TEST(DesktopDeviceOrientationTest, UnusableSizesAreIgnored) {
    DesktopDeviceOrientation o;
    o.SetWindowSize(1136, 640);
    o.SetWindowSize(0, 0);
    // One bad side is enough to ignore the whole size. Taking over just the 900 would have changed
    // the window's shape.
    o.SetWindowSize(-5, 900);
    EXPECT_EQ(o.WindowWidth(), 1136);
    EXPECT_EQ(o.Orientation(), SO::LandscapeLeft);
}

class DesktopResizeTest : public testing::Test {
  protected:
    // The callback only notes the size asked for and does not resize, so each test decides when
    // the window answers. It writes to asked_, which is constructed after this member, so it must
    // not be called while orientation_ is being built.
    DesktopDeviceOrientation orientation_{[this](int w, int h) { asked_.push_back({w, h}); }};
    std::vector<std::pair<int, int>> asked_;
};

TEST_F(DesktopResizeTest, FixedRequestOfTheOtherFamilySwapsTheWindowOnce) {
    orientation_.SetWindowSize(720, 1280);
    orientation_.SetOrientation(SO::Portrait);
    EXPECT_TRUE(asked_.empty());
    orientation_.SetOrientation(SO::LandscapeLeft);
    orientation_.SetOrientation(SO::LandscapeRight);  // before the window answered
    // Both requests are worked out from the last reported size, still 720x1280, so the second
    // repeats 1280x720 and does not swap the sides back.
    EXPECT_EQ(asked_, (std::vector<std::pair<int, int>>{{1280, 720}, {1280, 720}}));
    EXPECT_EQ(orientation_.Orientation(), SO::Portrait);  // the window has not turned yet
    orientation_.SetWindowSize(1280, 720);
    EXPECT_EQ(orientation_.Orientation(), SO::LandscapeRight);
}

TEST_F(DesktopResizeTest, AutoRotationTurnsOnlyAwayFromAForbiddenFamily) {
    orientation_.SetWindowSize(1280, 720);
    orientation_.SetOrientation(SO::AutoRotation);
    orientation_.SetRotationAllowed(SO::LandscapeLeft, false);
    EXPECT_TRUE(asked_.empty());  // landscape right still allowed
    // Now the whole landscape family is forbidden while the window is 1280x720, so the sides are
    // swapped to reach portrait, which is still allowed.
    orientation_.SetRotationAllowed(SO::LandscapeRight, false);
    EXPECT_EQ(asked_, (std::vector<std::pair<int, int>>{{720, 1280}}));

    asked_.clear();
    // The window's answer to the request above. It must come before the next switches, which are
    // judged against the current shape.
    orientation_.SetWindowSize(720, 1280);
    orientation_.SetRotationAllowed(SO::Portrait, false);
    orientation_.SetRotationAllowed(SO::PortraitUpsideDown, false);
    EXPECT_TRUE(asked_.empty());  // everything forbidden: nowhere to turn
}

TEST_F(DesktopResizeTest, ThePlayerReshapingTheWindowIsNotUndone) {
    orientation_.SetWindowSize(720, 1280);
    orientation_.SetOrientation(SO::Portrait);
    // A reported size is taken as it is, even against a fixed Portrait request. Asking for the old
    // shape here would fight the player's own resizing.
    orientation_.SetWindowSize(1280, 720);
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(orientation_.Orientation(), SO::LandscapeLeft);
}

// The phone model tests rely on: the start of a game that allows portrait only, then a
// release of all rotations in play.
TEST(RecordingDeviceOrientationTest, ScreenFollowsTheDeviceWithinTheSwitches) {
    Engine engine;
    ObjectWorld world(engine);
    world.SetScreenSize(640, 1136);
    RecordingDeviceOrientation o(&world);
    o.SetAttitude(DA::LandscapeLeft);  // held sideways before start: auto-rotation turns
    EXPECT_EQ(o.Orientation(), SO::LandscapeLeft);
    EXPECT_EQ(world.Screen().width, 1136);

    o.SetRotationAllowed(SO::LandscapeLeft, false);
    // The device is still held to the left. The first switch moved the screen to landscape right,
    // and this one leaves portrait as the family to go to.
    o.SetRotationAllowed(SO::LandscapeRight, false);
    EXPECT_EQ(o.Orientation(), SO::Portrait);  // a forbidden rotation is left at once
    EXPECT_EQ(world.Screen().width, 640);
    o.SetOrientation(SO::AutoRotation);
    o.SetAttitude(DA::LandscapeRight);
    EXPECT_EQ(o.Orientation(), SO::Portrait);

    // Allowing a direction takes effect at once, using the attitude set earlier, without waiting
    // for the device to move again.
    o.SetRotationAllowed(SO::LandscapeRight, true);
    EXPECT_EQ(o.Orientation(), SO::LandscapeRight);
    o.SetAttitude(DA::FaceUp);  // unusable: the screen stays
    EXPECT_EQ(o.Orientation(), SO::LandscapeRight);
    // Replaces auto-rotation with a fixed request, so the portrait attitude on the next line no
    // longer turns the screen.
    o.SetOrientation(o.Orientation());  // fixes it where it is
    o.SetAttitude(DA::Portrait);
    EXPECT_EQ(o.Orientation(), SO::LandscapeRight);
    o.SetOrientation(SO::Portrait);
    EXPECT_EQ(o.Orientation(), SO::Portrait);
    EXPECT_EQ(world.Screen().width, 640);
    EXPECT_EQ(world.Screen().height, 1136);

    EXPECT_EQ(o.Requests(), (std::vector<SO>{SO::AutoRotation, SO::LandscapeRight, SO::Portrait}));
    EXPECT_EQ(o.SwitchCalls().size(), 3u);
    EXPECT_EQ(o.Turns(), 5);  // left, right (its own family first), portrait, right, portrait
}

}  // namespace
}  // namespace platform

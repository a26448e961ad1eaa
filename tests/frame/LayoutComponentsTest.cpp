/*
 * Builds small scenes in a GameHarness or a bare ObjectWorld, drives them with screen sizes,
 * device turns, raised events and simulated time, and checks what the layout components write to
 * their rectangles and canvas scalers. The orientation tests share a pattern: BuildProbe sets up
 * one element of each kind while hidden and then shows it, PortraitOn or LandscapeOn computes the
 * expected values, and ExpectProbe compares the two. Screen size, and the turn where a case needs
 * one, come before the probe is shown, because showing is what applies the values. The remaining
 * tests cover anchor presets, delayed one-time steps, label height per language, and component
 * settings read from window JSON.
 */
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/RectTransform.h"
#include "frame/localisation/Locale.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/WSA_LanguageWiseSizeChanges.h"
#include "frame/orientation/AnchorPreset.h"
#include "frame/orientation/CustomTransfromSetter.h"
#include "frame/orientation/ExtraTallDeviceController.h"
#include "frame/orientation/IconSizeHandler.h"
#include "frame/orientation/ManageScreenInCenter_Windows.h"
#include "frame/orientation/OrientationChangedTrigger.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/orientation/ScaleMainMenuEventBg.h"
#include "frame/orientation/UIPivotHandler.h"
#include "frame/orientation/UIPopup_Position.h"
#include "frame/windows/UIPopup.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"

using namespace spotdiff;

using engine::GameHarness;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using platform::DeviceAttitude;
using platform::ScreenOrientation;

namespace {

// An absolute margin, shared by values of very different size. It absorbs float rounding on
// offsets in the thousands, such as 0.9 * 2340 = 2106, and is still fine enough to tell a scale of
// 0.85 from 0.9.
constexpr float kTolerance = 1e-2f;

// The type of the actual value picks the overload, which lets callers write the expected value as
// plain braces. The axes are checked separately and without stopping the test, so one run reports
// each axis that is off.
void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what << " y";
}

// Angles go through here too and are compared as plain numbers: a rotation reported as 360 would
// not match an expected 0.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what << " y";
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what << " z";
}

// Releases rotation as the level screen does and turns the device; the orientation
// controller's periodic check announces the turn.
void Turn(GameHarness& h, platform::DeviceAttitude attitude) {
    OrientationDetector* detector = OrientationDetector::Instance();
    // Rotation stays released after this call, so a test can make a further turn by setting the
    // attitude alone and advancing past the next check.
    detector->UnlockOrientation(true, 0.0f);
    h.Frame();
    h.Orientation().SetAttitude(attitude);
    // The first check comes 2 s after the controller, later ones every 0.2 s.
    h.Advance(2.5);
}

// One element of each orientation-driven kind, set up as a window design would, under a probe
// object that is shown once everything is in place (so each applies its rule on showing).
struct Probe {
    // These pointers do not own anything: the objects are created through the harness's world, so
    // a Probe must not be used after its harness is gone.
    GameObject* root = nullptr;
    GameObject* pivot = nullptr;
    GameObject* popup = nullptr;
    GameObject* position = nullptr;
    GameObject* bottom = nullptr;
    GameObject* row = nullptr;
    GameObject* icon = nullptr;
    GameObject* triggerCanvas = nullptr;
    GameObject* otherCanvas = nullptr;

    engine::CanvasScaler* TriggerScaler() const {
        return triggerCanvas->GetComponent<engine::CanvasScaler>();
    }
    engine::CanvasScaler* OtherScaler() const {
        return otherCanvas->GetComponent<engine::CanvasScaler>();
    }
};

engine::CanvasScaler* AddDesignedScaler(GameObject* object) {
    auto* scaler = object->AddComponent<engine::CanvasScaler>();
    // The design values are chosen to differ from what the components write. A reference still at
    // 800 by 600 means nobody touched it, since the orientation values are 640 by 1136 and 1136 by
    // 640. A match still at 0.5 likewise means untouched, since the rules write 0 or 1.
    scaler->SetReferenceResolution({800.0f, 600.0f});
    scaler->SetMatchWidthOrHeight(0.5f);
    return scaler;
}

Probe BuildProbe(GameHarness& h) {
    Probe p;
    engine::ObjectWorld& world = h.World();
    p.root = world.CreateObject("Probe", h.Canvas());
    // The root stays hidden while the fields below are filled in, because the components apply
    // their values when shown. Adding them under a visible root would let them act on default
    // settings first.
    p.root->SetActive(false);

    p.pivot = world.CreateObject("Pivot", p.root);
    auto* pivot = p.pivot->AddComponent<UIPivotHandler>();
    pivot->portraitPivot = AnchorPreset::TopCenter;
    pivot->landscapePivot = AnchorPreset::LeftStretch;

    p.popup = world.CreateObject("Popup", p.root);
    auto* popup = p.popup->AddComponent<UIPopup>();
    popup->doUpdateScale = true;
    popup->PortraitScale = {0.9f, 0.9f, 1.0f};
    popup->LandscapeScale = {0.8f, 0.8f, 1.0f};
    // With the stretch on, the popup's offsets depend on its scale and the screen size as well, so
    // the scales above also feed the offset checks.
    popup->doEnableStretch = true;

    p.position = world.CreateObject("PopupPosition", p.root);
    auto* position = p.position->AddComponent<UIPopup_Position>();
    position->doUpdatePosition = true;
    position->PortraitPostion = {0.0f, -100.0f};
    position->LandscapePosition = {250.0f, 0.0f};

    p.bottom = world.CreateObject("BottomContainer", p.root);
    // The row is a child of the object that carries the transform setter. It is expected to be
    // visible in portrait and hidden in landscape, while its parent is rotated and scaled.
    p.row = world.CreateObject("HorizontalContainer", p.bottom);
    auto* custom = p.bottom->AddComponent<CustomTransfromSetter>();
    custom->doUpdateRotation = true;
    custom->doUpdateScale = true;
    custom->Rotation_P = {0.0f, 0.0f, 0.0f};
    custom->Rotation_L = {0.0f, 0.0f, 90.0f};
    custom->Scale_P = {1.0f, 1.0f, 1.0f};
    custom->Scale_L = {0.7f, 0.7f, 1.0f};

    p.icon = world.CreateObject("Icon", p.root);
    p.icon->AddComponent<IconSizeHandler>();

    p.triggerCanvas = world.CreateObject("TriggerCanvas", p.root);
    AddDesignedScaler(p.triggerCanvas);
    p.triggerCanvas->AddComponent<OrientationChangedTrigger>();

    p.otherCanvas = world.CreateObject("OtherCanvas", p.root);
    AddDesignedScaler(p.otherCanvas);
    p.otherCanvas->AddComponent<ExtraTallDeviceController>();

    // Showing the root activates the whole group at once, so the children's first values come from
    // the screen size and orientation in force at this moment.
    p.root->SetActive(true);
    // The icon's delayed step and the first frame of the other canvas.
    h.Advance(0.3);
    return p;
}

// What every element shows for one orientation on one screen.
struct Expected {
    // PortraitOn and LandscapeOn fill this struct by position. A new or moved field must be
    // changed in both, and since several neighbours share the type Vector2, swapping two of them
    // still compiles.
    Vector2 pivot, anchorMin, anchorMax;
    Vector3 popupScale;
    Vector2 popupOffsetMax;
    Vector2 position;
    Vector3 rotation, scale;
    bool rowShown;
    Vector2 reference;
    float triggerMatch;
    float otherMatch;
    Vector3 iconScale;
};

void ExpectProbe(const Probe& p, const Expected& e) {
    ExpectNear(p.pivot->rect().Pivot(), e.pivot, "pivot");
    ExpectNear(p.pivot->rect().AnchorMin(), e.anchorMin, "anchor min");
    ExpectNear(p.pivot->rect().AnchorMax(), e.anchorMax, "anchor max");
    ExpectNear(p.popup->rect().LocalScale(), e.popupScale, "popup scale");
    ExpectNear(p.popup->rect().OffsetMax(), e.popupOffsetMax, "popup upper offset");
    // The lower offset must mirror the upper one, so it needs no field of its own: an upper offset
    // of (1728, 972) calls for a lower offset of (-1728, -972).
    ExpectNear(p.popup->rect().OffsetMin(), -e.popupOffsetMax, "popup lower offset");
    ExpectNear(p.position->rect().AnchoredPosition(), e.position, "popup position");
    ExpectNear(p.bottom->rect().LocalEulerAngles(), e.rotation, "bottom rotation");
    ExpectNear(p.bottom->rect().LocalScale(), e.scale, "bottom scale");
    // Reads the row's own flag, so a row that is switched off in landscape is noticed even though
    // the probe around it is shown.
    EXPECT_EQ(p.row->ActiveSelf(), e.rowShown) << "horizontal row";
    ExpectNear(p.TriggerScaler()->ReferenceResolution(), e.reference, "main canvas reference");
    EXPECT_FLOAT_EQ(p.TriggerScaler()->MatchWidthOrHeight(), e.triggerMatch) << "main match";
    EXPECT_FLOAT_EQ(p.OtherScaler()->MatchWidthOrHeight(), e.otherMatch) << "other match";
    ExpectNear(p.icon->rect().LocalScale(), e.iconScale, "icon scale");
}

// Portrait and landscape as the probe's design gives them, on a screen of `shortSide` by
// `longSide` pixels.
Expected PortraitOn(float shortSide, float longSide, float tallMatch) {
    // The popup offset is the scale times the screen height in x and times the width in y. On 1080
    // by 1920 with scale 0.9 that gives (1728, 972). A tallMatch of 0 stands for an extra-tall
    // screen, where the other canvas goes to 0 as well; otherwise that canvas keeps its designed
    // 0.5.
    return {{0.5f, 1.0f},
            {0.5f, 1.0f},
            {0.5f, 1.0f},
            {0.9f, 0.9f, 1.0f},
            {0.9f * longSide, 0.9f * shortSide},
            {0.0f, -100.0f},
            {0.0f, 0.0f, 0.0f},
            {1.0f, 1.0f, 1.0f},
            true,
            {640.0f, 1136.0f},
            tallMatch,
            tallMatch == 0.0f ? 0.0f : 0.5f,
            {0.85f, 0.85f, 1.0f}};
}

Expected LandscapeOn(float shortSide, float longSide, float tallMatch) {
    // The sides are still passed as short and long, but the turned screen is longSide wide and
    // shortSide high. Height times scale therefore becomes shortSide in x: 1080 by 1920 with scale
    // 0.8 gives (864, 1536). The icon is expected at full size here, which holds for wide
    // landscape screens but not for a 4:3 one.
    return {{0.0f, 0.5f},
            {0.0f, 0.0f},
            {0.0f, 1.0f},
            {0.8f, 0.8f, 1.0f},
            {0.8f * shortSide, 0.8f * longSide},
            {250.0f, 0.0f},
            {0.0f, 0.0f, 90.0f},
            {0.7f, 0.7f, 1.0f},
            false,
            {1136.0f, 640.0f},
            tallMatch,
            tallMatch == 0.0f ? 0.0f : 0.5f,
            {1.0f, 1.0f, 1.0f}};
}

// ---- Every component in every orientation and screen shape ------------------------------------

TEST(LayoutComponentsTest, EachComponentAppliesItsOrientationAndScreenValuesWhenShown) {
    struct Case {
        std::string name;
        int shortSide, longSide;
        bool landscape;
        Expected expected;
    };
    const std::vector<Case> cases = {
        {"portrait 16:9", 1080, 1920, false, PortraitOn(1080, 1920, 1.0f)},
        {"landscape 16:9", 1080, 1920, true, LandscapeOn(1080, 1920, 1.0f)},
        {"extra-tall portrait", 1080, 2340, false, PortraitOn(1080, 2340, 0.0f)},
        // The showing's ratio rule has the last word over the landscape match.
        {"extra-tall landscape", 1080, 2340, true, LandscapeOn(1080, 2340, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness per case keeps orientation, screen size and elapsed time from leaking into
        // the next one.
        GameHarness h;
        // The size is given in portrait shape even for landscape cases; the turn below is what
        // swaps width and height.
        h.World().SetScreenSize(c.shortSide, c.longSide);
        if (c.landscape) {
            // The turn happens before the probe exists, so no element can receive the notice and
            // the values checked must come from showing alone.
            Turn(h, platform::DeviceAttitude::LandscapeLeft);
            ASSERT_EQ(OrientationDetector::Instance()->currentOrientation,
                      platform::ScreenOrientation::LandscapeLeft);
            // Confirms that the screen really swapped sides, for example to a width of 1920 for
            // the 16:9 case. Without this, a failed turn would show up as a list of unrelated
            // value mismatches.
            ASSERT_EQ(h.World().Screen().width, c.longSide);
        }
        const Probe probe = BuildProbe(h);
        ExpectProbe(probe, c.expected);
    }
}

TEST(LayoutComponentsTest, EveryAnchorPresetSetsItsAnchorsAndPivotAndOthersChangeNothing) {
    struct Case {
        int value;
        Vector2 pivot, anchorMin, anchorMax;
    };
    // Plain numbers are used so that the order of the enum is pinned along with the geometry.
    // Where the two anchors differ on an axis, the element stretches along it: row 12 runs from
    // (0, 0) to (0, 1), the full height of the left edge, with its pivot halfway up. Rows 1 and 12
    // hold the same values that the probe expects for TopCenter and LeftStretch.
    const std::vector<Case> cases = {
        {0, {0, 1}, {0, 1}, {0, 1}},
        {1, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
        {2, {1, 1}, {1, 1}, {1, 1}},
        {3, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
        {4, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {5, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
        {6, {0, 0}, {0, 0}, {0, 0}},
        {7, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
        {8, {1, 0}, {1, 0}, {1, 0}},
        {9, {0.5f, 1}, {0, 1}, {1, 1}},
        {10, {0.5f, 0.5f}, {0, 0.5f}, {1, 0.5f}},
        {11, {0.5f, 0}, {0, 0}, {1, 0}},
        {12, {0, 0.5f}, {0, 0}, {0, 1}},
        {13, {1, 0.5f}, {1, 0}, {1, 1}},
        {14, {0.5f, 0.5f}, {0.5f, 0}, {0.5f, 1}},
        {15, {0.5f, 0.5f}, {0, 0}, {1, 1}},
        // Outside the list: the rectangle keeps what it had.
        {16, {0.3f, 0.3f}, {0.2f, 0.2f}, {0.4f, 0.4f}},
        {-1, {0.3f, 0.3f}, {0.2f, 0.2f}, {0.4f, 0.4f}},
    };
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        GameObject* element = world.CreateObject("Element");
        engine::RectTransform& rect = element->rect();
        // These starting values occur in no preset row, so a preset that forgets to write the
        // pivot or an anchor is caught, and the two values outside the list can be shown to leave
        // all three alone.
        rect.SetAnchorMin({0.2f, 0.2f});
        rect.SetAnchorMax({0.4f, 0.4f});
        rect.SetPivot({0.3f, 0.3f});
        // Position and size are set after the anchors and pivot, so they are the last values
        // written before the preset is applied, and the checks below show that it preserves them.
        rect.SetAnchoredPosition({12.0f, -7.0f});
        rect.SetSizeDelta({50.0f, 30.0f});
        const bool known = c.value >= 0 && c.value <= 15;
        // The return value tells a known preset from an unknown one: 0 to 15 give true, 16 and -1
        // give false.
        EXPECT_EQ(ApplyAnchorPreset(rect, static_cast<AnchorPreset>(c.value)), known);
        ExpectNear(rect.Pivot(), c.pivot, "pivot");
        ExpectNear(rect.AnchorMin(), c.anchorMin, "anchor min");
        ExpectNear(rect.AnchorMax(), c.anchorMax, "anchor max");
        ExpectNear(rect.AnchoredPosition(), {12.0f, -7.0f}, "anchored position kept");
        ExpectNear(rect.SizeDelta(), {50.0f, 30.0f}, "size delta kept");
    }
}

TEST(LayoutComponentsTest, TurningTheDeviceReappliesEveryComponent) {
    GameHarness h;
    h.World().SetScreenSize(1080, 2340);
    const Probe probe = BuildProbe(h);
    {
        SCOPED_TRACE("shown in portrait");
        ExpectProbe(probe, PortraitOn(1080, 2340, 0.0f));
    }

    Turn(h, platform::DeviceAttitude::LandscapeLeft);
    {
        SCOPED_TRACE("turned to landscape");
        // A notice in landscape matches the height, tall screen or not; the two once-only
        // measurements (other canvas, icon) keep what they found.
        Expected landscape = LandscapeOn(1080, 2340, 1.0f);
        // LandscapeOn(…, 1.0f) would expect 0.5 for the other canvas and 1.0 for the icon. Both
        // were measured while the tall screen was in portrait, so the expectation is put back to 0
        // and 0.85.
        landscape.otherMatch = 0.0f;
        landscape.iconScale = {0.85f, 0.85f, 1.0f};
        ExpectProbe(probe, landscape);
    }

    // Rotation is still released from the earlier turn and the controller's first check has
    // passed, so half a second covers the next check at its 0.2 s interval.
    h.Orientation().SetAttitude(platform::DeviceAttitude::Portrait);
    h.Advance(0.5);
    {
        SCOPED_TRACE("back to portrait");
        ExpectProbe(probe, PortraitOn(1080, 2340, 0.0f));
    }

    // A hidden element leaves the notice: it keeps its values until shown again.
    probe.root->SetActive(false);
    Turn(h, platform::DeviceAttitude::LandscapeLeft);
    ExpectNear(probe.popup->rect().LocalScale(), {0.9f, 0.9f, 1.0f}, "hidden popup");
    probe.root->SetActive(true);
    // No time passes between showing and this check: the landscape scale has to be applied during
    // SetActive itself.
    ExpectNear(probe.popup->rect().LocalScale(), {0.8f, 0.8f, 1.0f}, "shown popup");
}

TEST(LayoutComponentsTest, LandscapeRightNoticeChangesNoPerOrientationValue) {
    GameHarness h;
    h.World().SetScreenSize(1080, 1920);
    const Probe probe = BuildProbe(h);
    // Raised by hand, so listeners get the notice while the device, the screen and the
    // controller's own orientation stay in portrait. The match is 1 in both orientations on this
    // 16:9 screen, so a wrong reaction would show in values such as the pivot, popup scale,
    // position or reference.
    OrientationDetector::OnOrientationChanged.Raise(platform::ScreenOrientation::LandscapeRight);
    // The controller still says portrait, which the transform setter reads instead.
    SCOPED_TRACE("after a landscape-right notice");
    ExpectProbe(probe, PortraitOn(1080, 1920, 1.0f));
}

TEST(LayoutComponentsTest, ScaleOfOneRemovesTheStretch) {
    GameHarness h;
    h.World().SetScreenSize(1920, 1080);
    GameObject* popupObject = h.World().CreateObject("Popup", h.Canvas());
    popupObject->SetActive(false);
    auto* popup = popupObject->AddComponent<UIPopup>();
    popup->doEnableStretch = true;
    // A non-zero start is needed here: the zero offsets expected below then prove that the popup
    // wrote them, rather than that nothing happened.
    popupObject->rect().SetOffsetMax({40.0f, 40.0f});
    popupObject->SetActive(true);
    ExpectNear(popupObject->rect().OffsetMax(), {0.0f, 0.0f}, "upper offset");
    ExpectNear(popupObject->rect().OffsetMin(), {0.0f, 0.0f}, "lower offset");
}

TEST(LayoutComponentsTest, MainCanvasWithoutATopWindowOnlyTakesItsMatch) {
    GameHarness::Options options;
    // Without the main menu there is no top window for the trigger to consult, so the reference
    // resolution has to stay as designed while the match still follows the tall screen.
    options.withMainMenu = false;
    GameHarness h(options);
    h.World().SetScreenSize(1080, 2340);
    GameObject* canvas = h.World().CreateObject("TriggerCanvas");
    canvas->SetActive(false);
    engine::CanvasScaler* scaler = AddDesignedScaler(canvas);
    canvas->AddComponent<OrientationChangedTrigger>();
    canvas->SetActive(true);
    ExpectNear(scaler->ReferenceResolution(), {800.0f, 600.0f}, "reference");
    EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), 0.0f);

    OrientationDetector::OnOrientationChanged.Raise(platform::ScreenOrientation::LandscapeLeft);
    // With a top window this notice would have led to 1136 by 640, as LandscapeOn expects.
    ExpectNear(scaler->ReferenceResolution(), {800.0f, 600.0f}, "reference after a notice");
}

// ---- Screen-shape helpers -----------------------------------------------------------------------

TEST(LayoutComponentsTest, IconShrinksOnSquarishScreensOnlyAfterItsDelay) {
    struct Case {
        std::string name;
        int width, height;
        float expectedScale;
        bool resnapLine;
    };
    const std::vector<Case> cases = {
        {"portrait", 1080, 1920, 0.85f, true},
        {"4:3 landscape", 1024, 768, 0.85f, true},
        {"16:9 landscape", 1920, 1080, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        h.World().SetScreenSize(c.width, c.height);
        GameObject* icon = h.World().CreateObject("Icon", h.Canvas());
        // Cleared before the component is added, so that only lines logged from then on count
        // towards the check below.
        h.RecordedLog().Clear();
        icon->AddComponent<IconSizeHandler>();
        // The two steps bracket the delay: at 0.15 s the icon must still be at 1.0, and by 0.25 s
        // it must have its final scale. BuildProbe waits 0.3 s for the same reason.
        h.Advance(0.15);
        const float before = icon->rect().LocalScale().x;
        h.Advance(0.1);
        EXPECT_FLOAT_EQ(before, 1.0f);
        ExpectNear(icon->rect().LocalScale(), {c.expectedScale, c.expectedScale, 1.0f}, "icon");
        // Checked in both directions: the line must appear when the icon shrinks and must be
        // absent when it stays at full size. At 1024 by 768 the ratio is about 1.33 and the icon
        // shrinks; at 1920 by 1080 it is about 1.78 and it does not.
        EXPECT_EQ(h.RecordedLog().Count(engine::LogLevel::Debug, "IconSizeHandler",
                                        "|Adjest Pos----") > 0,
                  c.resnapLine)
            << h.RecordedLog().Listing();
    }
}

TEST(LayoutComponentsTest, EventBackgroundBecomesASquareOfTheMainCanvasHeight) {
    GameHarness h;
    h.World().SetScreenSize(1080, 2340);
    // Set before the component is added, so the canvas whose height it should follow is already
    // known when its delay runs out.
    UserProfile::Instance()->MainCanvas = h.Canvas();
    GameObject* background = h.World().CreateObject("EventBg", h.Canvas());
    background->rect().SetSizeDelta({10.0f, 10.0f});
    background->AddComponent<ScaleMainMenuEventBg>();
    // The resize must fall between 0.6 s and 0.8 s after the component is added; the size is
    // checked on both sides of that window.
    h.Advance(0.6);
    ExpectNear(background->rect().SizeDelta(), {10.0f, 10.0f}, "before the delay");
    h.Advance(0.2);
    const float height = h.Canvas()->rect().Height();
    // Guards the last check: if the canvas were also 10 high, an untouched background would pass.
    ASSERT_GT(height, 10.0f);
    ExpectNear(background->rect().SizeDelta(), {height, height}, "after the delay");
}

// ---- Label height per language ------------------------------------------------------------------

class LanguageSizeTest : public ::testing::Test {
  protected:
    LanguageSizeTest() {
        label = world.CreateObject("Label");
        // Hidden while the design size and the per-language heights are set, so the component
        // first becomes active with a height of 60 to remember and its values in place.
        label->SetActive(false);
        label->rect().SetSizeDelta({300.0f, 60.0f});
        sizer = label->AddComponent<WSA_LanguageWiseSizeChanges>();
        sizer->FR_Value = 90.0f;
        sizer->PT_Value = 80.0f;
        sizer->IT_Value = 70.0f;
        label->SetActive(true);
    }

    // Raises the shared locale event directly, with the code as both name and locale, so no locale
    // manager or language files are needed.
    static void Switch(const std::string& code) {
        Locale locale;
        locale.languageName = code;
        locale.languageLocale = code;
        LocaleManager::OnLocaleChangedEvent.Raise(locale);
    }

    // Must be declared before the world, which is built from it: members are initialised in order
    // of declaration and destroyed in reverse.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    GameObject* label = nullptr;
    WSA_LanguageWiseSizeChanges* sizer = nullptr;
};

TEST_F(LanguageSizeTest, HeightFollowsTheLanguageAndReturnsToTheDesign) {
    // The order matters, because each step must change the height for its check to mean something.
    // Lower-case "fr" follows Italian's 70 and has to fall back to 60, which shows that codes are
    // matched with case; "DE" has no value of its own and returns from 90 to 60.
    const std::vector<std::pair<std::string, float>> steps = {
        {"FR", 90.0f}, {"EN", 60.0f}, {"PT", 80.0f}, {"IT", 70.0f},
        {"fr", 60.0f}, {"FR", 90.0f}, {"DE", 60.0f},
    };
    for (const auto& [code, height] : steps) {
        Switch(code);
        ExpectNear(label->rect().SizeDelta(), {300.0f, height}, code);
    }
}

TEST_F(LanguageSizeTest, DesignIsRememberedOnceSoReshowingInFrenchKeepsIt) {
    Switch("FR");
    // Hiding and showing again while the height is 90 is the point of the test: if the design were
    // measured on every showing, 90 would replace 60 and English would then leave the label at 90.
    label->SetActive(false);
    label->SetActive(true);
    Switch("EN");
    ExpectNear(label->rect().SizeDelta(), {300.0f, 60.0f}, "back in English");

    // Hidden, it ignores the change.
    label->SetActive(false);
    Switch("IT");
    ExpectNear(label->rect().SizeDelta(), {300.0f, 60.0f}, "hidden");
}

// ---- Settings from a window design ----------------------------------------------------------

TEST(LayoutComponentsSettingsTest, DesignSettingsAreReadAndBadOnesReported) {
    GameHarness h;
    h.WriteWindow("LayoutProbe",
                  nlohmann::json::array({
                      {{"type", "UIPivotHandler"},
                       {"landscapePivot", "FullStretch"},
                       {"portraitPivot", "BottomRight"}},
                      {{"type", "UIPopup"},
                       {"doUpdateScale", true},
                       {"LandscapeScale", {0.8, 0.7, 1}},
                       {"doEnableStretch", true}},
                      {{"type", "UIPopup_Position"},
                       {"doUpdatePosition", true},
                       {"PortraitPostion", {0, -40}}},
                      {{"type", "CustomTransfromSetter"}, {"Rotation_L", {0, 0, 90}}},
                      {{"type", "WSA_LanguageWiseSizeChanges"}, {"FR_Value", 88}},
                      {{"type", "ManageScreenInCenter_Windows"}, {"sizeDeltaValue", {5, 6}}},
                  }));
    engine::LayoutResult loaded = h.Windows().Instantiate("LayoutProbe", h.Canvas());
    // Stops here on failure, because the lines below dereference the root and its components. The
    // first issue is printed only if there is one.
    ASSERT_TRUE(loaded.Ok()) << (loaded.issues.empty() ? "" : loaded.issues.front().Text());
    GameObject* root = loaded.Root();
    EXPECT_EQ(root->GetComponent<UIPivotHandler>()->landscapePivot, AnchorPreset::FullStretch);
    EXPECT_EQ(root->GetComponent<UIPivotHandler>()->portraitPivot, AnchorPreset::BottomRight);
    // Compared exactly, without the tolerance used elsewhere. The parentheses are required: the
    // preprocessor would otherwise split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(root->GetComponent<UIPopup>()->LandscapeScale, (Vector3{0.8f, 0.7f, 1.0f}));
    EXPECT_TRUE(root->GetComponent<UIPopup>()->doEnableStretch);
    EXPECT_EQ(root->GetComponent<UIPopup_Position>()->PortraitPostion, (Vector2{0.0f, -40.0f}));
    EXPECT_EQ(root->GetComponent<CustomTransfromSetter>()->Rotation_L,
              (Vector3{0.0f, 0.0f, 90.0f}));
    EXPECT_FLOAT_EQ(root->GetComponent<WSA_LanguageWiseSizeChanges>()->FR_Value, 88.0f);
    EXPECT_EQ(root->GetComponent<ManageScreenInCenter_Windows>()->sizeDeltaValue,
              (Vector2{5.0f, 6.0f}));

    // Each case breaks one setting in its own way: a preset name that does not exist, two numbers
    // where a scale needs three, text in place of numbers, and a key that is not a setting, since
    // the landscape field is spelled LandscapePosition although its portrait partner is
    // PortraitPostion.
    const std::vector<std::pair<nlohmann::json, std::string>> bad = {
        {{{"type", "UIPivotHandler"}, {"landscapePivot", "Sideways"}}, "landscapePivot"},
        {{{"type", "UIPopup"}, {"PortraitScale", {1, 2}}}, "PortraitScale"},
        {{{"type", "CustomTransfromSetter"}, {"Scale_L", "big"}}, "Scale_L"},
        {{{"type", "UIPopup_Position"}, {"LandscapePostion", {1, 2}}}, "LandscapePostion"},
    };
    for (const auto& [component, key] : bad) {
        SCOPED_TRACE(key);
        // Each case gets its own window name, so its result cannot come from a window written for
        // an earlier case.
        const std::string name = "BadProbe_" + key;
        h.WriteWindow(name, nlohmann::json::array({component}));
        engine::LayoutResult result = h.Windows().Instantiate(name, h.Canvas());
        EXPECT_FALSE(result.Ok());
        bool named = false;
        for (const auto& issue : result.issues)
            named = named || issue.Text().find(key) != std::string::npos;
        // One issue mentioning the key is enough; the exact wording and any further issues are
        // left open.
        EXPECT_TRUE(named);
    }
}

}  // namespace

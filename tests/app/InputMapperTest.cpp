/*
 * Feeds hand-made SDL events to an InputMapper and checks what the rest of the engine sees of
 * them. Pointer, wheel, finger and key events go through Handle into Input, and the next Step
 * makes them that frame's events, from which the buttons get their clicks. Window events act at
 * once: pause, focus, screen size and orientation have changed when Handle returns. A test
 * therefore has to call Step before it looks at clicks, touches or pinches, and to read a frame's
 * events before the following Step.
 */
#include "app/InputMapper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/ObjectWorld.h"
#include "platform/DesktopAppLifecycle.h"
#include "platform/DesktopDeviceOrientation.h"

namespace desktop {

using namespace engine;

namespace {

// Window and screen share this size in the fixture, so one window point is one pixel unless a test
// sets another size.
constexpr int kWidth = 400;
constexpr int kHeight = 800;

// The event starts zeroed, so its mouse id is 0 and not the id SDL gives to mouse events made from
// touches.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The state claims a held left button even where a test has sent no press, so a motion alone must
// not be taken for a drag.
SDL_Event MouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL reports whole notches in y and fractions in preciseY. A precise value left at 0 stands for
// an event that carries whole notches only.
SDL_Event Wheel(int y, float precise = 0.0f, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.preciseY = precise;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event KeyDown(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    return e;
}

// The two data values are the new width and height for a size change; the other window events used
// here leave them at 0.
SDL_Event Window(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not in pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A screen of 400 x 800 pixels with a root canvas and two buttons (an image to take the tap
// and the button on it): "Top" along the upper edge, "Hidden" in the middle, switched off.
class InputMapperTest : public testing::Test {
  protected:
    // Both buttons are 200 wide and centred, so they take columns 100 to 300; "Top" has rows 0-99
    // and "Hidden" the rows from 350 to 450. The closing Step runs one frame with this layout
    // before a test sends input.
    InputMapperTest() {
        mapper_.SetWindowSize(kWidth, kHeight);
        GameObject* root = world_.CreateObject("Canvas");
        root->AddComponent<Canvas>();
        top_ = AddButton(*root, "Top", {0.5f, 1.0f}, topClicks_);
        hidden_ = AddButton(*root, "Hidden", {0.5f, 0.5f}, hiddenClicks_);
        hidden_->SetActive(false);
        Step();
    }

    // 200 x 100, its pivot at the anchor point.
    GameObject* AddButton(GameObject& parent, const char* name, Vector2 anchor, int& clicks) {
        GameObject* object = world_.CreateObject(name, &parent);
        // Equal minimum and maximum anchors keep the rect at its size delta whatever the canvas
        // size, and the matching pivot puts a button anchored at the top wholly below the upper
        // edge.
        object->rect().SetAnchorMin(anchor);
        object->rect().SetAnchorMax(anchor);
        object->rect().SetPivot(anchor);
        object->rect().SetSizeDelta({200.0f, 100.0f});
        object->AddComponent<Image>();
        // The listener keeps a reference to the counter, so the counter must be a fixture field
        // and not a local of the caller.
        object->AddComponent<Button>()->AddListener([&clicks] { ++clicks; });
        return object;
    }

    void Step() { engine_.Step(1.0 / 60.0); }

    // Press and release fall into the same frame, and the click must still come out of that one
    // Step.
    void Click(int x, int y) {
        mapper_.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, x, y));
        mapper_.Handle(MouseButton(SDL_MOUSEBUTTONUP, x, y));
        Step();
    }

    // The magnitudes of the last frame's pinch steps in order of arrival; negative ones enlarge
    // the picture.
    std::vector<float> FramePinches() const {
        std::vector<float> out;
        for (const InputEvent& e : input_.FrameEvents()) {
            if (e.type == InputEvent::Type::Pinch)
                out.push_back(e.magnitude);
        }
        return out;
    }

    // The last frame's remaining events in order, a GestureEnd among them, not just down, move and
    // up.
    std::vector<InputEvent::Type> FramePointerTypes() const {
        std::vector<InputEvent::Type> out;
        for (const InputEvent& e : input_.FrameEvents()) {
            if (e.type != InputEvent::Type::Pinch)
                out.push_back(e.type);
        }
        return out;
    }

    // The order of these fields matters: members are built from top to bottom, and the world,
    // input, event system and mapper each take references or pointers to ones above them.
    Engine engine_{std::make_unique<ManualClock>()};
    ObjectWorld world_{engine_};
    Input input_{engine_};
    EventSystem events_{world_, input_};
    platform::DesktopAppLifecycle lifecycle_;
    platform::DesktopDeviceOrientation orientation_;
    InputMapper mapper_{input_, &world_, &lifecycle_, &orientation_};
    GameObject* top_ = nullptr;
    GameObject* hidden_ = nullptr;
    int topClicks_ = 0;
    int hiddenClicks_ = 0;
};

TEST_F(InputMapperTest, ClickRunsTheButtonUnderItWithTheOriginAtTheLowerLeft) {
    // The top button spans window rows 0-99: a click there lands at screen y 750.
    Click(200, 50);
    EXPECT_EQ(topClicks_, 1);
    // Row 750 from the top would be the top button's place if y were not flipped.
    Click(200, 750);
    EXPECT_EQ(topClicks_, 1);
    // The very top row still maps inside the screen, onto the button.
    Click(200, 0);
    // Row 0 becomes y = 799.5, just under the canvas edge at 800.
    EXPECT_EQ(topClicks_, 2);
    // Right and middle buttons are no taps.
    mapper_.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 200, 50, SDL_BUTTON_RIGHT));
    mapper_.Handle(MouseButton(SDL_MOUSEBUTTONUP, 200, 50, SDL_BUTTON_RIGHT));
    Step();
    EXPECT_EQ(topClicks_, 2);
}

TEST_F(InputMapperTest, HiddenButtonTakesNoClickUntilShown) {
    Click(200, 400);
    EXPECT_EQ(hiddenClicks_, 0);
    hidden_->SetActive(true);
    // One frame passes between showing the button and clicking it, so the click meets a button
    // that is already active.
    Step();
    Click(200, 400);
    EXPECT_EQ(hiddenClicks_, 1);
}

// Both ends of the drag lie on the top button, columns 150 and 250 of 100 to 300, so 100 pixels of
// movement must not cost the click.
TEST_F(InputMapperTest, PressAndReleaseAcrossFramesWithAMoveStillClick) {
    mapper_.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 150, 40));
    Step();
    EXPECT_TRUE(input_.AnyPointerDownThisFrame());
    EXPECT_EQ(input_.TouchCount(), 1);
    mapper_.Handle(MouseMotion(250, 60));
    mapper_.Handle(MouseButton(SDL_MOUSEBUTTONUP, 250, 60));
    Step();
    EXPECT_EQ(topClicks_, 1);
    EXPECT_EQ(input_.TouchCount(), 0);
}

TEST_F(InputMapperTest, EventsFromTheSdlQueueClickToo) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Events left over from elsewhere would be handled too and upset the count, so the queue is
    // emptied first.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, 200, 50);
    SDL_Event up = MouseButton(SDL_MOUSEBUTTONUP, 200, 50);
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    ASSERT_EQ(SDL_PushEvent(&up), 1);
    SDL_Event event;
    int used = 0;
    // Handle tells whether it made use of an event; anything else SDL queues must return false for
    // the count to stay at two.
    while (SDL_PollEvent(&event) != 0)
        used += mapper_.Handle(event) ? 1 : 0;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    Step();
    EXPECT_EQ(used, 2);
    EXPECT_EQ(topClicks_, 1);
}

// A position is taken at the middle of its window point, scaled to pixels and flipped in y. For
// (100,200) in a 200 x 400 window of 400 x 800 pixels, x = 100.5 * 2 = 201 and y = 800 - 200.5 * 2
// = 399.
TEST_F(InputMapperTest, WindowPositionsMapToPixelCentres) {
    struct Case {
        int windowW, windowH, pixelW, pixelH;
        int x, y;
        Vector2 expected;
    };
    const std::vector<Case> cases = {
        {400, 800, 400, 800, 0, 0, {0.5f, 799.5f}},
        {400, 800, 400, 800, 399, 799, {399.5f, 0.5f}},
        {200, 400, 400, 800, 0, 0, {1.0f, 799.0f}},  // high density: two pixels a point
        {200, 400, 400, 800, 100, 200, {201.0f, 399.0f}},
    };
    for (const Case& c : cases) {
        mapper_.SetWindowSize(c.windowW, c.windowH, c.pixelW, c.pixelH);
        const Vector2 p = mapper_.ToScreen(c.x, c.y);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.x << "," << c.y << " in " << c.windowW;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.x << "," << c.y << " in " << c.windowW;
    }
}

TEST_F(InputMapperTest, ALetterboxedScreenTakesPositionsFromItsOwnCorner) {
    // A 600 x 800 window showing the 400 x 800 screen between two bars of 100.
    std::vector<std::pair<int, int>> fitted;
    // The callback gets the window's size and answers with the area the screen takes up in it,
    // here starting at (600 - 400) / 2 = 100.
    mapper_.SetScreenFit([&fitted](int w, int h) {
        fitted.push_back({w, h});
        return InputMapper::ScreenArea{(w - 400) / 2, 0, 400, h};
    });
    mapper_.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 600, 800));
    EXPECT_EQ(fitted.back(), (std::pair<int, int>{600, 800}));
    EXPECT_EQ(world_.Screen().width, kWidth);  // the fit owns the world's size
    EXPECT_EQ(orientation_.Orientation(), platform::ScreenOrientation::Portrait);

    // Window column 100 is the screen's column 0, and row 799 its lowest row, so the result is the
    // centre of the lower-left pixel.
    const Vector2 corner = mapper_.ToScreen(100, 799);
    EXPECT_FLOAT_EQ(corner.x, 0.5f);
    EXPECT_FLOAT_EQ(corner.y, 0.5f);
    Click(300, 50);  // the top button, shifted by the bar
    EXPECT_EQ(topClicks_, 1);
    Click(50, 50);  // on the bar: outside the screen
    EXPECT_EQ(topClicks_, 1);
    // The position stays outside, at -49.5, rather than being clamped to the edge, where a tap on
    // the bar could hit something on the screen.
    EXPECT_LT(mapper_.ToScreen(50, 50).x, 0.0f);
}

TEST_F(InputMapperTest, EscapeIsTheBackKeyForExactlyOneFrame) {
    mapper_.Handle(KeyDown(SDLK_ESCAPE));
    Step();
    EXPECT_TRUE(input_.BackKeyDownThisFrame());
    Step();
    EXPECT_FALSE(input_.BackKeyDownThisFrame());

    // A held key repeats; the repeats are not presses.
    mapper_.Handle(KeyDown(SDLK_ESCAPE, true));
    Step();
    EXPECT_FALSE(input_.BackKeyDownThisFrame());

    // Two presses in one frame: one per frame, none lost.
    mapper_.Handle(KeyDown(SDLK_ESCAPE));
    // With no input field focused, Backspace is a back key as well, so these are two presses
    // waiting for two frames.
    mapper_.Handle(KeyDown(SDLK_BACKSPACE));
    Step();
    EXPECT_TRUE(input_.BackKeyDownThisFrame());
    Step();
    EXPECT_TRUE(input_.BackKeyDownThisFrame());
    Step();
    EXPECT_FALSE(input_.BackKeyDownThisFrame());
}

TEST_F(InputMapperTest, BackspaceErasesWhileAnInputFieldHasTheFocus) {
    GameObject* object = world_.CreateObject("Field", top_->Parent());
    auto* field = object->AddComponent<InputField>();
    field->SetText("abc");
    // The field is both selected and activated, and its focus is confirmed after a frame, because
    // the meaning of Backspace depends on it.
    events_.SetSelectedGameObject(object);
    field->ActivateInputField();
    Step();
    ASSERT_TRUE(field->IsFocused());

    mapper_.Handle(KeyDown(SDLK_BACKSPACE));
    // Repeats are dropped for the back key but count for erasing, so "abc" loses two letters.
    mapper_.Handle(KeyDown(SDLK_BACKSPACE, true));  // held: erases again
    Step();
    EXPECT_FALSE(input_.BackKeyDownThisFrame());
    EXPECT_EQ(field->GetText(), "a");

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // A two-byte UTF-8 character and a plain letter, to show that text arrives byte for byte. The
    // size limit keeps the copy within SDL's fixed array.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xC3\xA9z");
    mapper_.Handle(text);
    // Return comes in the same frame as the text: the text must go in before the edit ends.
    mapper_.Handle(KeyDown(SDLK_RETURN));
    Step();
    EXPECT_EQ(field->GetText(), "a\xC3\xA9z");
    EXPECT_FALSE(field->IsFocused());

    // The edit over, Backspace is the back key again.
    mapper_.Handle(KeyDown(SDLK_BACKSPACE));
    Step();
    EXPECT_TRUE(input_.BackKeyDownThisFrame());
}

TEST_F(InputMapperTest, FocusLossPausesOnceAndTheReturnResumesOnce) {
    std::vector<bool> pauses;
    std::vector<bool> focus;
    auto p = lifecycle_.OnApplicationPause().Subscribe([&](bool v) { pauses.push_back(v); });
    auto f = lifecycle_.OnApplicationFocus().Subscribe([&](bool v) { focus.push_back(v); });

    mapper_.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    // No Step in between: the pause has to be announced while Handle runs.
    EXPECT_EQ(pauses, std::vector<bool>{true});
    mapper_.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));

    // A minimise brings its own focus loss: still one pause, and one resume once both are back.
    pauses.clear();
    for (Uint8 what : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST,
                       SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED})
        mapper_.Handle(Window(what));
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(InputMapperTest, FocusLossReleasesAHeldPressWithoutAClick) {
    mapper_.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 200, 50));
    Step();
    ASSERT_EQ(input_.TouchCount(), 1);
    // The mouse-up may go to another window once the focus is gone, so the mapper lets go of the
    // press itself; otherwise the touch would stay down. That release must not count as a click,
    // although the pointer is still on the button.
    mapper_.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Step();
    EXPECT_EQ(input_.TouchCount(), 0);
    EXPECT_EQ(topClicks_, 0);
    // The release after coming back belongs to no press.
    mapper_.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(mapper_.Handle(MouseButton(SDL_MOUSEBUTTONUP, 200, 50)));
    Step();
    EXPECT_EQ(topClicks_, 0);
}

// SDL counts scrolling away from the user as positive while enlarging is negative, so the sign
// turns round, and a flipped wheel turns it back. Fractions are summed until they make a notch:
// 0.5 + 0.25 + 0.25 gives exactly one step.
TEST_F(InputMapperTest, WheelPinchesOneStepPerNotchNegativeEnlarging) {
    constexpr float step = InputMapper::kPinchStepPixels;
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {"away from the player enlarges", {Wheel(1, 1.0f)}, {-step}},
        {"toward the player, two notches", {Wheel(-2, -2.0f)}, {step, step}},
        {"flipped direction", {Wheel(1, 1.0f, true)}, {step}},
        {"whole notch without precise value", {Wheel(1)}, {-step}},
        {"smooth scrolling adds up", {Wheel(0, 0.5f), Wheel(0, 0.25f), Wheel(0, 0.25f)}, {-step}},
    };
    for (const Case& c : cases) {
        // A new mapper for each case starts with no fraction of a notch carried over. It needs
        // only the input; world, lifecycle and orientation can be left out.
        InputMapper fresh(input_);
        for (const SDL_Event& e : c.events)
            fresh.Handle(e);
        Step();
        EXPECT_EQ(FramePinches(), c.expected) << c.what;
    }
}

// The wheel lifts no finger, so its steps end their gesture at the pointer (a zoomed picture
// may be dragged again at once); with a button held, that button's release ends it instead.
TEST_F(InputMapperTest, AWheelPinchEndsItsGestureUnlessAButtonIsHeld) {
    using Type = InputEvent::Type;
    mapper_.Handle(MouseMotion(120, 300));
    mapper_.Handle(Wheel(0, 0.5f));  // half a notch: no step, no end
    Step();
    EXPECT_TRUE(FramePointerTypes().empty());
    mapper_.Handle(Wheel(0, 0.5f));
    Step();
    // The second half completes the notch. The pinch must come before the end of its gesture, and
    // no press or release may appear with them.
    ASSERT_EQ(input_.FrameEvents().size(), 2u);
    EXPECT_EQ(input_.FrameEvents()[0].type, Type::Pinch);
    EXPECT_EQ(input_.FrameEvents()[1].type, Type::GestureEnd);
    EXPECT_EQ(input_.FrameEvents()[1].position, input_.MousePosition());
    EXPECT_EQ(input_.TouchCount(), 0);

    mapper_.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 120, 300));
    mapper_.Handle(Wheel(1, 1.0f));
    Step();
    // FramePointerTypes leaves pinches out, so a GestureEnd would show up here if the wheel had
    // ended the gesture.
    EXPECT_EQ(FramePointerTypes(), std::vector<Type>{Type::PointerDown});
    EXPECT_EQ(input_.TouchCount(), 1);
}

TEST_F(InputMapperTest, CtrlDragPinchesByVerticalMotionAndDragsNothing) {
    constexpr float step = InputMapper::kPinchStepPixels;
    // The modifier state is global to SDL and outlives the test, so it has to be set back. The
    // mapper looks at it when the button goes down, which fixes the kind of drag until the
    // release.
    SDL_SetModState(KMOD_LCTRL);
    mapper_.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 200, 400));
    SDL_SetModState(KMOD_NONE);             // released during the drag: still a pinch
    mapper_.Handle(MouseMotion(200, 370));  // 30 up: one step, 10 carried
    mapper_.Handle(MouseMotion(210, 350));  // 20 more up: a second step
    Step();
    EXPECT_EQ(FramePinches(), (std::vector<float>{-step, -step}));
    // The press itself is still reported, but the motion is used up by the pinch and yields no
    // PointerMove.
    EXPECT_EQ(FramePointerTypes(), std::vector<InputEvent::Type>{InputEvent::Type::PointerDown});

    // With steps of 20 pixels, 70 down makes three, whether or not the 10 carried upward are set
    // against it.
    mapper_.Handle(MouseMotion(210, 420));  // 70 down from the last: three steps back
    mapper_.Handle(MouseButton(SDL_MOUSEBUTTONUP, 210, 420));
    Step();
    EXPECT_EQ(FramePinches(), (std::vector<float>{step, step, step}));
    ASSERT_EQ(FramePointerTypes(), std::vector<InputEvent::Type>{InputEvent::Type::PointerUp});
    EXPECT_EQ(input_.TouchCount(), 0);

    // Without Ctrl a drag moves the pointer and pinches nothing.
    mapper_.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 200, 400));
    mapper_.Handle(MouseMotion(200, 300));
    mapper_.Handle(MouseButton(SDL_MOUSEBUTTONUP, 200, 300));
    Step();
    EXPECT_TRUE(FramePinches().empty());
    EXPECT_EQ(FramePointerTypes(), (std::vector<InputEvent::Type>{InputEvent::Type::PointerDown,
                                                                  InputEvent::Type::PointerMove,
                                                                  InputEvent::Type::PointerUp}));
}

TEST_F(InputMapperTest, CtrlPinchOnAButtonClicksItOnlyWhenNoStepWasMade) {
    SDL_SetModState(KMOD_LCTRL);
    mapper_.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 200, 50));
    mapper_.Handle(MouseMotion(200, 10));  // 40 up: a pinch
    // The release at row 10 is still on the top button, so position alone would allow a click; the
    // steps made are what rules it out.
    mapper_.Handle(MouseButton(SDL_MOUSEBUTTONUP, 200, 10));
    Step();
    EXPECT_EQ(topClicks_, 0);

    mapper_.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 200, 50));
    mapper_.Handle(MouseMotion(200, 45));  // too little for a step: a Ctrl-click
    mapper_.Handle(MouseButton(SDL_MOUSEBUTTONUP, 200, 45));
    SDL_SetModState(KMOD_NONE);
    Step();
    EXPECT_TRUE(FramePinches().empty());
    EXPECT_EQ(topClicks_, 1);
}

TEST_F(InputMapperTest, TwoFingersPinchAndTheirMadeUpMouseEventsAreDropped) {
    constexpr float step = InputMapper::kPinchStepPixels;
    input_.SetMultiTouchEnabled(true);
    // At 150 and 250 of the 400-pixel width, then spread to 150 and 300: 50 pixels apart more.
    mapper_.Handle(Finger(SDL_FINGERDOWN, 7, 0.375f, 0.5f));
    mapper_.Handle(Finger(SDL_FINGERDOWN, 9, 0.625f, 0.5f));
    // SDL can send a mouse press for a finger as well. Were it used, one finger would count as two
    // presses.
    SDL_Event madeUp = MouseButton(SDL_MOUSEBUTTONDOWN, 150, 400);
    madeUp.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(mapper_.Handle(madeUp));
    // The second finger goes from 250 to 300, so the distance grows from 100 to 150: two steps of
    // 20.
    mapper_.Handle(Finger(SDL_FINGERMOTION, 9, 0.75f, 0.5f));
    Step();
    EXPECT_EQ(input_.TouchCount(), 2);
    EXPECT_EQ(FramePinches(), (std::vector<float>{-step, -step}));  // 10 pixels carried
    ASSERT_NE(input_.GetTouch(1), nullptr);
    // SDL's finger ids, 7 and 9 here, are not passed on: the second finger gets pointer id 2.
    EXPECT_EQ(input_.GetTouch(1)->pointerId, 2);

    mapper_.Handle(Finger(SDL_FINGERUP, 7, 0.375f, 0.5f));
    // The remaining finger travels from 300 to 80, which would be many steps if the distance to
    // the lifted one still counted.
    mapper_.Handle(Finger(SDL_FINGERMOTION, 9, 0.2f, 0.5f));  // one finger: no pinch
    mapper_.Handle(Finger(SDL_FINGERUP, 9, 0.2f, 0.5f));
    Step();
    EXPECT_TRUE(FramePinches().empty());
    EXPECT_EQ(input_.TouchCount(), 0);
}

// With no screen fit set, the mapper gives the world its size itself, and the orientation follows
// from the longer side.
TEST_F(InputMapperTest, ResizeSetsTheScreenAndTheOrientation) {
    mapper_.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720));
    EXPECT_EQ(world_.Screen().width, 1280);
    EXPECT_EQ(world_.Screen().height, 720);
    EXPECT_EQ(orientation_.Orientation(), platform::ScreenOrientation::LandscapeLeft);

    // The pixel density is kept without a window to ask.
    mapper_.SetWindowSize(400, 800, 800, 1600);
    // The last known density is two pixels a point, so 300 x 500 becomes 600 x 1000.
    mapper_.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 500));
    EXPECT_EQ(world_.Screen().width, 600);
    EXPECT_EQ(world_.Screen().height, 1000);
    EXPECT_EQ(orientation_.Orientation(), platform::ScreenOrientation::Portrait);

    // A window without size gives no scale for mapping positions, so the last size stays in force.
    mapper_.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0));  // ignored
    EXPECT_EQ(world_.Screen().width, 600);
}

}  // namespace
}  // namespace desktop

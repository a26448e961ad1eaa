/*
 * Translates SDL events into pointer, pinch and key calls on the engine's input, and into
 * lifecycle and orientation reports. Handle picks a handler by event type, and the pointer
 * handlers convert positions with the sizes and screen area that SetWindowSize and PlaceScreen
 * keep up to date. What is held lives in mouseDown_ and fingers_: a move or release with no
 * recorded press is dropped, and ReleaseAll ends whatever is held when the app loses the player.
 * Wheel, Ctrl-drag and two-finger pinches each keep their own accumulator and share
 * AccumulatePinch.
 */
#include "app/InputMapper.h"

#include <cmath>
#include <utility>

#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/ObjectWorld.h"
#include "platform/DesktopAppLifecycle.h"
#include "platform/DesktopDeviceOrientation.h"

namespace desktop {

InputMapper::InputMapper(engine::Input& input, engine::ObjectWorld* world,
                         platform::DesktopAppLifecycle* lifecycle,
                         platform::DesktopDeviceOrientation* orientation)
    : input_(input), world_(world), lifecycle_(lifecycle), orientation_(orientation) {}

void InputMapper::AttachWindow(SDL_Window* window) {
    window_ = window;
    ReadWindowSize();
}

void InputMapper::ReadWindowSize() {
    if (window_ == nullptr)
        return;
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GetWindowSize(window_, &width, &height);
    SDL_GetWindowSizeInPixels(window_, &pixelWidth, &pixelHeight);
    SetWindowSize(width, height, pixelWidth, pixelHeight);
}

void InputMapper::SetWindowSize(int width, int height, int pixelWidth, int pixelHeight) {
    // One bad value rejects all four, so the stored sizes stay a matching set. It also keeps
    // windowWidth_ and windowHeight_ above zero, which ToScreen and the size-change branch of
    // HandleWindow rely on when they divide by them.
    if (width <= 0 || height <= 0 || pixelWidth <= 0 || pixelHeight <= 0)
        return;
    windowWidth_ = width;
    windowHeight_ = height;
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
    // The orientation hears of the new size first, so a fit called by PlaceScreen already finds it
    // updated.
    if (orientation_ != nullptr)
        orientation_->SetWindowSize(pixelWidth, pixelHeight);
    PlaceScreen();
}

void InputMapper::SetScreenFit(ScreenFit fit) {
    fit_ = std::move(fit);
    PlaceScreen();
}

void InputMapper::PlaceScreen() {
    if (!fit_) {
        area_ = {0, 0, pixelWidth_, pixelHeight_};
        if (world_ != nullptr)
            world_->SetScreenSize(pixelWidth_, pixelHeight_);
        return;
    }
    // With a fit set, world_ is not touched here. A rejected area leaves area_ as it was, possibly
    // placed for an earlier window size.
    const ScreenArea area = fit_(pixelWidth_, pixelHeight_);
    if (area.width > 0 && area.height > 0)
        area_ = area;
}

// Shifts by the screen's corner and turns y upside down, as window y grows downward and screen y
// upward. With area_.y 100 and height 800, window y 100.5 gives 799.5 and 899.5 gives 0.5; a y
// above the area gives more than 800, one below it a negative value.
engine::Vector2 InputMapper::PixelToScreen(float x, float y) const {
    return {x - static_cast<float>(area_.x),
            static_cast<float>(area_.height) - (y - static_cast<float>(area_.y))};
}

engine::Vector2 InputMapper::ToScreen(int x, int y) const {
    // SDL mouse positions are in window coordinates, which may be coarser than pixels. In a window
    // 640 wide with 1280 pixels the scale is 2, so x = 10 becomes 10.5 * 2 = 21, the middle of the
    // two pixels it covers.
    const float scaleX = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
    const float scaleY = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
    return PixelToScreen((static_cast<float>(x) + 0.5f) * scaleX,
                         (static_cast<float>(y) + 0.5f) * scaleY);
}

// The fractions are of the whole window, not of the screen area, so they scale by the pixel size
// alone and need no half-pixel shift: 0.25 of 1280 pixels is 320.
engine::Vector2 InputMapper::FingerToScreen(float x, float y) const {
    return PixelToScreen(x * static_cast<float>(pixelWidth_), y * static_cast<float>(pixelHeight_));
}

bool InputMapper::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            return HandleMouseButton(event.button, true);
        case SDL_MOUSEBUTTONUP:
            return HandleMouseButton(event.button, false);
        case SDL_MOUSEMOTION:
            return HandleMouseMotion(event.motion);
        case SDL_MOUSEWHEEL:
            return HandleWheel(event.wheel);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return HandleFinger(event.tfinger);
        case SDL_KEYDOWN:
            return HandleKey(event.key);
        case SDL_TEXTINPUT:
            input_.TypeText(event.text.text);
            return true;
        case SDL_WINDOWEVENT:
            return HandleWindow(event.window);
        case SDL_APP_DIDENTERBACKGROUND:
            // The releases go out before the lifecycle is told, so the input gets them ahead of
            // any pause.
            ReleaseAll();
            if (lifecycle_ != nullptr)
                lifecycle_->WindowMinimisedChanged(true);
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            if (lifecycle_ != nullptr)
                lifecycle_->WindowMinimisedChanged(false);
            return true;
        default:
            return false;
    }
}

bool InputMapper::HandleMouseButton(const SDL_MouseButtonEvent& button, bool down) {
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT)
        return false;
    const engine::Vector2 position = ToScreen(button.x, button.y);
    if (down) {
        if (mouseDown_)
            return true;  // a second press without its release: the first one still holds
        mouseDown_ = true;
        // Ctrl is sampled only at the press and holds for the whole drag: pressing or letting go
        // of it midway does not switch between dragging and pinching.
        ctrlPinch_ = (SDL_GetModState() & KMOD_CTRL) != 0;
        // A Ctrl-drag leaves this at the press position, which is where its release is reported if
        // no step was made.
        mousePosition_ = position;
        ctrlPinchLastY_ = position.y;
        ctrlPinchAccumulated_ = 0.0f;
        ctrlPinched_ = false;
        input_.PointerDown(position, 0);
        return true;
    }
    if (!mouseDown_)
        return false;  // pressed elsewhere, released here
    mouseDown_ = false;
    if (!ctrlPinch_)
        input_.PointerUp(position, 0);
    else
        input_.PointerUp(ctrlPinched_ ? kOffScreen : mousePosition_, 0);
    ctrlPinch_ = false;
    return true;
}

bool InputMapper::HandleMouseMotion(const SDL_MouseMotionEvent& motion) {
    if (motion.which == SDL_TOUCH_MOUSEID || !mouseDown_)
        return false;
    const engine::Vector2 position = ToScreen(motion.x, motion.y);
    // The accumulating call stands to the left of the || so that it runs on every motion; the
    // other way round, the first reported step would short-circuit all later ones. Moving from y
    // 100 to 125 adds -25, which reports one step of -20 and keeps -5.
    if (ctrlPinch_) {
        // Upward motion spreads the fingers: a distance decrease below zero.
        ctrlPinched_ =
            AccumulatePinch(ctrlPinchAccumulated_, ctrlPinchLastY_ - position.y) || ctrlPinched_;
        ctrlPinchLastY_ = position.y;
        return true;
    }
    mousePosition_ = position;
    input_.PointerMove(position, 0);
    return true;
}

bool InputMapper::HandleWheel(const SDL_MouseWheelEvent& wheel) {
    if (wheel.which == SDL_TOUCH_MOUSEID)
        return false;
    // preciseY carries the fractions of smooth scrolling; the whole-notch y is used when it is
    // zero. A flipped direction means SDL has reversed the sign, so it is turned back.
    float amount = wheel.preciseY != 0.0f ? wheel.preciseY : static_cast<float>(wheel.y);
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        amount = -amount;
    // An infinite amount would keep the loops in AccumulatePinch running forever, and a NaN would
    // stay in wheelAccumulated_ and stop every later step. Otherwise an amount of 2.5 away from
    // the player adds -50: two steps, with -10 left for the next event.
    if (amount == 0.0f || !std::isfinite(amount))
        return false;
    // The wheel lifts no finger: its pinch ends with each notch, unless a held button ends it.
    if (AccumulatePinch(wheelAccumulated_, -amount * kPinchStepPixels) && !mouseDown_)
        input_.EndGesture(mousePosition_);
    return true;
}

// The accumulator belongs to the calling gesture and keeps the remainder, which ends strictly
// between -20 and 20. A total of 45 reports two steps and leaves 5; exactly 20 reports one and
// leaves 0. The sign of the total decides which loop runs, so one call never reports both
// directions.
bool InputMapper::AccumulatePinch(float& accumulated, float pixels) {
    bool reported = false;
    accumulated += pixels;
    while (accumulated >= kPinchStepPixels) {
        input_.Pinch(kPinchStepPixels);
        accumulated -= kPinchStepPixels;
        reported = true;
    }
    while (accumulated <= -kPinchStepPixels) {
        input_.Pinch(-kPinchStepPixels);
        accumulated += kPinchStepPixels;
        reported = true;
    }
    return reported;
}

// Taking the lowest slot lets numbers be reused: with slots 0 and 1 held, lifting the first finger
// gives slot 0, pointer 1, to the next one.
int InputMapper::FreeFingerSlot() const {
    for (int i = 0; i < kFingerSlots; ++i) {
        if (!fingers_[static_cast<std::size_t>(i)].down)
            return i;
    }
    return -1;
}

int InputMapper::FingerSlot(SDL_FingerID id) const {
    for (int i = 0; i < kFingerSlots; ++i) {
        const Finger& f = fingers_[static_cast<std::size_t>(i)];
        // A released slot keeps its old id and an unused one holds 0, so the id counts only while
        // the slot is down.
        if (f.down && f.id == id)
            return i;
    }
    return -1;
}

// Gives -1 unless exactly two fingers are down. Counting goes on past two so that a third finger
// also makes the distance invalid.
float InputMapper::FingerDistance() const {
    const Finger* pair[2] = {nullptr, nullptr};
    int count = 0;
    for (const Finger& f : fingers_) {
        if (!f.down)
            continue;
        if (count < 2)
            pair[count] = &f;
        ++count;
    }
    if (count != 2)
        return -1.0f;
    return (pair[0]->position - pair[1]->position).Magnitude();
}

bool InputMapper::HandleFinger(const SDL_TouchFingerEvent& finger) {
    const engine::Vector2 position = FingerToScreen(finger.x, finger.y);
    int slot = FingerSlot(finger.fingerId);
    if (finger.type == SDL_FINGERDOWN) {
        // A second down for an id already held reuses its slot instead of taking another.
        if (slot < 0)
            slot = FreeFingerSlot();
        if (slot < 0)
            return false;  // more fingers than slots: the extra ones are not reported
        fingers_[static_cast<std::size_t>(slot)] = {true, finger.fingerId, position};
        input_.PointerDown(position, slot + 1);
        // Measured once the new finger is stored, this becomes the baseline, so putting a finger
        // down adds nothing to the pinch by itself.
        fingerDistance_ = FingerDistance();
        fingerPinchAccumulated_ = 0.0f;
        return true;
    }
    if (slot < 0)
        return false;
    Finger& f = fingers_[static_cast<std::size_t>(slot)];
    f.position = position;
    if (finger.type == SDL_FINGERMOTION) {
        input_.PointerMove(position, slot + 1);
        // The stored position must already be the new one. A distance growing from 300 to 330 adds
        // -30: one step of -20, with -10 kept. Both distances must be valid, or the -1 marker
        // would be taken for a length.
        const float distance = FingerDistance();
        if (distance >= 0.0f && fingerDistance_ >= 0.0f)
            AccumulatePinch(fingerPinchAccumulated_, fingerDistance_ - distance);
        fingerDistance_ = distance;
        return true;
    }
    // Cleared before the distance is measured, so the lifted finger no longer counts: going from
    // three fingers to two starts a fresh baseline.
    f.down = false;
    input_.PointerUp(position, slot + 1);
    fingerDistance_ = FingerDistance();
    fingerPinchAccumulated_ = 0.0f;
    return true;
}

bool InputMapper::TextEditing() const {
    const engine::EventSystem* events = engine::EventSystem::Current();
    if (events == nullptr)
        return false;
    const engine::GameObject* selected = events->CurrentSelectedGameObject();
    if (selected == nullptr)
        return false;
    const engine::InputField* field = selected->GetComponent<engine::InputField>();
    return field != nullptr && field->IsFocused();
}

bool InputMapper::HandleKey(const SDL_KeyboardEvent& key) {
    const bool repeat = key.repeat != 0;
    switch (key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (!repeat)
                input_.PressBack();
            return true;
        // Held down in a focused field, Backspace goes on erasing; elsewhere its repeats are
        // swallowed, so one long press cannot go back several times.
        case SDLK_BACKSPACE:
            if (TextEditing())
                input_.PressKey(engine::Key::Backspace);
            else if (!repeat)
                input_.PressBack();
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (!repeat)
                input_.PressKey(engine::Key::Return);
            return true;
        default:
            return false;
    }
}

// Clears each held state as it reports the release, so a second call, as when a minimise follows a
// focus loss, reports nothing more. The real release arriving later finds no press recorded and is
// dropped.
void InputMapper::ReleaseAll() {
    if (mouseDown_) {
        input_.PointerUp(kOffScreen, 0);
        mouseDown_ = false;
        ctrlPinch_ = false;
    }
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (!fingers_[i].down)
            continue;
        fingers_[i].down = false;
        input_.PointerUp(kOffScreen, static_cast<int>(i) + 1);
    }
    fingerDistance_ = -1.0f;
    fingerPinchAccumulated_ = 0.0f;
    ctrlPinchAccumulated_ = 0.0f;
}

bool InputMapper::HandleWindow(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseAll();
            if (lifecycle_ != nullptr)
                lifecycle_->WindowFocusChanged(false);
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (lifecycle_ != nullptr)
                lifecycle_->WindowFocusChanged(true);
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            ReleaseAll();
            if (lifecycle_ != nullptr)
                lifecycle_->WindowMinimisedChanged(true);
            return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            if (lifecycle_ != nullptr)
                lifecycle_->WindowMinimisedChanged(false);
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (window_ != nullptr) {
                ReadWindowSize();
            } else {
                // No window to ask: the pixel density stays what it was.
                const int pixelWidth = window.data1 * pixelWidth_ / windowWidth_;
                // Both pixel sizes must be worked out before SetWindowSize overwrites the old
                // values. With 2272 pixels for a height of 1136, a new height of 568 gives 568 *
                // 2272 / 1136 = 1136.
                const int pixelHeight = window.data2 * pixelHeight_ / windowHeight_;
                SetWindowSize(window.data1, window.data2, pixelWidth, pixelHeight);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace desktop

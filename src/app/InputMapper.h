#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>

#include "engine/Math.h"

namespace engine {
class Input;
class ObjectWorld;
}  // namespace engine

namespace platform {
class DesktopAppLifecycle;
class DesktopDeviceOrientation;
}  // namespace platform

namespace desktop {

// Turns the desktop window's SDL events into the engine's input and the platform's window
// reports. The main loop hands it every event it polls (Handle); nothing here reads the
// SDL queue itself.
//
// Pointers (positions in screen pixels, origin at the lower left, taken at the centre of the
// pixel the event names, so the top row maps inside the screen):
// - The left mouse button is pointer 0: down, moves while held, up. Other buttons and motion
//   with no button held are not reported (a touch screen has no hover).
// - Touch-screen fingers are pointers 1, 2, ... (the lowest free number while down); the mouse
//   events SDL makes up from touches are dropped so a touch counts once.
// - Losing the focus or minimising releases what is held, reported as an up off the screen at
//   (-1, -1): nothing stays pressed while the app is away, and the interrupted press clicks
//   nothing.
//
// Pinch (Input::Pinch): the magnitude is the decrease of the distance between two fingers, in
// screen pixels, so a negative magnitude enlarges. The desktop reports it in steps of
// kPinchStepPixels, one event per step:
// - the mouse wheel: one notch (or a smooth-scrolling total of one) away from the player is a
//   step of -kPinchStepPixels (enlarge), toward the player +kPinchStepPixels; with no button
//   held, the steps of one wheel event end with a gesture end (Input::EndGesture) at the
//   pointer, as lifting the fingers would;
// - a drag with Ctrl held at the press: every kPinchStepPixels of upward motion enlarges by
//   one step, downward shrinks. The press is reported where it happened and no moves follow,
//   so nothing under it is dragged or scrolled; the release is reported off the screen once
//   a step was reported, so a pinch clicks nothing, and at the press position otherwise, so
//   a Ctrl-click is still a click;
// - two fingers on a touch screen: their distance, stepped the same way.
//
// Keys: Escape and the Android back key are the back key, once per press (key repeats are
// dropped). Backspace is the back key too, except while an input field has the focus, when
// it erases (repeats included). Return and keypad Enter end an edit. Typed text goes to the
// input as UTF-8.
//
// Window: focus and minimise (or hide) go to the lifecycle, which pauses and resumes; size
// changes give the orientation the window's size in pixels, and place the screen: with a
// screen fit, where the fit says (the fit sets the world's screen size); without one, the
// screen is the whole window and the world's screen size is set here. Positions over the
// letterbox outside the screen map outside it, so they hit nothing.
class InputMapper {
  public:
    static constexpr float kPinchStepPixels = 20.0f;

    // Where the screen lies in the window, in window pixels from its top-left corner.
    struct ScreenArea {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // Given the window's size in pixels, places the screen in it.
    using ScreenFit = std::function<ScreenArea(int pixelWidth, int pixelHeight)>;

    // Not owned; the world, lifecycle and orientation may be null (then not fed). All must
    // outlive the mapper.
    InputMapper(engine::Input& input, engine::ObjectWorld* world = nullptr,
                platform::DesktopAppLifecycle* lifecycle = nullptr,
                platform::DesktopDeviceOrientation* orientation = nullptr);

    // The window whose events come in: its size (SDL coordinates) and drawable size (pixels)
    // are read now and after every size change, and reported as for a size change. Null: the
    // sizes come from SetWindowSize only.
    void AttachWindow(SDL_Window* window);
    // The window's size in SDL coordinates and in pixels (they differ on high-density
    // displays); the screen is placed again and reported. Non-positive sizes are ignored.
    void SetWindowSize(int width, int height, int pixelWidth, int pixelHeight);
    void SetWindowSize(int width, int height) { SetWindowSize(width, height, width, height); }
    // Applies at once to the current size; empty returns to the whole window. A fit giving
    // an empty area is ignored (the screen stays where it was).
    void SetScreenFit(ScreenFit fit);
    const ScreenArea& Screen() const { return area_; }

    // Maps one event; false for events it has no use for (quit and the like stay with the
    // caller).
    bool Handle(const SDL_Event& event);

    // The screen position of the centre of the pixel at window position (x, y), in screen
    // pixels from the screen's lower-left corner.
    engine::Vector2 ToScreen(int x, int y) const;
    // A finger position given as fractions of the window.
    engine::Vector2 FingerToScreen(float x, float y) const;

  private:
    static constexpr int kFingerSlots = 10;
    static constexpr engine::Vector2 kOffScreen{-1.0f, -1.0f};

    bool HandleMouseButton(const SDL_MouseButtonEvent& button, bool down);
    bool HandleMouseMotion(const SDL_MouseMotionEvent& motion);
    bool HandleWheel(const SDL_MouseWheelEvent& wheel);
    bool HandleFinger(const SDL_TouchFingerEvent& finger);
    bool HandleKey(const SDL_KeyboardEvent& key);
    bool HandleWindow(const SDL_WindowEvent& window);
    void ReadWindowSize();
    void PlaceScreen();
    // Window pixels (from the top left, fractional) to screen position.
    engine::Vector2 PixelToScreen(float x, float y) const;
    void ReleaseAll();
    // Adds `pixels` of distance decrease and reports the whole steps it completes; true when
    // it reported one.
    bool AccumulatePinch(float& accumulated, float pixels);
    bool TextEditing() const;
    int FreeFingerSlot() const;
    int FingerSlot(SDL_FingerID id) const;
    float FingerDistance() const;

    struct Finger {
        bool down = false;
        SDL_FingerID id = 0;
        engine::Vector2 position;
    };

    engine::Input& input_;
    engine::ObjectWorld* world_;
    platform::DesktopAppLifecycle* lifecycle_;
    platform::DesktopDeviceOrientation* orientation_;
    SDL_Window* window_ = nullptr;
    int windowWidth_ = 640;
    int windowHeight_ = 1136;
    int pixelWidth_ = 640;
    int pixelHeight_ = 1136;
    ScreenFit fit_;
    ScreenArea area_{0, 0, 640, 1136};

    bool mouseDown_ = false;
    bool ctrlPinch_ = false;
    bool ctrlPinched_ = false;
    engine::Vector2 mousePosition_;
    float ctrlPinchLastY_ = 0.0f;
    float ctrlPinchAccumulated_ = 0.0f;
    float wheelAccumulated_ = 0.0f;
    std::array<Finger, kFingerSlots> fingers_{};
    float fingerPinchAccumulated_ = 0.0f;
    float fingerDistance_ = -1.0f;
};

}  // namespace desktop

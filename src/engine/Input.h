#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/CurrentInstance.h"
#include "engine/Math.h"
#include "engine/Notice.h"

namespace engine {

class Engine;

enum class Key {
    Back,       // the system back key (Escape on the desktop)
    Return,     // ends a text edit
    Backspace,  // erases the last typed character
};

// One raw input event, as the desktop program or a test reports it.
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, Pinch, GestureEnd, Text };
    Type type = Type::PointerDown;
    int pointerId = 0;
    Vector2 position;        // pointer events and GestureEnd: screen pixels, origin bottom-left
    Key key = Key::Back;     // KeyDown
    float magnitude = 0.0f;  // Pinch: signed, negative enlarges
    std::string text;        // Text: UTF-8
};

// A pointer that is down, as polled.
struct Touch {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;       // since the previous frame
    bool began = false;  // went down this frame
};

// The engine's input queue and the polled state of the current frame.
//
// Events are queued between frames (or during one; they count from the next) and taken at the
// start of the engine's Input phase, where the polled state is rebuilt from them and the event
// system routes them. The polled state then holds until the next frame's Input phase.
//
// Once per press: a frame reports at most one back-key press; further presses queued for the
// same frame stay queued for the following frames, so none is lost and none counts twice.
//
// Multi-touch off (the default): only the first pointer is reported; a pointer that goes down
// while another is down is dropped with all its events, and touchCount is at most 1.
//
// Main loop only. The most recently constructed input still alive is current on its thread.
class Input {
  public:
    explicit Input(Engine& engine);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static Input* Current();

    // Feeding.
    void PointerDown(Vector2 screen, int pointerId = 0);
    void PointerMove(Vector2 screen, int pointerId = 0);
    void PointerUp(Vector2 screen, int pointerId = 0);
    void PressKey(Key key);
    void PressBack() { PressKey(Key::Back); }
    void Pinch(float magnitude);
    // A gesture that lifts no pointer (the desktop's wheel pinch) ended at `screen`: routed as
    // a touch-up without changing the polled pointers.
    void EndGesture(Vector2 screen);
    void TypeText(std::string utf8);
    std::size_t QueuedCount() const { return queue_.size(); }

    bool MultiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }

    // Polled state of this frame. Mouse button 0 stands for any reported pointer; other
    // buttons never report.
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonUp(int button) const;
    bool AnyPointerDownThisFrame() const { return downThisFrame_; }
    bool BackKeyDownThisFrame() const { return backThisFrame_; }
    bool KeyDownThisFrame(Key key) const;
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    // Null past the count.
    const Touch* GetTouch(int index) const;
    // The last reported pointer position.
    Vector2 MousePosition() const { return lastPosition_; }
    // Sum of this frame's pinch magnitudes.
    float PinchThisFrame() const { return pinch_; }

    // The events taken this frame after filtering, in arrival order.
    const std::vector<InputEvent>& FrameEvents() const { return frame_; }
    // Takes the queue and rebuilds the polled state; the Input phase hook calls it, tests
    // without an engine frame may too.
    void BeginFrame();

  private:
    void Queue(InputEvent event);
    // Applies one event to the polled state; false when it is dropped.
    bool Apply(const InputEvent& event);

    std::deque<InputEvent> queue_;
    std::vector<InputEvent> frame_;
    std::vector<Touch> touches_;
    std::vector<Key> keysThisFrame_;
    std::vector<int> droppedPointers_;
    bool multiTouch_ = false;
    bool downThisFrame_ = false;
    bool upThisFrame_ = false;
    bool backThisFrame_ = false;
    float pinch_ = 0.0f;
    Vector2 lastPosition_;
    Subscription hook_;
    CurrentInstance<Input> current_{this};
};

}  // namespace engine

/*
 * Queues input events and replays them once a frame into polled state and a filtered event list.
 * The feeding methods only append to the queue; BeginFrame, run by the Input phase hook, resets
 * what lasts one frame and passes the events in order to Apply, whose answer decides whether an
 * event enters the frame list. Touches, dropped pointers and the last position carry over between
 * frames, while down, up, key and pinch state start afresh.
 */
#include "engine/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace engine {

// The hook captures `this`, so the object must stay at one address; the deleted copy operations
// also rule out moving it.
Input::Input(Engine& engine)
    : hook_(engine.AddPhaseHook(FramePhase::Input, [this] { BeginFrame(); })) {}

Input::~Input() = default;

Input* Input::Current() {
    return CurrentInstance<Input>::Get();
}

void Input::Queue(InputEvent event) {
    queue_.push_back(std::move(event));
}

void Input::PointerDown(Vector2 screen, int pointerId) {
    // Key::Back only fills the field here. Code that reads the key must test for KeyDown first, as
    // Apply and BeginFrame do.
    Queue({InputEvent::Type::PointerDown, pointerId, screen, Key::Back, 0.0f, {}});
}

void Input::PointerMove(Vector2 screen, int pointerId) {
    Queue({InputEvent::Type::PointerMove, pointerId, screen, Key::Back, 0.0f, {}});
}

void Input::PointerUp(Vector2 screen, int pointerId) {
    Queue({InputEvent::Type::PointerUp, pointerId, screen, Key::Back, 0.0f, {}});
}

void Input::PressKey(Key key) {
    Queue({InputEvent::Type::KeyDown, 0, {}, key, 0.0f, {}});
}

void Input::Pinch(float magnitude) {
    // A single NaN or infinity would spoil the whole frame's sum in pinch_.
    if (!std::isfinite(magnitude))
        return;
    Queue({InputEvent::Type::Pinch, 0, {}, Key::Back, magnitude, {}});
}

void Input::EndGesture(Vector2 screen) {
    Queue({InputEvent::Type::GestureEnd, 0, screen, Key::Back, 0.0f, {}});
}

void Input::TypeText(std::string utf8) {
    if (utf8.empty())
        return;
    Queue({InputEvent::Type::Text, 0, {}, Key::Back, 0.0f, std::move(utf8)});
}

bool Input::GetMouseButtonDown(int button) const {
    return button == 0 && downThisFrame_;
}

bool Input::GetMouseButton(int button) const {
    // Tells whether a pointer is down after all of the frame's events. A press and release within
    // one frame sets both the down and up flags, yet this answers false.
    return button == 0 && !touches_.empty();
}

bool Input::GetMouseButtonUp(int button) const {
    return button == 0 && upThisFrame_;
}

bool Input::KeyDownThisFrame(Key key) const {
    return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), key) != keysThisFrame_.end();
}

const Touch* Input::GetTouch(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= touches_.size())
        return nullptr;
    // Points into touches_, so it holds only until the next BeginFrame, which may add or erase
    // entries.
    return &touches_[static_cast<std::size_t>(index)];
}

bool Input::Apply(const InputEvent& event) {
    using Type = InputEvent::Type;
    // Events without a pointer carry id 0 and may match a touch here, but their cases do not use
    // either lookup.
    auto touch = std::find_if(touches_.begin(), touches_.end(),
                              [&event](const Touch& t) { return t.pointerId == event.pointerId; });
    auto dropped = std::find(droppedPointers_.begin(), droppedPointers_.end(), event.pointerId);
    switch (event.type) {
        case Type::PointerDown:
            if (touch != touches_.end())
                return false;  // already down: a repeated report
            // The id is remembered so that the pointer stays ignored even after the first one
            // lifts. With 1 down, 2 down, 1 up, 2 move, 2 up, both later events of pointer 2 are
            // refused, and its up clears the entry.
            if (!multiTouch_ && !touches_.empty()) {
                if (dropped == droppedPointers_.end())
                    droppedPointers_.push_back(event.pointerId);
                return false;
            }
            // A pointer still listed as dropped starts clean when it goes down again; otherwise
            // its moves would go on being refused.
            if (dropped != droppedPointers_.end())
                droppedPointers_.erase(dropped);
            touches_.push_back({event.pointerId, event.position, {}, true});
            downThisFrame_ = true;
            lastPosition_ = event.position;
            return true;
        case Type::PointerMove:
            if (dropped != droppedPointers_.end())
                return false;
            if (touch != touches_.end()) {
                // Moves add up within a frame: from x 10 to 14 to 20 gives a delta of 10, not 6.
                touch->delta = touch->delta + (event.position - touch->position);
                touch->position = event.position;
            } else if (!touches_.empty() && !multiTouch_) {
                return false;  // another pointer owns the single touch
            }
            // Also reached by a move with no pointer down, so hovering updates the position and is
            // reported without making a touch.
            lastPosition_ = event.position;
            return true;
        case Type::PointerUp:
            if (dropped != droppedPointers_.end()) {
                droppedPointers_.erase(dropped);
                return false;
            }
            if (touch == touches_.end())
                return false;  // was never reported down
            touches_.erase(touch);
            upThisFrame_ = true;
            lastPosition_ = event.position;
            return true;
        case Type::KeyDown:
            if (event.key == Key::Back)
                backThisFrame_ = true;
            keysThisFrame_.push_back(event.key);
            return true;
        case Type::Pinch:
            pinch_ += event.magnitude;
            return true;
        // Changes no polled state, but the true answer still puts the event in the frame list.
        // Text below works the same way.
        case Type::GestureEnd:
            return true;
        case Type::Text:
            return true;
    }
    return false;
}

void Input::BeginFrame() {
    frame_.clear();
    keysThisFrame_.clear();
    downThisFrame_ = false;
    upThisFrame_ = false;
    backThisFrame_ = false;
    pinch_ = 0.0f;
    // Held touches stay in the list; only their per-frame parts are reset, before this frame's
    // moves add to them.
    for (Touch& t : touches_) {
        t.delta = {};
        t.began = false;
    }
    std::deque<InputEvent> later;
    while (!queue_.empty()) {
        InputEvent event = std::move(queue_.front());
        queue_.pop_front();
        // Three back presses queued together are taken over three frames. Events queued behind a
        // held-back press are still applied now, so they overtake it.
        if (event.type == InputEvent::Type::KeyDown && event.key == Key::Back && backThisFrame_) {
            later.push_back(std::move(event));  // one back press per frame
            continue;
        }
        if (Apply(event))
            frame_.push_back(std::move(event));
    }
    queue_ = std::move(later);
}

}  // namespace engine

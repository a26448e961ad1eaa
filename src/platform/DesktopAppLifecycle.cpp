/*
 * Folds the window's focus, minimise and cover reports into one away state and raises the base
 * class's focus and pause callbacks only when that state flips.
 */
#include "platform/DesktopAppLifecycle.h"

#include <iostream>
#include <utility>

#include "engine/Log.h"

namespace platform {

DesktopAppLifecycle::DesktopAppLifecycle(std::function<void()> leave) : leave_(std::move(leave)) {}

void DesktopAppLifecycle::SendToBackground() {
    if (!leave_) {
        engine::LogWarning("DesktopAppLifecycle") << "no window to send to the background";
        return;
    }
    leave_();
}

void DesktopAppLifecycle::WindowFocusChanged(bool hasFocus) {
    hasFocus_ = hasFocus;
    Update();
}

void DesktopAppLifecycle::WindowMinimisedChanged(bool minimised) {
    minimised_ = minimised;
    Update();
}

void DesktopAppLifecycle::SetCovered(bool covered) {
    SetCoveredFlag(covered);
    Update();
}

void DesktopAppLifecycle::Update() {
    // Set first, so a listener that asks during the raise sees the new state.
    foreground_ = hasFocus_ && !minimised_;
    const bool away = !foreground_ || IsCovered();
    if (away == away_)
        return;
    // Stored before the raises, so a listener that reports another window change from inside a
    // callback is compared with the new state.
    away_ = away;
    if (away) {
        RaiseFocus(false);
        RaisePause(true);
    } else {
        RaisePause(false);
        RaiseFocus(true);
    }
}

}  // namespace platform

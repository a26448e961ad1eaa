/*
 * Turns cover changes into paired focus and pause notices, and records each value before raising
 * it, so listeners that query the state see the new one.
 */
#include "platform/AppLifecycle.h"

namespace platform {

AppLifecycle::AppLifecycle() = default;

AppLifecycle::~AppLifecycle() = default;

AppLifecycle* AppLifecycle::Current() {
    return engine::CurrentInstance<AppLifecycle>::Get();
}

void AppLifecycle::SetCovered(bool covered) {
    if (covered == covered_)
        return;
    // Stored before raising, so a listener repeating the call returns early.
    covered_ = covered;
    if (covered) {
        RaiseFocus(false);
        RaisePause(true);
    } else {
        RaisePause(false);
        RaiseFocus(true);
    }
}

void AppLifecycle::RaisePause(bool paused) {
    paused_ = paused;
    pause_.Raise(paused);
}

void AppLifecycle::RaiseFocus(bool focused) {
    focused_ = focused;
    focus_.Raise(focused);
}

}  // namespace platform

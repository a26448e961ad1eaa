#include "platform/AppLifecycle.h"

namespace platform {

namespace {

thread_local AppLifecycle* current = nullptr;

}  // namespace

AppLifecycle::AppLifecycle() : previous_(current) {
    current = this;
}

AppLifecycle::~AppLifecycle() {
    if (current == this)
        current = previous_;
}

AppLifecycle* AppLifecycle::Current() {
    return current;
}

void AppLifecycle::SetCovered(bool covered) {
    if (covered == covered_)
        return;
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

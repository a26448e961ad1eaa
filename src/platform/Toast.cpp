#include "platform/Toast.h"

namespace platform {

namespace {

thread_local Toast* current = nullptr;

}  // namespace

Toast::Toast() : previous_(current) {
    current = this;
}

Toast::~Toast() {
    if (current == this)
        current = previous_;
}

Toast* Toast::Current() {
    return current;
}

}  // namespace platform

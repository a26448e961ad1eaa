#include "platform/UrlOpener.h"

namespace platform {

namespace {

thread_local UrlOpener* current = nullptr;

}  // namespace

UrlOpener::UrlOpener() : previous_(current) {
    current = this;
}

UrlOpener::~UrlOpener() {
    if (current == this)
        current = previous_;
}

UrlOpener* UrlOpener::Current() {
    return current;
}

}  // namespace platform

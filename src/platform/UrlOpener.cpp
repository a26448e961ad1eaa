/*
 * Registers and finds the current link opener through CurrentInstance; opening is left to
 * implementations.
 */
#include "platform/UrlOpener.h"

namespace platform {

UrlOpener::UrlOpener() = default;

UrlOpener::~UrlOpener() = default;

UrlOpener* UrlOpener::Current() {
    return engine::CurrentInstance<UrlOpener>::Get();
}

}  // namespace platform

/*
 * Registers and finds the current toast service through CurrentInstance; showing is left to
 * implementations.
 */
#include "platform/Toast.h"

namespace platform {

Toast::Toast() = default;

Toast::~Toast() = default;

Toast* Toast::Current() {
    return engine::CurrentInstance<Toast>::Get();
}

}  // namespace platform

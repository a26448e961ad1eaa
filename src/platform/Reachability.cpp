#include "platform/Reachability.h"

#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

thread_local Reachability* current = nullptr;

}  // namespace

Reachability::Reachability() : previous_(current) {
    current = this;
}

Reachability::~Reachability() {
    if (current == this)
        current = previous_;
}

Reachability* Reachability::Current() {
    return current;
}

bool DesktopReachability::IsReachable() const {
    const char* offline = std::getenv(kOfflineVariable);
    return offline == nullptr || std::string_view(offline) != "1";
}

}  // namespace platform

/*
 * Finds the current reachability and reads the desktop's offline switch from the environment.
 */
#include "platform/Reachability.h"

#include <cstdlib>
#include <string_view>

namespace platform {

Reachability::Reachability() = default;

Reachability::~Reachability() = default;

Reachability* Reachability::Current() {
    return engine::CurrentInstance<Reachability>::Get();
}

bool DesktopReachability::IsReachable() const {
    const char* offline = std::getenv(kOfflineVariable);
    // Unset, empty or "0" all count as online.
    return offline == nullptr || std::string_view(offline) != "1";
}

}  // namespace platform

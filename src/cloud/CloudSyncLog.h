#pragma once

#include <string_view>

#include "engine/Log.h"

namespace spotdiff {

// The one warning line of the cloud sync controller and its parts, under the controller's tag.
inline void CloudSyncLog(std::string_view message) {
    engine::LogWarning("DataBaseManager") << message;
}

}  // namespace spotdiff

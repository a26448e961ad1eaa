#pragma once

#include <cstdint>

namespace engine {

// Shared liveness record of an owner. Scheduled work keeps it (not the owner) alive, so a
// pending delayed call, routine or value animation can always ask whether its owner still
// exists, even after the owner's memory is gone.
struct OwnerLife {
    bool alive = true;
    bool active = true;
    // Bumped on every deactivation and on destruction; routines started under an older
    // activation never resume.
    std::uint64_t activation = 0;
};

}  // namespace engine

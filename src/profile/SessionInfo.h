#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

namespace spotdiff {

// One play session as it was announced when it began. A plain value: the manager makes a new
// one for every session and listeners may keep copies.
struct SessionInfo {
    // A span of time in 100-nanosecond ticks, the resolution of the stored session times.
    using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    SessionInfo(int count, int countOfDay, TimeSpan lastLength, bool isFresh,
                TimeSpan backgroundDuration)
        : currentSessionCount(count),
          sessionCountOfDay(countOfDay),
          lastSessionLength(lastLength),
          isFreshLaunchSession(isFresh),
          sessionBackgroundDuration(backgroundDuration) {}

    // Number of this session since install; the first is 1.
    int currentSessionCount = 0;
    // Number of this session within its calendar day (local time); the first is 1.
    int sessionCountOfDay = 0;
    // From the previous session's start to its last pause or close; zero when unknown.
    TimeSpan lastSessionLength{0};
    // Began with a launch rather than with a return from the background.
    bool isFreshLaunchSession = false;
    // Time spent in the background right before this session; zero at a launch.
    TimeSpan sessionBackgroundDuration{0};
};

}  // namespace spotdiff

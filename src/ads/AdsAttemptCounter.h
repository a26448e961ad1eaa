#pragma once

#include "ads/AdsState.h"
#include "profile/RemoteAdKeys.h"

namespace spotdiff {

// Counts the attempts (level starts) between two interstitial adverts when they are paced by
// attempts. Its state is one per run, in the session's ads block.
//
// Main loop only.
class AdsAttemptCounter {
  public:
    // The stored setting that keeps the attempts between two interstitials.
    static constexpr const char* AttemptCountKey = RemoteAdKeys::kAttemptCountKey;

    // Attempts between two interstitials as last handed over; 0 (or less) means "not set":
    // the remote setting is read instead.
    static int& attemptCountToShowAd() { return AdsState::Current().attemptCountToShowAd; }
    // Attempts since the last interstitial.
    static int& currentAttemptCount() { return AdsState::Current().currentAttemptCount; }
    // The next interstitial may show.
    static bool& isAdAllowed() { return AdsState::Current().isAdAllowed; }

    // From the second play session of the install on (count above 1): allows the next
    // advert and zeroes the attempt count. The first session changes nothing.
    static void OnSessionUpdate(int currentSessionCount);
    // Keeps `count` and stores it under AttemptCountKey (when an engine with its settings
    // runs).
    static void SetAttemptCountToShowAd(int count);
    // The attempts between two interstitials in force: the kept count when it is above 0,
    // otherwise the remote setting (2, its built-in value, while no remote settings store
    // exists).
    static int AttemptCountToShowAd();
};

}  // namespace spotdiff

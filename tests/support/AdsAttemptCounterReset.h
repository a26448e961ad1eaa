#pragma once

#include "ads/AdsAttemptCounter.h"

// The advert attempt counter is process state: tests that move it put it back as a fresh run
// has it.
inline void ResetAdsAttemptCounter() {
    AdsAttemptCounter::attemptCountToShowAd = 0;
    AdsAttemptCounter::currentAttemptCount = 0;
    AdsAttemptCounter::isAdAllowed = false;
}

#pragma once

#include "frame/GameSession.h"

namespace spotdiff {

// The ads folder's block of the run state (see GameSession): the attempt pacing of the
// interstitials and whether one covers the screen. The member initialisers are the values a
// run starts with.
struct AdsState {
    // AdsAttemptCounter: attempts between two interstitials as last handed over (0 or less:
    // not set), attempts since the last one, and whether the next one may show.
    int attemptCountToShowAd = 0;
    int currentAttemptCount = 0;
    bool isAdAllowed = false;
    // AdsManager: an interstitial covers the screen.
    bool InterestitialAdsShowingFlag = false;

    // The block of the current session.
    static AdsState& Current() { return GameSession::Current().Get<AdsState>(); }
};

}  // namespace spotdiff

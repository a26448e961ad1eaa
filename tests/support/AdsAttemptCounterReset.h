#pragma once

#include "ads/AdsState.h"
#include "frame/GameSession.h"

// The advert attempt counter is run state: tests that move it drop the session's ads block, so
// the next use starts as a fresh run has it.
inline void ResetAdsAttemptCounter() {
    spotdiff::GameSession::Current().Drop<spotdiff::AdsState>();
}

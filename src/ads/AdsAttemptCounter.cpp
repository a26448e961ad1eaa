/*
 * Chooses the number of attempts between interstitials from the kept count, the remote setting or
 * a built-in fallback, and resets the pacing state when a later session begins.
 */
#include "ads/AdsAttemptCounter.h"

#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "profile/RemoteConfig.h"

namespace spotdiff {

namespace {

constexpr int builtInAttemptCount = 2;

}  // namespace

void AdsAttemptCounter::OnSessionUpdate(int currentSessionCount) {
    if (currentSessionCount <= 1)
        return;
    isAdAllowed() = true;
    currentAttemptCount() = 0;
}

void AdsAttemptCounter::SetAttemptCountToShowAd(int count) {
    attemptCountToShowAd() = count;
    // Without a running engine the count still applies, but is not stored.
    if (engine::Engine* running = engine::Engine::Current())
        running->Settings().SetInt(AttemptCountKey, count);
}

int AdsAttemptCounter::AttemptCountToShowAd() {
    if (attemptCountToShowAd() > 0)
        return attemptCountToShowAd();
    if (RemoteConfig* config = RemoteConfig::Existing())
        return config->ads_frequency_attempt;
    return builtInAttemptCount;
}

}  // namespace spotdiff

#pragma once

#include <string>

namespace spotdiff {

// What the lower folders ask of the adverts (folder ads): the banner, the interstitial pacing
// and the more-games screen. The bodies here are what happens without an advert layer:
// nothing.
class AdvertsPort {
  public:
    virtual ~AdvertsPort() = default;

    // The icon scale changed with the orientation: the more-games screen re-lays its pages.
    virtual void IconScaleChanged() {}
    // The bottom banner is paused (true) or shown again (false) around a full-screen view.
    virtual void PauseBanner(bool /*paused*/) {}
    // The pacing takes the after-first-review frequency and ad types.
    virtual void SetAdFrequency(const std::string& /*frequency*/, const std::string& /*types*/) {}
    // The pacing recomputes whether it counts attempts.
    virtual void RecomputeAttemptBased() {}
    // The attempt counter takes (and stores) the attempts between two interstitials.
    virtual void SetAttemptCountToShowAd(int /*count*/) {}
    // A session started: the attempt counter sees the session count.
    virtual void SessionStarted(int /*sessionCount*/) {}
    // Asks the interstitial pacing for an advert after the lost level `levelNo`, at the
    // level-failed location; the pacing decides whether one shows.
    virtual void ShowInterstitialAfterLoss(int /*levelNo*/) {}
};

}  // namespace spotdiff

#pragma once

#include "frame/Singleton.h"
#include "profile/AdPlacement.h"

namespace spotdiff {

// The rewarded-video controller of the ads network: the network's start-up with the player's
// personalised-ads choice, and the placement of the video on screen, which the result notices
// carry back.
//
// This build links no ads library: the start-up is the local stand-in, which only records
// that the network is up and with which choice.
//
// Main loop only.
class AdMobController : public Singleton<AdMobController> {
  public:
    using AdPlacement = spotdiff::AdPlacement;

    // The placement of the latest video asked for; Other before any.
    AdPlacement mPlacement = AdPlacement::Other;

    // Set by Init once the ads network is up; never cleared.
    bool isAdsNetworkInitialized = false;
    // The personalised-ads choice last applied to the network (false before Init).
    bool isPersonalizedAdsApplied = false;

    // When Constants::isAdMobAdsEnable() is set: applies the player record's personalised-ads
    // choice (non-personalised while no record is loaded) and starts the network. Otherwise
    // does nothing. A later call applies the current choice again.
    void Init();
};

}  // namespace spotdiff

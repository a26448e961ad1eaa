#pragma once

#include "ads/AdPlacement.h"
#include "frame/Singleton.h"

// The rewarded-video controller of the ads network. So far it only remembers the placement of
// the video on screen, which the result notices carry back.
//
// Main loop only.
class AdMobController : public Singleton<AdMobController> {
  public:
    using AdPlacement = ::AdPlacement;

    // The placement of the latest video asked for; Other before any.
    AdPlacement mPlacement = AdPlacement::Other;
};

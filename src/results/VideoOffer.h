#pragma once

#include "profile/AdPlacement.h"

namespace spotdiff {

// The way every video button of the result windows asks for a rewarded video: offline it opens
// "ConnectionLostPopup"; online with no video loaded it opens "WatchMoreVideosPopup" in its
// no-video look; otherwise it shows a video at the placement. The result comes back through
// AdMobController's notices, which the asking window listens to for its own placement.
class VideoOffer {
  public:
    // True when a video was asked for.
    static bool Show(AdPlacement placement);
};

}  // namespace spotdiff

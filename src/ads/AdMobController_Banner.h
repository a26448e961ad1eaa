#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace spotdiff {

// The bottom advertising banner. It follows the window stack: while active it hears every
// window opening and closing and, once the ads network's banner is set up, remembers the
// latest one and restarts its banner update, which decides from that window whether the
// banner shows.
//
// Main loop only.
class AdMobController_Banner : public engine::Behaviour {
  public:
    AdMobController_Banner();

    // The ads network's banner is set up; window notices before that change nothing.
    bool isBannerInitialized = false;
    // The latest window notice heard once the banner was set up: opened or closed, and the
    // window's name.
    bool lastScreenIsSpawned = false;
    std::string lastScreenName;

    // The listener of the window stack's notice.
    void OnScreenStatusChanged(bool isSpawned, const std::string& screenName);

    // The banner update, started by name and restarted by every notice; it reads the
    // remembered window. It has nothing to update yet.
    engine::Routine changeAdStatus();
};

}  // namespace spotdiff

/*
 * Runs the six part wirings that install the higher folders' answers.
 */
#include "game/GameWiring.h"

#include "game/WiringParts.h"

namespace spotdiff {

void WireGameFolders() {
    WireScreens();
    WireFrame();
    WireProfile();
    WireServices();
    WirePlay();
    WireDuel();
}

}  // namespace spotdiff

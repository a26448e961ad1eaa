#include "game/GameWiring.h"

#include "game/WiringParts.h"

namespace spotdiff {

void WireGameFolders() {
    WireScreens();
    WireFrame();
    WireProfile();
    WireServices();
    WireCloud();
    WirePlay();
    WireDuel();
    WireChapters();
    WireResults();
    WireDownloadPopup();
}

}  // namespace spotdiff

/*
 * Registers the screen as the current instance on waking; a re-snap request moves nothing and only
 * logs.
 */
#include "ads/MoreGamesMainMenu.h"

#include <iostream>

#include "engine/Log.h"

namespace spotdiff {

void MoreGamesMainMenu::Awake() {
    BecomeCurrent(this);
}

void MoreGamesMainMenu::AdjestPaggingLandScapeOriChg() {
    engine::LogDebug("MoreGamesMainMenu") << "landscape pages re-snapped";
}

}  // namespace spotdiff

#include "ads/MoreGamesMainMenu.h"

#include <iostream>

void MoreGamesMainMenu::Awake() {
    instance = this;
}

void MoreGamesMainMenu::AdjestPaggingLandScapeOriChg() {
    std::clog << "MoreGamesMainMenu: landscape pages re-snapped\n";
}

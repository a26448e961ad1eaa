#include "ads/MoreGamesMainMenu.h"

#include <iostream>

void MoreGamesMainMenu::Awake() {
    BecomeCurrent(this);
}

void MoreGamesMainMenu::AdjestPaggingLandScapeOriChg() {
    std::clog << "MoreGamesMainMenu: landscape pages re-snapped\n";
}

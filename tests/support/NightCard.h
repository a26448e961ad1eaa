#pragma once

#include "support/GameHarness.h"

// A night level's first explanation opens for every player who has not played a night level
// yet (the same key picks that level's timer, so suites keep it unwritten); a suite about
// something else reads it and presses its OK, as the player does, so the level starts.
inline void CloseNightCard(engine::GameHarness& h) {
    if (h.TopWindowName() == "NightModeHelp")
        h.Tap("UICanvas/NightModeHelp/MainContent/BtnOK");
}

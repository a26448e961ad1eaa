#pragma once

#include <string>

#include "engine/Routine.h"

namespace spotdiff {

class Gameplay;

// The level screen's tutorial steps, as the level start asks for them. Each step opens its
// help window and sets the screen's `isHelpAvailable` while it is open; the steps themselves
// come with the tutorial work, and until then each routine ends at once without opening
// anything, so the level start goes straight on.
class LevelTutorials {
  public:
    // "HelpTapToSelect" (classic level 1), "NightModeHelp" or "HelpMultiplayer".
    static engine::Routine CheckForHelp(Gameplay& screen, std::string helpName);
    static engine::Routine FunctionForTimerHelp(Gameplay& screen);
    static engine::Routine FunctionForAttemptHelp(Gameplay& screen, bool full);
    static engine::Routine FunctionForHintHelp(Gameplay& screen, bool full);
    static engine::Routine FunctionForSpeedModeHelp(Gameplay& screen);
    static engine::Routine FunctionForBonusModeHelp(Gameplay& screen);
    static engine::Routine FunctionForABtestNotify1Help(Gameplay& screen, bool isSetFix);
    static engine::Routine FunctionForABtestNotify2Help(Gameplay& screen);
};

}  // namespace spotdiff

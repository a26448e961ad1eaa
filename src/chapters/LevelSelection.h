#pragma once

#include <memory>

#include "frame/GameType.h"
#include "profile/GameModes.h"

namespace spotdiff {

struct LevelImageData;

}  // namespace spotdiff

namespace engine {
class GameObject;
}

namespace spotdiff {

// Opening a level for play: the one way the chapter screen, the home screen and the result
// windows start a level. It selects the level (MainMenu::SelectLevelData), sets the game type
// and mode on the profile and opens the level screen "Gameplay" by name through the window
// stack, which makes a fresh screen for it.
class LevelSelection {
  public:
    // The first classic level of UserProfile::levelDataList that is not completed; the last
    // level when all are; null when the list is empty or there is no profile.
    static std::shared_ptr<LevelImageData> FirstUnfinishedClassicLevel();
    // Selects `level` and opens the level screen. Returns the screen, or null (with a log
    // line, nothing changed) when there is no level, no profile or no window stack, or the
    // stack did not open it.
    static engine::GameObject* PlayLevel(std::shared_ptr<LevelImageData> level, GameType gameType,
                                         GameModes mode);
    // PlayLevel of FirstUnfinishedClassicLevel in the classic game type and regular mode.
    static engine::GameObject* PlayFirstUnfinishedClassicLevel();
};

}  // namespace spotdiff

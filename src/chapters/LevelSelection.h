#pragma once

#include <memory>
#include <string_view>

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
//
// It also holds the rules by which a tapped level button chooses its play: the mode from the
// tags of the level's name and whether the play is a replay.
class LevelSelection {
  public:
    // Where the name-to-mode rule differs between its users.
    struct ModeRule {
        // The built-in robot-only switch makes every level a computer-opponent level (classic
        // levels); event levels play the mode of their name whatever the switch says.
        bool followsRobotOnlySwitch = true;
    };
    static constexpr ModeRule kClassicModeRule{true};
    static constexpr ModeRule kEventModeRule{false};

    // The mode a level's name asks for: the name is lower-cased unless it holds "H" (a hard
    // level keeps its case), then the first of "nm" (night), "sm" (speed), "bm" (bonus) and
    // "rm" (computer opponent) it contains decides; none is the regular mode. The one rule of
    // the level buttons, the result windows and the skip; `rule` holds their differences.
    static GameModes ModeOfLevelName(std::string_view levelName, ModeRule rule = kClassicModeRule);
    // Whether playing `level` is a replay: in the open-levels variant only its completed mark
    // decides (`completedMarkShown`), otherwise a level below the newest classic level is one.
    static bool IsReplay(const LevelImageData& level, bool openLevelsVariant,
                         bool completedMarkShown, int lastUnlockClassicLevel);
    // The profile's mode and both mode flags for a level played in `mode`: the night flag is
    // set exactly for the night mode and the speed flag for the speed mode, so a flag never
    // carries over from a level chosen before. Nothing without a profile.
    static void ApplyMode(GameModes mode);
    // A classic level button was tapped: selects `level`, sets the replay flag and the mode
    // from the level's name. The game type is left as it is.
    static void ChooseTappedLevel(std::shared_ptr<LevelImageData> level, bool completedMarkShown);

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

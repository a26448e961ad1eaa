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

// Choosing a level for play and opening it: the only writer of the level choice (LevelChoice)
// and the one way to open the level screen. The chapter screen, the home screen, the result
// and skip windows, the level screen's own author buttons and the duel all choose through it,
// and every level screen is opened by OpenLevelScreen: the level screen "Gameplay" by name
// through the window stack, which makes a fresh screen for it.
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

    // --- Writing the choice. Each sets one part and leaves the others as they are. ---

    // The level to play (null: none).
    static void SelectLevel(std::shared_ptr<LevelImageData> level);
    static void SetGameType(GameType type);
    // The mode alone; the night and speed flags stay.
    static void SetMode(GameModes mode);
    static void SetNightMode(bool on);
    static void SetSpeedMode(bool on);
    static void SetReplay(bool replay);
    // The mode and both mode flags for a level played in `mode`: the night flag is set
    // exactly for the night mode and the speed flag for the speed mode, so a flag never
    // carries over from a level chosen before.
    static void ApplyMode(GameModes mode);
    // A classic level button was tapped: selects `level`, sets the replay flag and the mode
    // from the level's name. The game type is left as it is. Nothing for no level.
    static void ChooseTappedLevel(std::shared_ptr<LevelImageData> level, bool completedMarkShown);

    // --- Opening the level screen. ---

    // Opens the level screen for the choice as it stands. Returns the screen, or null (with a
    // log line) when there is no window stack or the stack did not open it.
    static engine::GameObject* OpenLevelScreen();
    // Selects `level` in `gameType` and `mode` (the mode alone, as SetMode) and opens the
    // level screen. Returns the screen, or null (with a log line, nothing changed) when there
    // is no level, no profile or no window stack, or the stack did not open it.
    static engine::GameObject* PlayLevel(std::shared_ptr<LevelImageData> level, GameType gameType,
                                         GameModes mode);

    // The first classic level of UserProfile::levelDataList that is not completed; the last
    // level when all are; null when the list is empty or there is no profile.
    static std::shared_ptr<LevelImageData> FirstUnfinishedClassicLevel();
    // PlayLevel of FirstUnfinishedClassicLevel in the classic game type and regular mode.
    static engine::GameObject* PlayFirstUnfinishedClassicLevel();
};

}  // namespace spotdiff

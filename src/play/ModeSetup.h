#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "frame/GameType.h"
#include "profile/GameModes.h"

namespace spotdiff {

struct LevelParts;
struct LevelScreenObjects;
class RemoteConfig;

}  // namespace spotdiff

namespace engine {
class Sprite;
}

namespace spotdiff {

// The per-mode set-up of a level's start: how many differences the level asks for, the level's
// time, and which top panel, circle sprite and background the mode uses. The rules are pure
// functions of the game type, the mode and the remote settings, so they can be read as a table;
// Apply puts one row on the screen.
class ModeSetup {
  public:
    // The cases of the set-up table, decided by game type and mode.
    enum class Case { Bonus, Speed, SpeedDuel, RobotOrDuel, Night, Regular };

    // One row of the table. Member pointers name the screen's own fields, so the row is data
    // that Apply reads; the speed rows have no circle sprite (their slots are drawn by the
    // speed mode).
    struct Row {
        Case levelCase;
        engine::Ref<engine::GameObject> LevelScreenObjects::*panel;
        std::shared_ptr<engine::Sprite> LevelScreenObjects::*circleSprite;
        std::shared_ptr<engine::Sprite> LevelScreenObjects::*background;
        // "differences_text" is shown with found "/" total.
        bool differencesText;
        // The circles are laid out across the panel after they are shown.
        bool laysOutCircles;
    };

    // What the time and count rules read of the level besides the remote settings.
    struct Level {
        GameType gameType = GameType::NormalMode;
        GameModes mode = GameModes::RegularMode;
        int levelNo = 0;
        int chapterNo = 0;
        // Rounds still to play in a duel.
        int currentRoundNo = 1;
        bool isBoostTimeAdd = false;
        // The stored "NewUserNewLevelDifficulty".
        int newUserNewLevelDifficulty = 0;
        // The stored "NightModeHelpDone" or "NightModePlayed" is set.
        bool nightModePlayedBefore = false;
    };

    // A late duel join never leaves less than this many seconds on the clock.
    static constexpr float kMinimumDuelSeconds = 10.0f;
    // The first night level's time and torch round.
    static constexpr float kFirstNightSeconds = 75.0f;
    // Fewest and most differences a remote count may ask for (the panels carry ten circles).
    static constexpr int kFewestDifferences = 1;
    static constexpr int kMostDifferences = 10;

    static Case CaseOf(GameType gameType, GameModes mode);
    static const Row& RowOf(Case levelCase);

    // Classic game type, chapter 2 or below and `abtest_level_difficulty` 4.
    static bool EarlyChapterRule(const Level& level, const RemoteConfig& config);
    // The number of differences the level asks for, from `current` (the screen's value when it
    // becomes active). A remote count outside [kFewestDifferences, kMostDifferences] is not
    // applied (the level keeps the count it had).
    static int DifferencesAskedFor(const Level& level, const RemoteConfig& config, int current);
    // The time of the start routine's first step: the regular time, the boost and the early
    // chapters' extra.
    static float StartTime(const Level& level, const RemoteConfig& config);
    // The level's time after the mode set-up; `startTime` is the first step's value, which
    // the bonus and regular cases keep.
    static float ModeTime(const Level& level, const RemoteConfig& config, float startTime);
    // The night torch round: 75 s on the first night play, else `nightmode_pattern_timer`;
    // both raised by `additional_timer_night_lvl` under the early-chapter rule, as the night's
    // clock is.
    static float TorchRoundTime(const Level& level, const RemoteConfig& config);
    // A duel round whose start time lies in the past loses (now - start + 5) seconds, never
    // going below kMinimumDuelSeconds. `start` and `now` are service times in seconds, both
    // rounded up first; a start of 0 or not before now changes nothing.
    static float ShortenedDuelTime(float modeTime, double start, double now);
    // A start so far in the past that the round's whole time is gone (the unclamped shortened
    // time is 0 or less): the join has failed.
    static bool IsFailedLateJoin(float modeTime, double start, double now);

    // Shows the panel and objects of the level's row on `screen`, sets `checkMarkParent`, the
    // circles of indices 0 .. circleCount - 1 and the background, and lays the circles out.
    static void Apply(const LevelParts& screen, const Level& level, int circleCount);
};

}  // namespace spotdiff

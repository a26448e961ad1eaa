#pragma once

#include <memory>

#include "frame/GameType.h"
#include "profile/GameModes.h"

namespace spotdiff {

struct LevelImageData;

// The level skip: a level recorded as done without being won, paid for by the window that
// offers it (a rescue window, the failed window or the chapter screen's skip offer). Every
// carrier runs this one skip; where the carriers differ they pass their Options.
//
// What is skipped is fixed when the skip is offered (Target): the level, the game type and
// mode, and the open-levels variant (`abtest_episode` not 0). A later change of the selected
// level or of the remote variant does not move the skip to another level.
//
// Record (OnVideoAdCompletedRescueSkipLevel), by the target's game type; L is its level:
// - duel: nothing is recorded;
// - fun mode: for the night, speed and computer forms the form is reported ("torch", "speed",
//   "robot"); a first skip in that form reports its achievement (6, 8, 10), pays its reward
//   (`funmode_*_coin_value`, free coins) and marks the form played; the third form of one level
//   reports achievement 3 and the all-forms event. A level with a form played at or past the
//   newest fun level moves the fun unlock to L + 1. The completed mark stays as it is;
// - special event: the event unlock moves to L + 1 when L is at least it ("LastUnlockEventLevel"),
//   the tag achievements are reported (where the carrier reports them), the level is completed;
// - classic: with the variant off the unlock moves to L + 1 when L is at least it; with it on
//   the unlock jumps to the first level of the next chapter when it lies inside L's chapter (no
//   duel unlock then). The tag achievements ("bm" 4, "nm" 6, "sm" 8, "rm" 10) are reported for a
//   level not completed before, then it is completed.
// Then the level's row is written (event rows to the event file). A moved unlock saves the
// player record after the row (a kill between the two leaves the level completed and offered
// again, never an unlock past an unrecorded level), reaching `Multiplayer_UnlockAfterLevels`
// stores "is_Multiplayer_Unlocked" = 1, and the new unlock goes to the cloud when it is at
// least the cloud record's as last read.
//
// Routing (OnNextLevelButton), for carriers that go on to play: the fun mode returns to the
// chapter screen; an event goes on to the next event level (a replay below the newest event
// level) or, after the last, to the chapter screen; a classic level goes on to the next index
// entry when its chapter is unlocked, else the fetch of the next chapter starts (online, no
// fetch running, chapters left) and the chapter screen follows. The stack is unwound down to
// and including the level screen (DestroyOtherScreen) before the next window opens; the chapter
// screen opens only over "MainMenu".
//
// Main loop only.
class LevelSkip {
  public:
    struct Target {
        std::shared_ptr<LevelImageData> level;
        GameType gameType = GameType::NormalMode;
        GameModes gameMode = GameModes::RegularMode;
        bool openLevels = false;
    };

    // Where the carriers differ.
    struct Options {
        // The tag achievements of an event level are reported.
        bool eventAchievements = true;
        // The next level opens (or the chapter screen with a fetch) after the record.
        bool routeOnward = true;
    };
    // The rescue windows and the failed window: the played level, then the next one.
    static constexpr Options kFromLevelWindow{true, true};
    // The chapter screen's skip offer: the record alone; the player stays on the chapter screen.
    static constexpr Options kFromChapterScreen{false, false};

    // The level being played, in the profile's game type and mode.
    static Target SelectedLevel();
    // Level `levelNo` of the list of `gameType` (the event list or the level index); no level
    // when the list has none of that number.
    static Target LevelOf(int levelNo, GameType gameType);

    // Whether `target` can be skipped now: a player record, and the level in its list (any
    // level in a duel). Carriers ask before they charge.
    static bool CanSkip(const Target& target);

    // Records the skip of `target` and, with `routeOnward`, goes on. False (nothing changed)
    // when CanSkip says no.
    static bool Complete(const Target& target, const Options& options);

    // Completes the skip of the level being played, as a rescue or failed window does.
    static bool CompleteSelectedLevel() { return Complete(SelectedLevel(), kFromLevelWindow); }

    static void OnVideoAdCompletedRescueSkipLevel(const Target& target, const Options& options);
    static void OnNextLevelButton(const Target& target);
    static void DestroyOtherScreen();

  private:
    static void RecordFunMode(const Target& target);
    static void RecordEvent(const Target& target, const Options& options);
    static void RecordClassic(const Target& target);
};

}  // namespace spotdiff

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
//   (`funmode_*_coin_value`, free coins, the amount the fun-mode window pays) and marks the
//   form played; the third form of one level reports achievement 3 and the all-forms event.
//   A level with a form played at or past the newest fun level moves the fun unlock to L + 1.
//   The completed mark stays as it is;
// - special event: the event unlock moves to L + 1 when L is at least it ("LastUnlockEventLevel"),
//   the tag achievements are reported (where the carrier reports them), the level is completed;
// - classic: with the variant off the unlock moves to L + 1 when L is at least it; with it on
//   the unlock jumps to the first level of the next chapter when it lies inside L's chapter (no
//   duel unlock then). The tag achievements ("bm" 4, "nm" 6, "sm" 8, "rm" 10) are reported for a
//   level not completed before, then it is completed.
// Then the level's row is written (event rows to the event file, the fun mode's with its form
// played). Only after the row come the player record's changes, in this order: the skip's
// price (spent coins), a fun-mode form's reward (free coins), the moved unlock's save; each
// balance change saves the whole record, so the price's save already holds the new unlock.
// A kill before the row leaves nothing charged and nothing recorded; a kill after it leaves
// the level completed (and a form marked played) with at worst the price, reward or unlock
// not yet saved, so a skip is never paid for without being recorded and a form's reward is
// never paid twice. Reaching `Multiplayer_UnlockAfterLevels` stores
// "is_Multiplayer_Unlocked" = 1, and the new unlock goes to the cloud when it is at least the
// cloud record's as last read.
//
// The price: a carrier that charges coins for the skip passes its price to Complete, which
// takes it where the skip is recorded, never earlier, so no way of leaving the carrier between
// the press and the completion can charge for a skip that does not happen. Complete refuses
// (nothing changed, nothing charged) while the balance is below the price.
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

    // Whether `target` can be skipped now for `price` coins: CanSkip, and a balance of at least
    // the price.
    static bool CanPay(const Target& target, int price);

    // Records the skip of `target`, charging `price` coins (spent coins; 0: free) where it is
    // recorded, and, with `routeOnward`, goes on. False (nothing changed, nothing charged) when
    // CanPay says no.
    static bool Complete(const Target& target, const Options& options, int price = 0);

    // Completes the skip of the level being played, as a rescue or failed window does.
    static bool CompleteSelectedLevel(int price = 0) {
        return Complete(SelectedLevel(), kFromLevelWindow, price);
    }

    static void OnVideoAdCompletedRescueSkipLevel(const Target& target, const Options& options,
                                                  int price = 0);
    static void OnNextLevelButton(const Target& target);
    static void DestroyOtherScreen();

  private:
    // What a record step left for the player record once the row is written.
    struct Recorded {
        // Free coins owed for a form played for the first time.
        int reward = 0;
        // The unlock moved: save it and send `*unlock` as `name` when at least `cloudUnlock`.
        bool unlocked = false;
        const int* unlock = nullptr;
        int cloudUnlock = 0;
        const char* name = nullptr;
    };
    static Recorded RecordFunMode(const Target& target);
    static Recorded RecordEvent(const Target& target, const Options& options);
    static Recorded RecordClassic(const Target& target);
};

}  // namespace spotdiff

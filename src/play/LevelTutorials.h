#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}

namespace spotdiff {

struct LevelParts;

// The tutorial steps' state.
struct TutorialState {
    // A tutorial step is open; the start routine waits for it to clear.
    bool isHelpAvailable = false;

    // Set and cleared with isHelpAvailable; while set when the countdown starts, the retry
    // time and the start boost are left to the tutorial.
    bool isHelpLevel = false;

    // The help window opened by the last tutorial step (LevelTutorials), or none.
    engine::Ref<engine::GameObject> Help;
    int lastSelectedHelpChildDifference = -1;

    // Tutorial idle counter, reset by every tap.
    int timerForHandAnimationHelp = 0;
};

// The level screen's tutorial steps: short explanations that open over the pictures at fixed
// moments of a level, each in a help window opened by name through the window stack
// ("HelpTapToSelect" with one page per step, "NightModeHelp", "HelpMultiplayer").
//
// While a step is open the screen's `isHelpAvailable` and `isHelpLevel` are set (taps on the
// pictures, the pause and combo buttons are ignored and the level start waits); DestroyHelp
// clears them when the step's window closes. A step that stores a setting shows once per
// device: its key is written when its window opens, and a key already written keeps it from
// opening again. A step whose window cannot be opened ends at once with a warning and stores
// nothing, so the level never waits on a window that is not there. Steps 2 to 7, 9 and 12 do
// nothing while another help window is open.
//
// The pointing steps (level 1's first two finds, the night pointing, the idle hand) point at
// the first difference of the second picture not yet found, and their button makes exactly
// that difference found, as if the player had tapped it.
//
// The idle hand: a counter of seconds without a tap (`timerForHandAnimationHelp`, reset by
// every tap) rises once a second while no picture is zoomed and no hint shows; on reaching
// the remote `time_to_show_help_on_difference` the hand points at a difference; three ticks
// later the counter is at its cap, the next tick closes the hand and counting starts again.
//
// Main loop only; every routine runs on the level screen and ends with it.
class LevelTutorials {
  public:
    // --- Steps started by the level start and the play of a level ---

    // "HelpTapToSelect" (classic level 1's first pointing step), "NightModeHelp" (the night
    // mode's first explanation, once) or "HelpMultiplayer" (robot mode or duel, once each).
    static engine::Routine CheckForHelp(const LevelParts& screen, std::string helpName);
    // Classic level 1: the second pointing step, 1.5 s after the first find.
    static engine::Routine FunctionForTapOnParticularDifferenceHelp(const LevelParts& screen);
    static engine::Routine FunctionForTimerHelp(const LevelParts& screen);
    // `full` (the level start of level 3) shows the first heart; without it (a first miss)
    // the countdown pauses until the page closes.
    static engine::Routine FunctionForAttemptHelp(const LevelParts& screen, bool full);
    // `full` (the level start of level 3); without it (15 s left, one difference to go) the
    // countdown pauses until the page closes.
    static engine::Routine FunctionForHintHelp(const LevelParts& screen, bool full);
    static engine::Routine FunctionForSpeedModeHelp(const LevelParts& screen);
    static engine::Routine FunctionForBonusModeHelp(const LevelParts& screen);
    // The night pointing step, on the night level after a lost first night level.
    static engine::Routine FunctionForNightModeHelp(const LevelParts& screen);
    static engine::Routine FunctionForABtestNotify1Help(const LevelParts& screen, bool isSetFix);
    // The mode notice: `modeNotifyObject` shown 2 s later for 4 s; no window, nothing stored.
    static engine::Routine FunctionForABtestNotify2Help(const LevelParts& screen);

    // The countdown's hooks (it calls them outside the speed and robot modes and duels): the
    // hint step, in any game type, when exactly 15 s are left, one difference remains, the hint
    // button was never explained, the balance holds a hint and none was ever spent; and the
    // idle hand on classic levels 1 to 5 outside the night mode. `wholeSecondsLeft` is the
    // tick's whole seconds.
    static void OnCountdownTick(const LevelParts& screen, int wholeSecondsLeft);
    // The torch round started: the night pointing step when it is due.
    static void OnTorchRoundStarted(const LevelParts& screen);
    // "NightModeHelpDone" 0, "NightModeRetry" 1 and "NightModePlayed" 1.
    static bool IsNightPointingDue();

    // --- The idle hand ---

    // Starts the repeating call "ForFirstLevelIdleHandAnimationHelp" (from 1 s, every 1 s).
    static void StartIdleHandWatch(const LevelParts& screen);
    // One second of the repeating call: counts while the level screen or the overlay is on
    // top; with another window on top it only ends an open help window.
    static void ForFirstLevelIdleHandAnimationHelp(const LevelParts& screen);
    // One second of the watch; `countdownSecondsLeft` is negative for the repeating call, and
    // in the countdown the counter counts only while it is more than 5 below that.
    static void IdleHandTick(const LevelParts& screen, int countdownSecondsLeft);
    // The hand at the first unfound difference of the second picture of the current
    // orientation; nothing when a help window is open or everything is found.
    static void FunctionForTapOnRandomDifferenceHelp(const LevelParts& screen);

    // --- Ends of a step (the help windows call these through the level screen) ---

    // Ends a step: clears the help flags when the open help window is "NightModeHelp",
    // "HelpMultiplayer", or "HelpTapToSelect" without `isHelpContinue`, or when no step
    // window is on record (nothing is left to continue the step); always clears
    // `isBackButtonNotCallForHelp`, the idle hand's index and its counter.
    static void DestroyHelp(const LevelParts& screen, bool isHelpContinue);
    // The pointing steps' button: the pointed difference becomes found as the player's find;
    // then level 1's second pointing step, or the end of the step and the idle-hand watch.
    // For the night mode the countdown resumes 3 s later, or the retry's time is granted.
    static void AnimateTapToSelecetHelpDifference(const LevelParts& screen, bool isNightmode);
    // The idle hand's difference button: that difference becomes found, and the step ends.
    static void DifferenceAttemptForHandAnimationHelp(const LevelParts& screen);

    // After the layout turned: the open pointing page's pointer (the pointing steps' and the
    // idle hand's) moves over its difference in the pictures now on screen.
    static engine::Routine PointForLayout(const LevelParts& screen);

    // A help window of the screen's last step is open (exists and is shown).
    static bool IsHelpWindowOpen(const LevelParts& screen);

  private:
    // Runs the player's find routine on all four holders for `patch` of the second picture.
    static void MakeFound(const LevelParts& screen, engine::GameObject* patch);
};

}  // namespace spotdiff

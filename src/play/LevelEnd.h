#pragma once

#include <string>

#include "engine/Routine.h"

namespace spotdiff {

struct LevelParts;

// The end of a level on the level screen: the level-won routine, the hand-over to the result
// windows after their delays, the robot mode's and the duel's decision by score, and the
// star-bar fill the level-complete window pays out.
//
// Delays from the start of the level-won routine to the result window: classic and special
// event 2 s ("LevelCompletedPopup_New"); fun mode 2 s + 2.5 s ("LevelCompleteFunMode_New");
// robot mode 2 s + 2.5 s won, 2 s + 3 s lost ("LevelFailedPopup_New"). A lost classic level
// (a declined rescue) opens "LevelFailedPopup_New" at once. Input stays blocked over the waits
// so no tap reaches the screen between the end and the result window. A duel hands over to its
// match end instead (DuelPort::GameComplete).
//
// Only a win commits the level's progress (ProgressCommit): the level-won routine commits at
// once outside the robot mode; the robot mode commits when its score has decided a win; a
// declined rescue commits when the loss still counts as won (bonus levels, and night and speed
// levels of classic chapters 1 and 2 while `abtest_level_difficulty` is 3). The level is
// committed at most once. Right after the progress, outside duels, the star share is worked
// out (StarFillManage) and what the result window pays for the win is committed too
// (ResultWindowsPort::CommitWin), so a kill during the wait before the window loses none of
// it; the share is worked out once per level.
//
// Owed rewarded videos (the deferred-video variant) need the adverts layer's rewarded videos;
// until it offers them no video is available and the level ends normally.
//
// Main loop only.
class LevelEnd {
  public:
    static constexpr double kWonDelay = 2.0;
    static constexpr double kFunModeWonDelay = 2.5;
    static constexpr double kRobotLostDelay = 3.0;
    // The robot mode's lose ribbon waits this long after the level is lost.
    static constexpr float kRobotLostRibbonDelay = 0.5f;

    explicit LevelEnd(const LevelParts& screen) : parts_(screen) {}

    // Started by name ("LevelCompleteAnimationComplete") when the last difference is found.
    engine::Routine LevelCompleteAnimationComplete();
    // The hand-overs; each starts its routine by name on the screen.
    void SpawnLevelComplete(bool isBonusModeRescue);
    void SpawnLevelFailed(bool isLevelfailed);
    // Robot mode: the player's score above the opponent's wins, a tie loses. Duel: the match
    // end with the finds compared.
    void SpawnLevelFailedOrComplete();
    // The commit, at most once per level.
    void Commit();
    // The star share and what the result window pays for the win, at most once per level.
    void CommitStarShare();
    // Sets `UserProfile::RemainingGameTimes` and `currStarFillPercentage`: seconds left over
    // the mode's time, divided by `StarFill_calculate`, capped at `StarFill_Max_value`; 0 for a
    // replay. Classic level 1, which has no countdown, counts a random 30 to 49 s left.
    void StarFillManage();

  private:
    engine::Routine LevelComplete(bool isBonusModeRescue);
    engine::Routine LevelFailed(bool isLevelfailed);
    // Closes every window above the level screen.
    void DestroyOtherScreen();
    void OpenResult(const std::string& name);

    const LevelParts& parts_;
    bool committed_ = false;
    bool starCommitted_ = false;
};

}  // namespace spotdiff

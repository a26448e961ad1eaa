#pragma once

#include "engine/Routine.h"
#include "play/ModeSetup.h"

namespace spotdiff {

struct LevelParts;
struct LevelImageData;
class UserProfile;

// The level screen's lifecycle: what happens when the screen becomes active, the start routine
// that runs from its first frame, and what happens when it is hidden.
//
// The start routine loads the content, sets the mode up (ModeSetup), hands over to the duel
// (when it is one), runs the mode's opening and tutorials, starts the countdown, offers the
// start boost and the review reward, shows the hard-level notice of a hard level and ends with
// the scroll positions and the combo check. It waits on flags of the screen that the windows it
// opens and the tutorial steps clear when they close (`isHelpAvailable`, `IsboostAvailable`,
// `IsReviewRewardAvailable`, `MultiplayerGameRedy`); each flag wait is tested once per frame
// without a time limit. A window that cannot be opened is treated as closed at once, so the
// level never waits for a window that is not there.
//
// A screen opened without a selected level (MainMenu::SelectLevelData) has nothing to play: it
// logs that once and runs none of the steps.
//
// Owned by its screen; main loop only.
class LevelStart {
  public:
    explicit LevelStart(const LevelParts& screen) : parts_(screen) {}

    // The activation steps, in order. Returns false (and does nothing) without a selected
    // level.
    bool Activate();
    // The start routine; run once per screen, from its first frame.
    engine::Routine Run();
    // The deactivation steps; nothing when the screen was never activated.
    void Deactivate();
    // Activated with a level and not hidden since.
    bool IsActive() const { return activated_; }

    // The hard-level notice: dimmed (unless `isboost`, where the start offer dimmed already)
    // from 0 to 2.6 s (2.1 s), the notice from 0.1 s to 7.6 s (7.1 s).
    engine::Routine HardLevelNotice(bool isboost);
    // The level-start banner: restyled for the bonus, speed and robot modes, shown for 3 s
    // with its sound; nothing in the night mode.
    engine::Routine LevelStartBanner();

    // The level as the rules read it (game type, mode, level and chapter, stored settings).
    static ModeSetup::Level CurrentLevel(const LevelParts& screen);
    // The level's name contains "H" or "h".
    static bool IsHardLevel(const LevelImageData& level);

    // The routine's own flags, false at its start.
    bool isHelpCheckDone() const { return helpCheckDone_; }
    bool isHardNoticeShown() const { return hardNoticeShown_; }
    bool isTimeAddedAtStart() const { return timeAdded_; }

  private:
    // The activation's steps, in their order.
    void ResetLevelState(UserProfile* profile);
    void TakeChapterUnlockNotice(UserProfile* profile);
    // The retry count and the progress row of an unfinished level.
    void CountRetryAndWriteRow(const LevelImageData& level);
    void SetUpTimerAndAuthorButtons();
    void MarkLevelPlaying();
    void StartRobotMatch(UserProfile& profile);
    void ClearPauseAndVideoFlags();
    // The differences asked for, by the level's rules.
    void AskForDifferences(GameModes mode, GameType gameType);
    void ShowHeartsOrEndlessTries();
    void LabelExtraTimeOffer(GameModes mode);

    // The start routine's steps, in their order.
    void ShowTimeToCome(const ModeSetup::Level& start);
    void SetLevelTimeAndHolders(const ModeSetup::Level& start, const RemoteConfig& config);
    // A duel's play counters; false (the match ends unplayed) when its first round cannot be
    // played here.
    bool CountDuelAndCheckFirstRound();
    void ChooseStartBanner(GameModes mode);
    int FadeInWithPanelsHidden();
    // The panel, the circles, the background, the music and the time of the mode; false when
    // the duel ends unplayed.
    bool SetUpMode(const ModeSetup::Level& start, const RemoteConfig& config, int circles);
    bool FitDuelTimeToRoomStart();
    void FinishStart(GameModes mode);
    // The mode's opening, one routine per mode.
    engine::Routine SpeedOpening(bool duel);
    engine::Routine BonusOpening(bool duel);
    engine::Routine RobotOpening(ModeSetup::Level start);
    engine::Routine NightOpening();
    // Waits until no tutorial step is open.
    engine::RoutineWait WaitForHelpToClear() const;

    void SetUpLevelOne(bool isLevelOne);
    void MakeMissingCircles(int count, bool speedSlots);
    void ShowDimming(float alpha, double fadeSeconds);
    void HideDimming();
    // Hard classic or special-event level.
    bool IsHardOfferLevel() const;
    engine::Routine HandOver();
    engine::Routine ModeOpening();
    engine::Routine RegularOpening();
    void StartCountdown();
    engine::Routine BoostOffer();
    engine::Routine ReviewOffer();
    // Opens `name` through the window stack; false when it could not be opened.
    bool OpenWindow(const char* name);
    void ReleaseRotation();

    const LevelParts& parts_;
    bool activated_ = false;
    bool helpCheckDone_ = false;
    bool hardNoticeShown_ = false;
    bool timeAdded_ = false;
};

}  // namespace spotdiff

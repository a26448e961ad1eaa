/*
 * Ends a level: stops its clocks, blocks input, commits a win and opens the result window or hands
 * a duel to its match end. A found last difference enters through LevelCompleteAnimationComplete,
 * which waits and then goes on to LevelComplete, or in robot mode and duels lets the score decide
 * first. The end flags in the shared level state keep a finished level from being won again, while
 * `committed_` and `starCommitted_` let several paths ask for the same commit. The star share has
 * to be computed before the win is committed, because the commit passes it on.
 */
#include "play/LevelEnd.h"

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "frame/Ports.h"
#include "frame/audio/UIAudioController.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Countdown.h"
#include "play/DuelPort.h"
#include "play/FindRoutine.h"
#include "play/HintRoutine.h"
#include "play/LevelContentState.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelState.h"
#include "play/LevelVideos.h"
#include "play/NightTorch.h"
#include "play/ProgressCommit.h"
#include "play/ResultWindowsPort.h"
#include "play/RobotMode.h"
#include "play/SpeedSlots.h"
#include "play/TimerWatch.h"
#include "profile/GameModes.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "services/Analytics.h"
#include "services/FirebaseController.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// Coroutines are stopped by this text, so it must stay equal to the name the routine was started
// under.
constexpr const char* kTimeShow = "TimeShow";

// False without a profile or a selected level, in which case the level is treated like any other.
bool IsClassicLevelOne() {
    const UserProfile* profile = UserProfile::Instance();
    const auto level = LevelMode::SelectedLevel();
    return profile != nullptr && profile->_GameType() == GameType::NormalMode && level &&
           level->levelNo == 1;
}

bool IsFunMode() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->_GameType() == GameType::FunMode;
}

// A declined rescue still counts as a win: bonus levels, and night and speed levels of the
// first two classic chapters while the level difficulty test is in variant 3.
bool RescueDeclineCountsAsWon() {
    const GameModes mode = LevelMode::CurrentMode();
    if (mode == GameModes::BonusMode)
        return true;
    const UserProfile* profile = UserProfile::Instance();
    const RemoteConfig* config = RemoteConfig::Existing();
    const auto level = LevelMode::SelectedLevel();
    // A missing profile, config or level gives false, so the declined rescue is then not
    // committed. With the test at 3, a night level of chapter 2 counts as won and one of chapter 3
    // doesn't.
    return (mode == GameModes::NightMode || mode == GameModes::SpeedMode) && profile &&
           profile->_GameType() == GameType::NormalMode && config &&
           config->abtest_level_difficulty == 3 && level && level->chapterNo <= 2;
}

void SilenceTick() {
    if (TimerWatch* face = TimerWatch::instance())
        face->PauseTikSound();
}

}  // namespace

void LevelEnd::Commit() {
    if (committed_)
        return;
    // Set before the work, so a repeated call can't advance the progress twice.
    committed_ = true;
    ProgressCommit::ManageNextLevelPref();
    CommitStarShare();
}

void LevelEnd::CommitStarShare() {
    if (starCommitted_)
        return;
    // Has its own flag because the share is also requested without the progress, after a declined
    // rescue that doesn't count as won.
    starCommitted_ = true;
    // Must run before CommitWin, which is given the `currStarFillPercentage` computed here. A duel
    // computes the share too, but doesn't commit it.
    StarFillManage();
    const UserProfile* profile = UserProfile::Instance();
    const auto level = LevelMode::SelectedLevel();
    if (profile != nullptr && level && !LevelMode::IsDuel())
        Port<ResultWindowsPort>().CommitWin(level->levelNo, profile->currStarFillPercentage);
}

engine::Routine LevelEnd::LevelCompleteAnimationComplete() {
    const LevelParts& s = parts_;
    // Whichever end comes first holds: a level already won or lost ignores a late start of this
    // routine.
    if (s.level.isLevelCompleted || s.level.isLevelFailed)
        co_return;
    // Classic level 1 runs without a countdown, so its clock face is left alone.
    if (TimerWatch* face = TimerWatch::instance(); face != nullptr && !IsClassicLevelOne())
        face->pauseTimer();
    s.host.StopCoroutine(kTimeShow);
    // Three seconds cover the 2 s wait below with one second to spare for the hand-over.
    InputController::DisableInputForDelay(3.0f);
    if (LevelMode::CurrentMode() == GameModes::NightMode)
        NightTorch::PauseRound(s);
    s.screen.PauseTimer();
    // Set before the wait, so a second start during those 2 s returns at the top.
    s.level.isLevelCompleted = true;
    // The robot mode's score has not decided yet; its win commits in the hand-over.
    if (LevelMode::CurrentMode() != GameModes::RobotMode)
        Commit();
    engine::LogInfo("Gameplay") << "level complete after " << s.finding.correctAttemptCount
                                << " finds";
    // An owed video hands over through its own result.
    if (s.screen.Videos().ShowOwedVideo(true))
        co_return;
    co_await engine::WaitForSeconds(kWonDelay);
    // Robot mode and duels still need the scores compared; elsewhere finding the last difference
    // is already the win.
    if (LevelMode::IsRobotOrDuel())
        SpawnLevelFailedOrComplete();
    else
        SpawnLevelComplete(false);
}

// The routine is started on the host instead of being awaited, so the caller goes on at once and
// the host runs the rest.
void LevelEnd::SpawnLevelComplete(bool isBonusModeRescue) {
    parts_.host.StartCoroutine("SpawnLevelComplete", LevelComplete(isBonusModeRescue));
}

void LevelEnd::SpawnLevelFailed(bool isLevelfailed) {
    parts_.host.StartCoroutine("SpawnLevelFailed", LevelFailed(isLevelfailed));
}

void LevelEnd::SpawnLevelFailedOrComplete() {
    parts_.host.StopCoroutine(kTimeShow);
    if (LevelMode::IsDuel()) {
        DuelPort& duel = Port<DuelPort>();
        // The second argument tells whether misses ended the match; here the finds decide, so it
        // is false.
        duel.GameComplete(duel.PlayerAhead(), false);
        return;
    }
    const UserProfile* profile = UserProfile::Instance();
    // The comparison is strict: 300 against 300 goes to LevelFailed, and so does a missing
    // profile.
    const bool won = profile != nullptr &&
                     profile->otherPlayerProfileData.score < profile->MePlayerProfileData.score;
    if (won)
        SpawnLevelComplete(false);
    else
        SpawnLevelFailed(false);
}

engine::Routine LevelEnd::LevelComplete(bool isBonusModeRescue) {
    const LevelParts& s = parts_;
    UserProfile* profile = UserProfile::Instance();
    // Saves the hint time still left to the profile, as LevelFailed does, so it outlasts this
    // level.
    if (profile != nullptr)
        profile->remainingHintTime = s.hinting.hintTimeDifference;
    s.host.StopCoroutine(kTimeShow);
    // Set again because a declined rescue can arrive here without passing through the level-won
    // routine.
    s.level.isLevelCompleted = true;
    SilenceTick();
    // Clears the windows above the level before the result opens; done later, it would close the
    // result as well.
    DestroyOtherScreen();
    if (UIAudioController* audio = UIAudioController::Instance()) {
        audio->DisableBGSoundForUI(false);
        audio->EnableBGSoundForUI();
    }
    if (const auto won = LevelMode::SelectedLevel();
        won && profile && profile->_GameType() == GameType::NormalMode)
        if (Analytics* analytics = Analytics::Reporter())
            analytics->LogClassicLevelWon(won->levelNo, won->chapterNo,
                                          s.level.isLevelCompleteFirstTime);
    // A duel's outcome goes to the port, so no progress is committed here and no result window is
    // opened.
    if (LevelMode::IsDuel()) {
        Port<DuelPort>().GameComplete(true, false);
        RobotMode::MatchEnded();
        co_return;
    }
    if (LevelMode::CurrentMode() == GameModes::RobotMode) {
        RobotMode::MatchEnded();
        // The score has just decided the win, so the commit the level-won routine held back
        // happens now, ahead of the wait.
        Commit();
        CommitStarShare();
        // Four seconds outlast the 2.5 s wait before the result window.
        InputController::DisableInputForDelay(4.0f);
        s.host.StartCoroutine("InitSatisfationText", s.screen.InitSatisfationText(true, 0.0f));
        co_await engine::WaitForSeconds(kFunModeWonDelay);
        OpenResult(IsFunMode() ? "LevelCompleteFunMode_New" : "LevelCompletedPopup_New");
        co_return;
    }
    // Nothing is committed in this branch: outside robot mode the level-won routine has already
    // done it.
    if (IsFunMode()) {
        InputController::DisableInputForDelay(3.0f);
        co_await engine::WaitForSeconds(kFunModeWonDelay);
        OpenResult("LevelCompleteFunMode_New");
        co_return;
    }
    // A normal win was committed at its start; only a declined rescue may still need its progress
    // here.
    if (isBonusModeRescue && RescueDeclineCountsAsWon())
        Commit();
    // Runs for a declined rescue even when the progress wasn't committed. After a normal win the
    // flag turns it into a no-op.
    CommitStarShare();
    InputController::DisableInputForDelay(1.0f);
    if (FirebaseController* hub = FirebaseController::Existing(); hub && hub->analytics) {
        if (const auto level = LevelMode::SelectedLevel())
            hub->analytics->SetUserProperty(UserProperty::Levelcomplete,
                                            std::to_string(level->levelNo));
    }
    OpenResult("LevelCompletedPopup_New");
}

// `isLevelfailed` is true when misses ended the level and false when the score did; it feeds the
// log and the duel's match end.
engine::Routine LevelEnd::LevelFailed(bool isLevelfailed) {
    const LevelParts& s = parts_;
    if (s.level.isLevelFailed)
        co_return;
    if (UserProfile* profile = UserProfile::Instance())
        profile->remainingHintTime = s.hinting.hintTimeDifference;
    s.host.StopCoroutine(kTimeShow);
    s.screen.PauseTimer();
    SilenceTick();
    InputController::DisableInputForDelay(3.0f);
    s.level.isLevelFailed = true;
    s.screen.Videos().ShowOwedVideo(false);
    engine::LogInfo("Gameplay") << "level failed (" << (isLevelfailed ? "misses" : "score") << ")";
    // Stored in the settings, so the mark survives the level screen.
    if (s.night.isNightVideoHelpDone)
        if (engine::Engine* engine = engine::Engine::Current())
            engine->Settings().SetInt("NightModeRetry", 1);
    DestroyOtherScreen();
    if (LevelMode::IsDuel()) {
        Port<DuelPort>().GameComplete(false, isLevelfailed);
        RobotMode::MatchEnded();
        co_return;
    }
    if (LevelMode::CurrentMode() == GameModes::RobotMode) {
        RobotMode::MatchEnded();
        // The ribbon runs as its own routine alongside the wait: it starts after 0.5 s and has 2.5
        // s before the window opens.
        s.host.StartCoroutine("InitSatisfationText",
                              s.screen.InitSatisfationText(false, kRobotLostRibbonDelay));
        co_await engine::WaitForSeconds(kRobotLostDelay);
    }
    // Other modes reach this without any wait, so their window opens at once.
    OpenResult("LevelFailedPopup_New");
}

void LevelEnd::StarFillManage() {
    const LevelParts& s = parts_;
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    const RemoteConfig* config = RemoteConfig::Existing();
    if (IsClassicLevelOne()) {
        engine::Engine* engine = engine::Engine::Current();
        // The upper bound 50 is excluded. The drawn value overwrites the shared clock, not just a
        // local copy.
        s.clock.timeDifference =
            engine != nullptr ? static_cast<float>(engine->Rng().Range(30, 50)) : 30.0f;
    }
    float left = s.clock.timeDifference;
    float total = 0.0f;
    if (config != nullptr) {
        switch (LevelMode::CurrentMode()) {
            case GameModes::NightMode:
                total = config->NightMode_gameplay_timer;
                break;
            case GameModes::RobotMode:
                total = config->robotMode_gameplay_timer;
                break;
            case GameModes::SpeedMode:
                // The speed timer is per difference: at 10 s each, 5 placed patches give a total
                // of 50 s. The time left comes from the speed state instead of the clock.
                total =
                    config->SpeeMode_gameplay_timer * static_cast<float>(s.content.totalDifference);
                left = s.speed.speedmodeTimeValue;
                break;
            default:
                total = config->NormalMode_gameplay_timer;
                break;
        }
    }
    profile->RemainingGameTimes = left;
    // Stays 0 without a config or with a zero time or divisor, which also avoids dividing by zero.
    float fill = 0.0f;
    // For example, 45 s left of 180 give 25; a `StarFill_calculate` of 2 makes that 12.5, and a
    // `StarFill_Max_value` of 10 cuts it to 10.
    if (config != nullptr && total > 0.0f && config->StarFill_calculate > 0.0f)
        fill = std::min(left * 100.0f / total / config->StarFill_calculate,
                        config->StarFill_Max_value);
    // Negative time left counts as an empty share.
    profile->currStarFillPercentage = profile->isLevelReplay() ? 0.0f : std::max(fill, 0.0f);
}

void LevelEnd::DestroyOtherScreen() {
    parts_.screen.DestroyOtherScreen();
}

// A window that fails to open is only logged; it isn't tried again.
void LevelEnd::OpenResult(const std::string& name) {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr || stack->SpawnUIScreen(name, false, true) == nullptr)
        engine::LogWarning("Gameplay") << "the result window " << name << " did not open";
}

}  // namespace spotdiff

#include "play/LevelEnd.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "frame/Ports.h"
#include "frame/audio/UIAudioController.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/DuelPort.h"
#include "play/Gameplay.h"
#include "play/NightTorch.h"
#include "play/ProgressCommit.h"
#include "play/TimerWatch.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "services/Analytics.h"
#include "services/FirebaseController.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr const char* kTimeShow = "TimeShow";

bool IsClassicLevelOne() {
    const UserProfile* profile = UserProfile::Instance();
    const auto level = Gameplay::SelectedLevel();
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
    const GameModes mode = Gameplay::CurrentMode();
    if (mode == GameModes::BonusMode)
        return true;
    const UserProfile* profile = UserProfile::Instance();
    const RemoteConfig* config = RemoteConfig::Existing();
    const auto level = Gameplay::SelectedLevel();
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
    committed_ = true;
    ProgressCommit::ManageNextLevelPref(screen_);
}

engine::Routine LevelEnd::LevelCompleteAnimationComplete() {
    Gameplay& s = screen_;
    if (s.isLevelCompleted() || s.isLevelFailed())
        co_return;
    if (TimerWatch* face = TimerWatch::instance(); face != nullptr && !IsClassicLevelOne())
        face->pauseTimer();
    s.StopCoroutine(kTimeShow);
    InputController::DisableInputForDelay(3.0f);
    if (Gameplay::CurrentMode() == GameModes::NightMode)
        NightTorch::PauseRound(s);
    s.PauseTimer();
    s.isLevelCompleted() = true;
    // The robot mode's score has not decided yet; its win commits in the hand-over.
    if (Gameplay::CurrentMode() != GameModes::RobotMode)
        Commit();
    engine::LogInfo("Gameplay") << "level complete after " << s.correctAttemptCount() << " finds";
    // An owed video hands over through its own result.
    if (s.Videos().ShowOwedVideo(true))
        co_return;
    co_await engine::WaitForSeconds(kWonDelay);
    if (Gameplay::IsRobotOrDuel())
        SpawnLevelFailedOrComplete();
    else
        SpawnLevelComplete(false);
}

void LevelEnd::SpawnLevelComplete(bool isBonusModeRescue) {
    screen_.StartCoroutine("SpawnLevelComplete", LevelComplete(isBonusModeRescue));
}

void LevelEnd::SpawnLevelFailed(bool isLevelfailed) {
    screen_.StartCoroutine("SpawnLevelFailed", LevelFailed(isLevelfailed));
}

void LevelEnd::SpawnLevelFailedOrComplete() {
    screen_.StopCoroutine(kTimeShow);
    if (Gameplay::IsDuel()) {
        DuelPort& duel = Port<DuelPort>();
        duel.GameComplete(duel.PlayerAhead(), false);
        return;
    }
    const UserProfile* profile = UserProfile::Instance();
    const bool won = profile != nullptr &&
                     profile->otherPlayerProfileData.score < profile->MePlayerProfileData.score;
    if (won)
        SpawnLevelComplete(false);
    else
        SpawnLevelFailed(false);
}

engine::Routine LevelEnd::LevelComplete(bool isBonusModeRescue) {
    Gameplay& s = screen_;
    UserProfile* profile = UserProfile::Instance();
    if (profile != nullptr)
        profile->remainingHintTime = s.hintTimeDifference();
    s.StopCoroutine(kTimeShow);
    s.isLevelCompleted() = true;
    SilenceTick();
    DestroyOtherScreen();
    if (UIAudioController* audio = UIAudioController::Instance()) {
        audio->DisableBGSoundForUI(false);
        audio->EnableBGSoundForUI();
    }
    if (Gameplay::IsDuel()) {
        Port<DuelPort>().GameComplete(true, false);
        RobotMode::MatchEnded();
        co_return;
    }
    if (Gameplay::CurrentMode() == GameModes::RobotMode) {
        RobotMode::MatchEnded();
        Commit();
        StarFillManage();
        InputController::DisableInputForDelay(4.0f);
        s.StartCoroutine("InitSatisfationText", s.InitSatisfationText(true, 0.0f));
        co_await engine::WaitForSeconds(kFunModeWonDelay);
        OpenResult(IsFunMode() ? "LevelCompleteFunMode_New" : "LevelCompletedPopup_New");
        co_return;
    }
    if (IsFunMode()) {
        InputController::DisableInputForDelay(3.0f);
        co_await engine::WaitForSeconds(kFunModeWonDelay);
        OpenResult("LevelCompleteFunMode_New");
        co_return;
    }
    if (isBonusModeRescue && RescueDeclineCountsAsWon())
        Commit();
    StarFillManage();
    InputController::DisableInputForDelay(1.0f);
    if (FirebaseController* hub = FirebaseController::Existing(); hub && hub->analytics) {
        if (const auto level = Gameplay::SelectedLevel())
            hub->analytics->SetUserProperty(UserProperty::Levelcomplete,
                                            std::to_string(level->levelNo));
    }
    OpenResult("LevelCompletedPopup_New");
}

engine::Routine LevelEnd::LevelFailed(bool isLevelfailed) {
    Gameplay& s = screen_;
    if (s.isLevelFailed())
        co_return;
    if (UserProfile* profile = UserProfile::Instance())
        profile->remainingHintTime = s.hintTimeDifference();
    s.StopCoroutine(kTimeShow);
    s.PauseTimer();
    SilenceTick();
    InputController::DisableInputForDelay(3.0f);
    s.isLevelFailed() = true;
    s.Videos().ShowOwedVideo(false);
    engine::LogInfo("Gameplay") << "level failed (" << (isLevelfailed ? "misses" : "score") << ")";
    if (s.isNightVideoHelpDone())
        if (engine::Engine* engine = engine::Engine::Current())
            engine->Settings().SetInt("NightModeRetry", 1);
    DestroyOtherScreen();
    if (Gameplay::IsDuel()) {
        Port<DuelPort>().GameComplete(false, isLevelfailed);
        RobotMode::MatchEnded();
        co_return;
    }
    if (Gameplay::CurrentMode() == GameModes::RobotMode) {
        RobotMode::MatchEnded();
        s.StartCoroutine("InitSatisfationText",
                         s.InitSatisfationText(false, kRobotLostRibbonDelay));
        co_await engine::WaitForSeconds(kRobotLostDelay);
    }
    OpenResult("LevelFailedPopup_New");
}

void LevelEnd::StarFillManage() {
    Gameplay& s = screen_;
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    const RemoteConfig* config = RemoteConfig::Existing();
    if (IsClassicLevelOne()) {
        engine::Engine* engine = engine::Engine::Current();
        s.timeDifference() =
            engine != nullptr ? static_cast<float>(engine->Rng().Range(30, 50)) : 30.0f;
    }
    float left = s.timeDifference();
    float total = 0.0f;
    if (config != nullptr) {
        switch (Gameplay::CurrentMode()) {
            case GameModes::NightMode:
                total = config->NightMode_gameplay_timer;
                break;
            case GameModes::RobotMode:
                total = config->robotMode_gameplay_timer;
                break;
            case GameModes::SpeedMode:
                total = config->SpeeMode_gameplay_timer * static_cast<float>(s.totalDifference());
                left = s.speedmodeTimeValue();
                break;
            default:
                total = config->NormalMode_gameplay_timer;
                break;
        }
    }
    profile->RemainingGameTimes = left;
    float fill = 0.0f;
    if (config != nullptr && total > 0.0f && config->StarFill_calculate > 0.0f)
        fill = std::min(left * 100.0f / total / config->StarFill_calculate,
                        config->StarFill_Max_value);
    profile->currStarFillPercentage = profile->isLevelReplay() ? 0.0f : std::max(fill, 0.0f);
}

void LevelEnd::DestroyOtherScreen() {
    screen_.DestroyOtherScreen();
}

void LevelEnd::OpenResult(const std::string& name) {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr || stack->SpawnUIScreen(name, false, true) == nullptr)
        engine::LogWarning("Gameplay") << "the result window " << name << " did not open";
}

}  // namespace spotdiff

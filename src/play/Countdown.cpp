#include "play/Countdown.h"

#include <cmath>
#include <cstdio>

#include "ads/AdsManager.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/ExtentionMenthods.h"
#include "frame/audio/UIAudioController.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/FreeHintTimer.h"
#include "play/Gameplay.h"
#include "play/LevelScreenBack.h"
#include "play/LevelStart.h"
#include "play/LevelTutorials.h"
#include "play/NightTorch.h"
#include "play/SpeedModeTimer.h"
#include "play/TimerWatch.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr const char* kTimeShow = "TimeShow";
constexpr const char* kTimeRescue = "RescueTimeABTestPopup";

double Now() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine->GetClock().RealtimeSinceStartup() : 0.0;
}

bool IsClassicLevelOne() {
    const UserProfile* profile = UserProfile::Instance();
    const auto level = Gameplay::SelectedLevel();
    return profile != nullptr && profile->_GameType() == GameType::NormalMode && level &&
           level->levelNo == 1;
}

bool LevelScreenOnTop() {
    const StackManager* stack = StackManager::Instance();
    return stack != nullptr && stack->PeekScreenName() == "Gameplay";
}

void ShowText(Gameplay& s, const std::string& text) {
    if (s.timerText())
        s.timerText()->SetText(text);
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object)
        object->SetActive(active);
}

// The cues of the last seconds, on the whole seconds left.
void Cues(Gameplay& s, int whole) {
    const GameModes mode = Gameplay::CurrentMode();
    if (mode == GameModes::SpeedMode || mode == GameModes::RobotMode || Gameplay::IsDuel())
        return;
    s.Videos().OfferExtraTime(whole);
    if (engine::Animator* pulse = s.timerAnimator().Get()) {
        if (whole == 20) {
            pulse->SetEnabled(true);
            pulse->SetTrigger("TimerScaleInit");
        } else if (whole == 18) {
            pulse->SetEnabled(false);
        } else if (whole % 2 == 0 && whole <= 10) {
            pulse->SetEnabled(!pulse->Enabled());
            if (pulse->Enabled())
                pulse->SetTrigger("TimerScaleInit");
        }
    }
    LevelTutorials::OnCountdownTick(s, whole);
    if (whole == 10) {
        if (TimerWatch* face = TimerWatch::instance()) {
            face->PlayTikSound();
            face->colorChangeStatus(false);
        }
        SetActive(s.sec_10TimerObj(), true);
    }
}

void Tick(Gameplay& s) {
    s.timeDifference() = static_cast<float>(s.endTime() - Now());
    if (static_cast<int>(s.timeDifference()) == 0)
        InputController::DisableInputForDelay(1.5f);
    FreeHintTimer::Refresh(s);
    ShowText(s, Countdown::Format(s.timeDifference()));
    if (Gameplay::CurrentMode() == GameModes::SpeedMode)
        SpeedModeTimer::ShowSlotClock(s, static_cast<int>(s.timeDifference()));
    FreeHintTimer::Award(s);
    Cues(s, static_cast<int>(s.timeDifference()));
}

}  // namespace

std::string Countdown::Format(double seconds) {
    long whole = 0;
    long minutes = 0;
    if (seconds >= 1.0) {
        whole = static_cast<long>(std::fmod(seconds, 60.0));
        minutes = static_cast<long>(seconds / 60.0);
    }
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld", minutes, whole);
    return text;
}

engine::Routine Countdown::TimeShow(Gameplay& s) {
    if (Constants::isCreatorCopy() || s.isLevelCompleted()) {
        ShowText(s, "00:00");
        co_return;
    }
    const bool speedDuel = Gameplay::IsDuel() && Gameplay::CurrentMode() == GameModes::SpeedMode;
    if (speedDuel)
        SpeedModeTimer::OnSlotClockStart(s);
    s.isPauseTimeCalled() = false;
    s.timeDifference() = static_cast<float>(s.endTime() - Now());
    while (s.timeDifference() >= 1.0f) {
        Tick(s);
        // The next tick lands in the middle of the next lower second, so frame-late ticks
        // never add up: every second shows exactly once.
        const double left = s.timeDifference();
        co_await engine::WaitForSecondsRealtime(left - (std::floor(left) - 0.5));
        if (s.isShowLoading()) {
            // The duel's waiting overlay stops the countdown after this tick.
            Tick(s);
            co_return;
        }
    }
    s.timeDifference() = 0.0f;
    TimerWatch* face = TimerWatch::instance();
    if (face != nullptr)
        face->PauseTikSound();
    const GameModes mode = Gameplay::CurrentMode();
    if (mode == GameModes::NightMode)
        s.tween().Pause();
    if (mode != GameModes::SpeedMode && mode != GameModes::RobotMode) {
        if (face != nullptr)
            face->colorChangeStatus(true);
        SetActive(s.sec_10TimerObj(), false);
        ExtentionMenthods::audio_playOneShot(s.gameObject(), s.timerEndResuceSound());
        if (s.timerAnimator())
            s.timerAnimator()->SetEnabled(false);
        SetActive(s.watchVideoTimerObj(), false);
    }
    if (mode == GameModes::SpeedMode) {
        InputController::DisableInputForDelay(2.0f);
        SpeedModeTimer::OnTimeOut(s);
        ShowText(s, "00:00");
        co_return;
    }
    s.pauseHintTime() = s.hintTimeDifference();
    if (UserProfile* writable = UserProfile::Instance())
        writable->remainingHintTime = s.hintTimeDifference();
    if (Gameplay::IsRobotOrDuel()) {
        // The score decides; only a win commits the level's progress.
        s.SpawnLevelFailedOrComplete();
    } else if (s.correctAttemptCount() < s.totalDifference() && !s.isWrongAttemp()) {
        StackManager* stack = StackManager::Instance();
        if (stack == nullptr || stack->SpawnUIScreen(kTimeRescue, false, true) == nullptr)
            engine::LogWarning("Gameplay") << "the time rescue window did not open";
    }
    co_await engine::NextFrame();
    ShowText(s, "00:00");
}

void Countdown::Pause(Gameplay& s) {
    if (s.isPauseTimeCalled())
        return;
    s.isPauseTimeCalled() = true;
    Constants::isGamePlaying() = false;
    const bool duel = Gameplay::IsDuel();
    if (!duel)
        s.StopCoroutine(kTimeShow);
    if (UserProfile* profile = UserProfile::Instance())
        profile->remainingHintTime = s.hintTimeDifference();
    if (s.isLevelCompleted())
        return;
    if (Gameplay::CurrentMode() == GameModes::NightMode)
        NightTorch::PauseRound(s);
    if (duel)
        return;
    s.pauseTime() = static_cast<float>(Now());
    if (TimerWatch* face = TimerWatch::instance(); face != nullptr && !IsClassicLevelOne())
        face->pauseTimer();
}

void Countdown::Resume(Gameplay& screen, float delay, bool forced) {
    const auto resume = [&s = screen, forced] {
        if (!s.isPauseTimeCalled() || s.isLevelCompleted() || s.isLevelFailed() ||
            !s.isTimeStarted())
            return;
        if (!forced && !LevelScreenOnTop())
            return;
        s.isPauseTimeCalled() = false;
        Constants::isGamePlaying() = true;
        if (Gameplay::CurrentMode() == GameModes::NightMode)
            NightTorch::ResumeRound(s);
        if (Gameplay::IsDuel())
            return;
        const float now = static_cast<float>(Now());
        s.resumeTime() = now;
        const float paused = now - s.pauseTime();
        s.endTime() += paused;
        const UserProfile* profile = UserProfile::Instance();
        if (forced)
            s.endHintTime() = now + (profile != nullptr ? profile->remainingHintTime : 0.0f);
        else
            s.endHintTime() += paused;
        if (TimerWatch::instance() == nullptr || IsClassicLevelOne())
            return;
        s.StopCoroutine(kTimeShow);
        s.StartCoroutine(kTimeShow, s.TimeShow());
        s.Invoke("StartTimer", 0.2, [] {
            if (TimerWatch* face = TimerWatch::instance())
                face->StartTimer();
        });
    };
    if (delay <= 0.0f) {
        resume();
        return;
    }
    screen.Invoke("ResumeTimer", delay, resume);
}

void Countdown::OnAppPauseResume(Gameplay& s, bool isPaused) {
    bool& interstitial = AdsManager::InterestitialAdsShowingFlag();
    // A screen that plays no level has nothing to pause.
    const bool playing = s.levelStart().IsActive();
    if (playing && !interstitial && !Gameplay::IsDuel() && LevelScreenOnTop()) {
        if (isPaused)
            CallGamePauseScreen(s);
        else if (s.isTimerWatchVideoPressed())
            Resume(s, 2.0f, false);
    }
    interstitial = false;
}

void Countdown::CallGamePauseScreen(Gameplay& s) {
    if (s.isHelpAvailable() || s.isLevelCompleted() || s.isLevelFailed() || s.vedioplaying()) {
        if (s.isTimerWatchVideoPressed())
            s.isPauseTimeCalled() = false;
        s.PauseTimer();
        return;
    }
    // The pause moment is taken anew.
    s.isPauseTimeCalled() = false;
    if (StackManager* stack = StackManager::Instance())
        LevelScreenBack::PauseLevel(*stack, &s);
    else
        s.PauseTimer();
}

void Countdown::OnPauseButtonPressed(Gameplay& s) {
    if (s.isHelpAvailable())
        return;
    ButtonPattern::Press(s, "OnPauseButton", [&s] { OnPauseButton(s); });
}

void Countdown::OnPauseButton(Gameplay& s) {
    if (StackManager* stack = StackManager::Instance())
        LevelScreenBack::PauseLevel(*stack, &s);
    else
        s.PauseTimer();
}

}  // namespace spotdiff

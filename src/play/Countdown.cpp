/*
 * Runs the level's countdown against an absolute end time and decides what happens when it runs
 * out. TimeShow ticks until the time is used up, and each tick refreshes the time left, the free
 * hint, the text and the cues; the mode's rules then choose the rescue window, an end by score or
 * the closing of a speed slot. Pause and Resume stop and restart that routine by name and move the
 * end by the paused span. They share the clock state in LevelParts, where isPauseTimeCalled makes
 * them alternate, and the app notices and the pause button lead into the same pair.
 */
#include "play/Countdown.h"

#include <cmath>
#include <cstdio>

#include "ads/AdsManager.h"
#include "engine/Animator.h"
#include "engine/Behaviour.h"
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
#include "play/FindRoutine.h"
#include "play/FreeHintTimer.h"
#include "play/HintRoutine.h"
#include "play/LevelContentState.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelScreenBack.h"
#include "play/LevelScreenObjects.h"
#include "play/LevelStart.h"
#include "play/LevelState.h"
#include "play/LevelTutorials.h"
#include "play/LevelVideos.h"
#include "play/MissRoutine.h"
#include "play/NightTorch.h"
#include "play/RobotMode.h"
#include "play/SpeedModeTimer.h"
#include "play/TimerWatch.h"
#include "profile/GameModes.h"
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

// Pause and Resume use this to leave the clock face alone on the first classic level, and Resume
// also starts no TimeShow there.
bool IsClassicLevelOne() {
    const UserProfile* profile = UserProfile::Instance();
    const auto level = LevelMode::SelectedLevel();
    return profile != nullptr && profile->_GameType() == GameType::NormalMode && level &&
           level->levelNo == 1;
}

bool LevelScreenOnTop() {
    const StackManager* stack = StackManager::Instance();
    return stack != nullptr && stack->PeekScreenName() == "Gameplay";
}

void ShowText(const LevelParts& s, const std::string& text) {
    if (s.objects.timerText)
        s.objects.timerText->SetText(text);
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object)
        object->SetActive(active);
}

// The row of the mode being played.
Countdown::ModeRules CurrentRules() {
    return Countdown::RulesOf(LevelMode::CurrentMode(), LevelMode::IsDuel());
}

// The cues of the last seconds, on the whole seconds left.
void Cues(const LevelParts& s, int whole) {
    // The thresholds below compare for equality, so they rely on TimeShow passing each whole
    // second exactly once.
    if (!CurrentRules().cues)
        return;
    s.screen.Videos().OfferExtraTime(whole);
    if (engine::Animator* pulse = s.objects.timerAnimator.Get()) {
        if (whole == 20) {
            pulse->SetEnabled(true);
            pulse->SetTrigger("TimerScaleInit");
        } else if (whole == 18) {
            // One pulse runs from 20 to 18 seconds. From 10 down the animator then flips on even
            // seconds: on at 10, off at 8, on at 6, off at 4 and on at 2.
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
        SetActive(s.objects.sec_10TimerObj, true);
    }
}

void Tick(const LevelParts& s) {
    s.clock.timeDifference = static_cast<float>(s.clock.endTime - Now());
    // The cast drops the fraction, so this is the tick with less than a second left. TimeShow
    // wakes about 1 s later, and the 1.5 s block still covers that moment, so no tap slips in just
    // before the time-out.
    if (static_cast<int>(s.clock.timeDifference) == 0)
        InputController::DisableInputForDelay(1.5f);
    FreeHintTimer::Refresh(s);
    ShowText(s, Countdown::Format(s.clock.timeDifference));
    if (CurrentRules().slotClock)
        SpeedModeTimer::ShowSlotClock(s, static_cast<int>(s.clock.timeDifference));
    FreeHintTimer::Award(s);
    Cues(s, static_cast<int>(s.clock.timeDifference));
}

}  // namespace

Countdown::ModeRules Countdown::RulesOf(GameModes mode, bool duel) {
    // Starts from the defaults: no cues, no end face and the rescue as time-out. Speed and robot
    // return early and so keep the flags they do not set.
    ModeRules rules;
    switch (mode) {
        case GameModes::SpeedMode:
            rules.slotClock = true;
            rules.slotClockStart = duel;
            // Returned before the duel test further down, so a speed duel closes its slot as well
            // instead of ending by score.
            rules.timeOut = TimeOut::CloseSlot;
            return rules;
        case GameModes::RobotMode:
            rules.timeOut = TimeOut::EndByScore;
            return rules;
        case GameModes::NightMode:
            // Night adds only the torch and then leaves the switch to share the remaining rules
            // with the regular and bonus modes.
            rules.pauseTorch = true;
            break;
        case GameModes::RegularMode:
        case GameModes::BonusMode:
            break;
    }
    rules.cues = !duel;
    rules.endFace = true;
    rules.timeOut = duel ? TimeOut::EndByScore : TimeOut::OpenRescue;
    return rules;
}

std::string Countdown::Format(double seconds) {
    long whole = 0;
    long minutes = 0;
    // Below one second both parts stay 0, which also keeps minus signs out of the text. For 125.7
    // the remainder is 5 and the quotient 2, giving "02:05".
    if (seconds >= 1.0) {
        whole = static_cast<long>(std::fmod(seconds, 60.0));
        minutes = static_cast<long>(seconds / 60.0);
    }
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld", minutes, whole);
    return text;
}

engine::Routine Countdown::TimeShow(const LevelParts& s) {
    // Ends before the loop, so none of the time-out handling below runs in these cases.
    if (Constants::isCreatorCopy() || s.level.isLevelCompleted) {
        ShowText(s, "00:00");
        co_return;
    }
    if (CurrentRules().slotClockStart)
        SpeedModeTimer::OnSlotClockStart(s);
    // A fresh start ends any pause, otherwise the next Pause would take the countdown as already
    // paused and return.
    s.clock.isPauseTimeCalled = false;
    s.clock.timeDifference = static_cast<float>(s.clock.endTime - Now());
    // Tests the value of the last tick, not the present time. After a tick at 1.5 s the loop
    // therefore goes round once more, ticks at about 0.5 s with "00:00" on show, waits another
    // second and only then leaves.
    while (s.clock.timeDifference >= 1.0f) {
        Tick(s);
        // The next tick lands in the middle of the next lower second, so frame-late ticks
        // never add up: every second shows exactly once.
        const double left = s.clock.timeDifference;
        // The wait is the fraction of the current second plus 0.5: from 60.9 it is 1.4 s and from
        // 60.0 it is 0.5 s, both landing on 59.5. From there each wait is about 1 s, and a late
        // frame is made up in the next one.
        co_await engine::WaitForSecondsRealtime(left - (std::floor(left) - 0.5));
        if (s.duel.isShowLoading) {
            // The duel's waiting overlay stops the countdown after this tick.
            Tick(s);
            co_return;
        }
    }
    // Replaces the fraction left by the last tick, so later readers see exactly zero.
    s.clock.timeDifference = 0.0f;
    TimerWatch* face = TimerWatch::instance();
    if (face != nullptr)
        face->PauseTikSound();
    const ModeRules rules = CurrentRules();
    if (rules.pauseTorch)
        s.night.tween.Pause();
    if (rules.endFace) {
        if (face != nullptr)
            face->colorChangeStatus(true);
        SetActive(s.objects.sec_10TimerObj, false);
        ExtentionMenthods::audio_playOneShot(s.host.gameObject(), s.objects.timerEndResuceSound);
        if (s.objects.timerAnimator)
            s.objects.timerAnimator->SetEnabled(false);
        SetActive(s.objects.watchVideoTimerObj, false);
    }
    // A closed slot does not end the level, so this path leaves before the free-hint seconds are
    // stored and before any rescue or score decision.
    if (rules.timeOut == TimeOut::CloseSlot) {
        InputController::DisableInputForDelay(2.0f);
        SpeedModeTimer::OnTimeOut(s);
        ShowText(s, "00:00");
        co_return;
    }
    s.hinting.pauseHintTime = s.hinting.hintTimeDifference;
    if (UserProfile* writable = UserProfile::Instance())
        writable->remainingHintTime = s.hinting.hintTimeDifference;
    // The rescue opens only while differences are left and isWrongAttemp is not set. If either
    // test fails, the routine just finishes without opening a window.
    if (rules.timeOut == TimeOut::EndByScore) {
        // The score decides; only a win commits the level's progress.
        s.screen.SpawnLevelFailedOrComplete();
    } else if (s.finding.correctAttemptCount < s.content.totalDifference &&
               !s.missing.isWrongAttemp) {
        StackManager* stack = StackManager::Instance();
        if (stack == nullptr || stack->SpawnUIScreen(kTimeRescue, false, true) == nullptr)
            engine::LogWarning("Gameplay") << "the time rescue window did not open";
    }
    co_await engine::NextFrame();
    ShowText(s, "00:00");
}

void Countdown::Pause(const LevelParts& s) {
    // Keeps the first pause moment. Paused at 100 and again at 105, a resume at 110 would
    // otherwise move the end by 5 s instead of 10, and the player would lose time.
    if (s.clock.isPauseTimeCalled)
        return;
    s.clock.isPauseTimeCalled = true;
    Constants::isGamePlaying() = false;
    const bool duel = LevelMode::IsDuel();
    // In a duel the flag is set and the hint seconds are kept, but the routine goes on ticking, so
    // no pause moment is needed further down.
    if (!duel)
        s.host.StopCoroutine(kTimeShow);
    if (UserProfile* profile = UserProfile::Instance())
        profile->remainingHintTime = s.hinting.hintTimeDifference;
    // A completed level has its routine stopped but records no pause moment, since Resume refuses
    // such a level anyway.
    if (s.level.isLevelCompleted)
        return;
    if (LevelMode::CurrentMode() == GameModes::NightMode)
        NightTorch::PauseRound(s);
    if (duel)
        return;
    s.clock.pauseTime = static_cast<float>(Now());
    if (TimerWatch* face = TimerWatch::instance(); face != nullptr && !IsClassicLevelOne())
        face->pauseTimer();
}

void Countdown::Resume(const LevelParts& screen, float delay, bool forced) {
    // The conditions are tested when this runs, not when it is scheduled, so a level that ends or
    // a window that opens during the delay still prevents the resume. The capture is a reference,
    // so the screen's parts must outlive the delay.
    const auto resume = [&s = screen, forced] {
        if (!s.clock.isPauseTimeCalled || s.level.isLevelCompleted || s.level.isLevelFailed ||
            !s.clock.isTimeStarted)
            return;
        if (!forced && !LevelScreenOnTop())
            return;
        s.clock.isPauseTimeCalled = false;
        Constants::isGamePlaying() = true;
        if (LevelMode::CurrentMode() == GameModes::NightMode)
            NightTorch::ResumeRound(s);
        if (LevelMode::IsDuel())
            return;
        const float now = static_cast<float>(Now());
        s.clock.resumeTime = now;
        // With the end at 200, a pause at 150 and a resume at 170, the end moves to 220 and 50 s
        // are left, as before the pause.
        const float paused = now - s.clock.pauseTime;
        s.clock.endTime += paused;
        const UserProfile* profile = UserProfile::Instance();
        // A forced resume rebuilds the hint's end from the stored seconds instead of shifting it.
        // Without a profile it becomes the present moment.
        if (forced)
            s.hinting.endHintTime = now + (profile != nullptr ? profile->remainingHintTime : 0.0f);
        else
            s.hinting.endHintTime += paused;
        if (TimerWatch::instance() == nullptr || IsClassicLevelOne())
            return;
        // Stopped first so that two routines never tick on the same clock. The end was moved above
        // because the new routine works out the time left from it.
        s.host.StopCoroutine(kTimeShow);
        s.host.StartCoroutine(kTimeShow, s.screen.TimeShow());
        // The clock face is looked up again after the 0.2 s, as it may have gone by then.
        s.host.Invoke("StartTimer", 0.2, [] {
            if (TimerWatch* face = TimerWatch::instance())
                face->StartTimer();
        });
    };
    if (delay <= 0.0f) {
        resume();
        return;
    }
    screen.host.Invoke("ResumeTimer", delay, resume);
}

void Countdown::OnAppPauseResume(const LevelParts& s, bool isPaused) {
    bool& interstitial = AdsManager::InterestitialAdsShowingFlag();
    // A screen that plays no level has nothing to pause.
    const bool playing = s.screen.levelStart().IsActive();
    if (playing && !interstitial && !LevelMode::IsDuel() && LevelScreenOnTop()) {
        if (isPaused)
            CallGamePauseScreen(s);
        else if (s.video.isTimerWatchVideoPressed)
            Resume(s, 2.0f, false);
    }
    // Cleared on every notice, also on those that were not acted on, so one raised flag excuses a
    // single notice.
    interstitial = false;
}

void Countdown::CallGamePauseScreen(const LevelParts& s) {
    // These states have their own overlay or have ended the level, so the pause window would get
    // in the way and only the clock is stopped.
    if (s.tutorial.isHelpAvailable || s.level.isLevelCompleted || s.level.isLevelFailed ||
        s.video.vedioplaying) {
        if (s.video.isTimerWatchVideoPressed)
            s.clock.isPauseTimeCalled = false;
        s.screen.PauseTimer();
        return;
    }
    // The pause moment is taken anew.
    s.clock.isPauseTimeCalled = false;
    if (StackManager* stack = StackManager::Instance())
        LevelScreenBack::PauseLevel(*stack, &s);
    else
        s.screen.PauseTimer();
}

void Countdown::OnPauseButtonPressed(const LevelParts& s) {
    if (s.tutorial.isHelpAvailable)
        return;
    // The tutorial test above applies to the moment of the press; OnPauseButton does not repeat it
    // when the delay is over.
    ButtonPattern::Press(s.host, "OnPauseButton", [&s] { OnPauseButton(s); });
}

void Countdown::OnPauseButton(const LevelParts& s) {
    // Without a window stack no pause window can open, but the countdown still stops.
    if (StackManager* stack = StackManager::Instance())
        LevelScreenBack::PauseLevel(*stack, &s);
    else
        s.screen.PauseTimer();
}

}  // namespace spotdiff

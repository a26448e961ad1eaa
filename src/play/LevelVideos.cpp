/*
 * Offers extra time for a rewarded video, grants what a watched video earns and settles an owed
 * video at the level's end. A press of the offer either starts the video, whose result comes back
 * through OnAdVideoCompleted or OnAdVideoFailed, or, in the deferred variant, grants the time at
 * once and leaves isTimerWatchVideoPressed set as the debt. ShowOwedVideo reads the debt and sets
 * isOwedVideoShown before the video starts, so OnVideoAdCompleted can tell it from a video that
 * still has a reward to give. The stored AdClosedCount outlives the level and decides whether the
 * variant still applies.
 */
#include "play/LevelVideos.h"

#include <string_view>

#include "ads/AdMobController.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/Ports.h"
#include "frame/StoredSettings.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/ComboPower.h"
#include "play/Countdown.h"
#include "play/HintNotices.h"
#include "play/HintRoutine.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/LevelState.h"
#include "play/NightTorch.h"
#include "play/ResultWindowsPort.h"
#include "play/TimerWatch.h"
#include "profile/GameModes.h"
#include "profile/HintType.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "services/Analytics.h"
#include "services/FirebaseController.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr const char* kAdClosedCount = "AdClosedCount";
// The deferred variant ends for good from this count of failed owed videos on.
constexpr int kVariantEnded = 3;

// Answers 0 while no remote config exists, which keeps the deferred variant off.
int VideoHintTest() {
    const RemoteConfig* config = RemoteConfig::Existing();
    return config != nullptr ? config->abtest_video_hint : 0;
}

bool VideoAvailable() {
    const AdMobController* ads = AdMobController::Existing();
    return ads != nullptr && ads->IsAdAvailable();
}

void ShowVideo(AdPlacement placement) {
    if (AdMobController* ads = AdMobController::Existing())
        ads->ShowRewardedVideo(placement);
}

// Null until the hub exists and holds its analytics, so callers test the result before logging.
Analytics* ReadyAnalytics() {
    FirebaseController* hub = FirebaseController::Existing();
    return hub != nullptr && hub->analytics ? hub->analytics.get() : nullptr;
}

void Show(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object)
        object->SetActive(active);
}

}  // namespace

// Any test value but 0 defers the hint, while the time needs exactly 1. A stored count of 0 or 1
// still defers; 2 no longer does.
bool LevelVideos::DeferredForHint() {
    return VideoHintTest() != 0 && StoredInt(kAdClosedCount) <= 1;
}

bool LevelVideos::DeferredForTime() {
    return VideoHintTest() == 1 && StoredInt(kAdClosedCount) <= 1;
}

bool LevelVideos::LevelScreenOnTop() {
    const StackManager* stack = StackManager::Instance();
    return stack != nullptr && stack->PeekScreenName() == "Gameplay";
}

// Can be called on every tick: an offer already showing ends the call at once. The limit itself is
// too early: with watchVideoTime at 30, 30 whole seconds show nothing and 29 show the offer.
void LevelVideos::OfferExtraTime(int wholeSecondsLeft) {
    const LevelParts& s = parts_;
    if (!s.objects.watchVideoTimerObj || s.objects.watchVideoTimerObj->ActiveSelf())
        return;
    if (StoredInt("IsExtraTimerVideoSeen") != 0 || wholeSecondsLeft >= s.clock.watchVideoTime)
        return;
    if (VideoAvailable())
        s.objects.watchVideoTimerObj->SetActive(true);
}

void LevelVideos::OnExtraTimeVideoButtonPressed() {
    const LevelParts& s = parts_;
    if (!InputController::canInput())
        return;
    if (VideoAvailable()) {
        // Set on both paths. A video played now clears it with its result; in the deferred variant
        // it stays set until the level's end, where ShowOwedVideo takes it as the debt.
        s.video.isTimerWatchVideoPressed = true;
        if (!DeferredForTime()) {
            s.video.vedioplaying = true;
            ShowVideo(AdPlacement::FreeExtraTimeGamePlay);
        } else {
            ExtraTimeGrant(0.0);
            ShowNotice();
        }
    }
    // Hidden even when no video was available. Nothing is stored in that case, so a later
    // OfferExtraTime can show the offer again.
    Show(s.objects.watchVideoTimerObj, false);
}

void LevelVideos::ShowNotice() {
    const LevelParts& s = parts_;
    if (!s.objects.notificationObj)
        return;
    s.objects.notificationObj->SetActive(true);
    // A second notice within the 3 s drops the first one's hiding call and so gets its own full
    // time.
    s.host.CancelInvoke("HideNotice");
    s.host.Invoke("HideNotice", kNoticeSeconds, [&s] { Show(s.objects.notificationObj, false); });
}

// Stores the reward as given first, which stops OfferExtraTime from showing the offer again.
// Without a remote config the added time is 0.
void LevelVideos::ExtraTimeGrant(double restartTorchAfter) {
    const LevelParts& s = parts_;
    StoreInt("IsExtraTimerVideoSeen", 1);
    const RemoteConfig* config = RemoteConfig::Existing();
    float seconds = 0.0f;
    if (config != nullptr)
        seconds = LevelMode::CurrentMode() == GameModes::NightMode
                      ? config->nightmode_rescue_extra_timer
                      : config->rescue_extra_timer;
    // Only the end moves here; timeDifference still holds the old time left, so the lines below
    // add the seconds themselves. With 6 s left and a reward of 30, the face and the torch round
    // both get 36.
    s.clock.endTime += seconds;
    if (s.objects.sec_10TimerObj && s.objects.sec_10TimerObj->ActiveSelf()) {
        s.objects.sec_10TimerObj->SetActive(false);
        if (TimerWatch* face = TimerWatch::instance()) {
            face->StopTikSound();
            face->colorChangeStatus(true);
            face->time = s.clock.timeDifference + seconds;
            face->ResetAndStart();
            // A paused countdown keeps its face still until the resume starts it again.
            if (s.clock.isPauseTimeCalled)
                face->pauseTimer();
        }
        if (LevelMode::CurrentMode() == GameModes::NightMode) {
            // The torch starts its round again, one round in the time the clock now holds.
            s.night.timeForPathComplete = s.clock.timeDifference + seconds;
            if (restartTorchAfter <= 0.0)
                s.screen.TorchMoveOnPath();
            else
                s.host.Invoke("TorchMoveOnPath", restartTorchAfter,
                              [&s] { s.screen.TorchMoveOnPath(); });
        }
    }
}

// A result that arrives after a loss or under another window is dropped before any flag changes.
// The combo branch returns early, so it neither hides the time offer nor stores
// "VideoPlayedInGamePlay".
void LevelVideos::OnAdVideoCompleted(AdPlacement placement) {
    const LevelParts& s = parts_;
    if (s.level.isLevelFailed || !LevelScreenOnTop())
        return;
    s.video.vedioplaying = false;
    InputController::DisableInputForDelay(kInputBlockAfterVideo);
    if (placement == AdPlacement::Combopower) {
        if (Analytics* analytics = ReadyAnalytics()) {
            analytics->LogComboPowerUsedEvent();
            analytics->LogLevelDifficultyWatchVideoGameplayCombo();
        }
        const RemoteConfig* config = RemoteConfig::Existing();
        s.host.StartCoroutine(
            "DoGivenDifferenceDone",
            s.screen.DoGivenDifferenceDone(config ? config->power_combo_hint_count : 1));
        return;
    }
    Show(s.objects.watchVideoTimerObj, false);
    if (Analytics* analytics = ReadyAnalytics())
        analytics->LogLevelDifficultyWatchVideoGameplayWithoutCombo();
    OnVideoAdCompleted(placement);
    StoreInt("VideoPlayedInGamePlay", 1);
}

// Reached from a completed video and also from a failed owed one, since both have to end the level
// the same way.
void LevelVideos::OnVideoAdCompleted(AdPlacement placement) {
    const LevelParts& s = parts_;
    // Tested before the placements, because an owed video carries the same ones and its reward was
    // already given. A first failure stores 1 and ends the level here; a second stores 2, which is
    // raised to 3 at once, the value that ends the variant.
    if (s.video.isOwedVideoShown && VideoHintTest() == 1 && StoredInt(kAdClosedCount) <= 2) {
        if (StoredInt(kAdClosedCount) == 2)
            StoreInt(kAdClosedCount, kVariantEnded);
        s.video.isOwedVideoShown = false;
        s.screen.SpawnLevelComplete(false);
        return;
    }
    if (placement == AdPlacement::FreeHintGamePlay) {
        // Clears the debt as well: with the flag left set, ShowOwedVideo would count this hint as
        // still owed.
        s.video.isAdButtonPress = false;
        // As after a failed hint video: the countdown paused under the video runs again.
        if (!s.level.isLevelCompleted)
            s.screen.ResumeTimer(0.0f, false);
        if (UserProfile* profile = UserProfile::Instance()) {
            profile->isHintDone = true;
            profile->UpdateTotalHint(1, HintType::freeHints);
        }
        StoreInt("IsHintVideoSeen", 1);
        HintNotices::OnHintStatusUpdate().Raise();
        if (Analytics* analytics = ReadyAnalytics())
            analytics->LogWatchVideoOtherLocationEvent("ingame_free_hint");
    } else if (placement == AdPlacement::FreeExtraTimeGamePlay) {
        s.video.isTimerWatchVideoPressed = false;
        // The torch waits 3 s after a watched video, while the deferred grant passes 0 and
        // restarts it at once.
        ExtraTimeGrant(kTorchRestartDelay);
        HintNotices::OnHintStatusUpdate().Raise();
    }
}

// The combo leaves early, so its failures never touch AdClosedCount. For a hint or time video the
// flags are cleared first, then the count is raised, then the countdown resumes if a hint video
// had paused it.
void LevelVideos::OnAdVideoFailed(AdPlacement placement) {
    const LevelParts& s = parts_;
    if (placement == AdPlacement::Combopower) {
        // The combo's button paused the countdown for its video; a video given up leaves the
        // combo unused and the level running again.
        if (s.video.vedioplaying && !s.hinting.isComboPowerApplied) {
            s.video.vedioplaying = false;
            s.screen.ResumeTimer(0.0f, false);
        }
        return;
    }
    if (placement != AdPlacement::FreeExtraTimeGamePlay &&
        placement != AdPlacement::FreeHintGamePlay)
        return;
    // Read before vedioplaying is cleared two lines down; afterwards a hint video that was playing
    // could no longer be recognised.
    const bool hintVideo = placement == AdPlacement::FreeHintGamePlay && s.video.vedioplaying;
    s.video.isAdButtonPress = false;
    s.video.vedioplaying = false;
    s.video.isTimerWatchVideoPressed = false;
    if (LevelScreenOnTop() && VideoHintTest() == 1) {
        const int count = StoredInt(kAdClosedCount) + 1;
        StoreInt(kAdClosedCount, count);
        // Uses the count just stored: failures one and two of an owed video pass on to the
        // level-complete window, a third or later one does not. A lost level is left out, as that
        // window belongs to a won one.
        if (count <= 2 && !s.level.isLevelFailed && s.video.isOwedVideoShown) {
            InputController::DisableInputForDelay(kInputBlockAfterVideo);
            OnVideoAdCompleted(placement);
        }
    }
    // Leaving the app for the video paused the countdown without the pause window; nothing
    // else resumes it after a hint video.
    if (hintVideo && !s.level.isLevelCompleted)
        s.screen.ResumeTimer(0.0f, false);
    HintNotices::OnHintStatusUpdate().Raise();
}

// Does nothing unless the test value is 1, a debt flag is set and a video is ready. When both the
// hint and the time are owed, a single video is shown, under the hint's placement.
bool LevelVideos::ShowOwedVideo(bool withNotice) {
    const LevelParts& s = parts_;
    if (VideoHintTest() != 1 || !(s.video.isAdButtonPress || s.video.isTimerWatchVideoPressed) ||
        !VideoAvailable())
        return false;
    const bool forHint = s.video.isAdButtonPress;
    // Set before the notice or the video opens, because the result handlers rely on it to end the
    // level instead of granting a second reward.
    s.video.isOwedVideoShown = true;
    // An opened notice ends the call with true and no video started here; if it does not open, the
    // video starts directly.
    if (withNotice && StoredInt("VideoClosePopupDone") == 0 &&
        Port<ResultWindowsPort>().OpenOwedVideoNotice(forHint))
        return true;
    ShowVideo(forHint ? AdPlacement::FreeHintGamePlay : AdPlacement::FreeExtraTimeGamePlay);
    return true;
}

}  // namespace spotdiff

#include "play/LevelVideos.h"

#include <string_view>

#include "ads/AdMobController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/Ports.h"
#include "frame/StoredSettings.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/ResultWindowsPort.h"
#include "play/TimerWatch.h"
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

Analytics* ReadyAnalytics() {
    FirebaseController* hub = FirebaseController::Existing();
    return hub != nullptr && hub->analytics ? hub->analytics.get() : nullptr;
}

void Show(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object)
        object->SetActive(active);
}

}  // namespace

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

void LevelVideos::OfferExtraTime(int wholeSecondsLeft) {
    Gameplay& s = screen_;
    if (!s.watchVideoTimerObj() || s.watchVideoTimerObj()->ActiveSelf())
        return;
    if (StoredInt("IsExtraTimerVideoSeen") != 0 || wholeSecondsLeft >= s.watchVideoTime())
        return;
    if (VideoAvailable())
        s.watchVideoTimerObj()->SetActive(true);
}

void LevelVideos::OnExtraTimeVideoButtonPressed() {
    Gameplay& s = screen_;
    if (!InputController::canInput())
        return;
    if (VideoAvailable()) {
        s.isTimerWatchVideoPressed() = true;
        if (!DeferredForTime()) {
            s.vedioplaying() = true;
            ShowVideo(AdPlacement::FreeExtraTimeGamePlay);
        } else {
            ExtraTimeGrant(0.0);
            ShowNotice();
        }
    }
    Show(s.watchVideoTimerObj(), false);
}

void LevelVideos::ShowNotice() {
    Gameplay& s = screen_;
    if (!s.notificationObj())
        return;
    s.notificationObj()->SetActive(true);
    s.CancelInvoke("HideNotice");
    s.Invoke("HideNotice", kNoticeSeconds, [&s] { Show(s.notificationObj(), false); });
}

void LevelVideos::ExtraTimeGrant(double restartTorchAfter) {
    Gameplay& s = screen_;
    StoreInt("IsExtraTimerVideoSeen", 1);
    const RemoteConfig* config = RemoteConfig::Existing();
    float seconds = 0.0f;
    if (config != nullptr)
        seconds = Gameplay::CurrentMode() == GameModes::NightMode
                      ? config->nightmode_rescue_extra_timer
                      : config->rescue_extra_timer;
    s.endTime() += seconds;
    if (s.sec_10TimerObj() && s.sec_10TimerObj()->ActiveSelf()) {
        s.sec_10TimerObj()->SetActive(false);
        if (TimerWatch* face = TimerWatch::instance()) {
            face->StopTikSound();
            face->colorChangeStatus(true);
            face->time = s.timeDifference() + seconds;
            face->ResetAndStart();
            // A paused countdown keeps its face still until the resume starts it again.
            if (s.isPauseTimeCalled())
                face->pauseTimer();
        }
        if (Gameplay::CurrentMode() == GameModes::NightMode) {
            // The torch starts its round again, one round in the time the clock now holds.
            s.timeForPathComplete() = s.timeDifference() + seconds;
            if (restartTorchAfter <= 0.0)
                s.TorchMoveOnPath();
            else
                s.Invoke("TorchMoveOnPath", restartTorchAfter, [&s] { s.TorchMoveOnPath(); });
        }
    }
}

void LevelVideos::OnAdVideoCompleted(AdPlacement placement) {
    Gameplay& s = screen_;
    if (s.isLevelFailed() || !LevelScreenOnTop())
        return;
    s.vedioplaying() = false;
    InputController::DisableInputForDelay(kInputBlockAfterVideo);
    if (placement == AdPlacement::Combopower) {
        if (Analytics* analytics = ReadyAnalytics()) {
            analytics->LogComboPowerUsedEvent();
            analytics->LogLevelDifficultyWatchVideoGameplayCombo();
        }
        const RemoteConfig* config = RemoteConfig::Existing();
        s.StartCoroutine("DoGivenDifferenceDone",
                         s.DoGivenDifferenceDone(config ? config->power_combo_hint_count : 1));
        return;
    }
    Show(s.watchVideoTimerObj(), false);
    if (Analytics* analytics = ReadyAnalytics())
        analytics->LogLevelDifficultyWatchVideoGameplayWithoutCombo();
    OnVideoAdCompleted(placement);
    StoreInt("VideoPlayedInGamePlay", 1);
}

void LevelVideos::OnVideoAdCompleted(AdPlacement placement) {
    Gameplay& s = screen_;
    if (s.isOwedVideoShown() && VideoHintTest() == 1 && StoredInt(kAdClosedCount) <= 2) {
        if (StoredInt(kAdClosedCount) == 2)
            StoreInt(kAdClosedCount, kVariantEnded);
        s.isOwedVideoShown() = false;
        s.SpawnLevelComplete(false);
        return;
    }
    if (placement == AdPlacement::FreeHintGamePlay) {
        s.isAdButtonPress() = false;
        // As after a failed hint video: the countdown paused under the video runs again.
        if (!s.isLevelCompleted())
            s.ResumeTimer(0.0f, false);
        if (UserProfile* profile = UserProfile::Instance()) {
            profile->isHintDone = true;
            profile->UpdateTotalHint(1, HintType::freeHints);
        }
        StoreInt("IsHintVideoSeen", 1);
        Gameplay::OnHintStatusUpdate().Raise();
        if (Analytics* analytics = ReadyAnalytics())
            analytics->LogWatchVideoOtherLocationEvent("ingame_free_hint");
    } else if (placement == AdPlacement::FreeExtraTimeGamePlay) {
        s.isTimerWatchVideoPressed() = false;
        ExtraTimeGrant(kTorchRestartDelay);
        Gameplay::OnHintStatusUpdate().Raise();
    }
}

void LevelVideos::OnAdVideoFailed(AdPlacement placement) {
    Gameplay& s = screen_;
    if (placement == AdPlacement::Combopower) {
        // The combo's button paused the countdown for its video; a video given up leaves the
        // combo unused and the level running again.
        if (s.vedioplaying() && !s.isComboPowerApplied()) {
            s.vedioplaying() = false;
            s.ResumeTimer(0.0f, false);
        }
        return;
    }
    if (placement != AdPlacement::FreeExtraTimeGamePlay &&
        placement != AdPlacement::FreeHintGamePlay)
        return;
    const bool hintVideo = placement == AdPlacement::FreeHintGamePlay && s.vedioplaying();
    s.isAdButtonPress() = false;
    s.vedioplaying() = false;
    s.isTimerWatchVideoPressed() = false;
    if (LevelScreenOnTop() && VideoHintTest() == 1) {
        const int count = StoredInt(kAdClosedCount) + 1;
        StoreInt(kAdClosedCount, count);
        if (count <= 2 && !s.isLevelFailed() && s.isOwedVideoShown()) {
            InputController::DisableInputForDelay(kInputBlockAfterVideo);
            OnVideoAdCompleted(placement);
        }
    }
    // Leaving the app for the video paused the countdown without the pause window; nothing
    // else resumes it after a hint video.
    if (hintVideo && !s.isLevelCompleted())
        s.ResumeTimer(0.0f, false);
    Gameplay::OnHintStatusUpdate().Raise();
}

bool LevelVideos::ShowOwedVideo(bool withNotice) {
    Gameplay& s = screen_;
    if (VideoHintTest() != 1 || !(s.isAdButtonPress() || s.isTimerWatchVideoPressed()) ||
        !VideoAvailable())
        return false;
    const bool forHint = s.isAdButtonPress();
    s.isOwedVideoShown() = true;
    if (withNotice && StoredInt("VideoClosePopupDone") == 0 &&
        Port<ResultWindowsPort>().OpenOwedVideoNotice(forHint))
        return true;
    ShowVideo(forHint ? AdPlacement::FreeHintGamePlay : AdPlacement::FreeExtraTimeGamePlay);
    return true;
}

}  // namespace spotdiff

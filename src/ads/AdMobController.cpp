/*
 * Takes one rewarded video at a time from request to result notice. ShowRewardedVideo opens a
 * numbered show, OnVideoEnded turns the service's outcome into a mark, and SuccessfullyAdDisplay
 * turns the mark into a notice. The outcome and the app's resume may come in either order, so both
 * schedule the delivery step, and the step checks for itself that neither is still pending.
 */
#include "ads/AdMobController.h"

#include "engine/Log.h"
#include "frame/Constants.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/InputController.h"
#include "platform/Reachability.h"
#include "profile/UserProfile.h"

namespace spotdiff {

namespace {

constexpr const char* kDeliveryCall = "SuccessfullyAdDisplay";

}  // namespace

AdMobController::AdMobController() {
    ListenWhileEnabled(OrientationDetector::OnAppPauseResumeHandle,
                       [this](bool paused) { OnAppPauseResume(paused); });
}

void AdMobController::Init() {
    if (!Constants::isAdMobAdsEnable())
        return;
    const UserProfile* profile = UserProfile::Instance();
    // A missing profile or record reads as no consent to personalised ads.
    isPersonalizedAdsApplied = profile != nullptr && profile->_UserProfileData != nullptr &&
                               profile->_UserProfileData->ads_personalized_status;
    isAdsNetworkInitialized = true;
}

bool AdMobController::IsAdAvailable() const {
    if (!Constants::isAdMobAdsEnable() || !isAdsNetworkInitialized || isAdClicked)
        return false;
    const platform::Reachability* reachability = platform::Reachability::Current();
    if (reachability == nullptr || !reachability->IsReachable())
        return false;
    const platform::RewardedVideos* videos = platform::RewardedVideos::Current();
    return videos != nullptr && videos->IsReady();
}

void AdMobController::ShowRewardedVideo(AdPlacement placement) {
    if (isAdClicked) {
        engine::LogWarning("AdMobController")
            << "rewarded video for placement " << static_cast<int>(placement)
            << " refused: the video for placement " << static_cast<int>(currentAd)
            << " has not ended yet";
        return;
    }
    // Remembered before the checks below, so it changes even when no video can be shown.
    currentAd = placement;
    if (!Constants::isAdMobAdsEnable() || !isAdsNetworkInitialized)
        return;
    platform::RewardedVideos* videos = platform::RewardedVideos::Current();
    if (videos == nullptr || !videos->IsReady())
        return;
    const std::uint64_t show = ++showNumber_;
    // The show is marked outstanding before the service is called, because OnVideoEnded drops an
    // outcome that finds isAdClicked false.
    isAdClicked = true;
    isWatchSuccessfully = false;
    isWatchfailed = false;
    // The callback can outlast this controller, so it tests `life` before touching `this`. The
    // show number is captured by value: an outcome of show 3 arriving during show 4 is ignored.
    const bool shown = videos->Show([this, show, life = Life()](platform::RewardedVideoOutcome o) {
        if (life->alive)
            OnVideoEnded(show, o);
    });
    if (!shown) {
        isAdClicked = false;
        return;
    }
    Quillmoor::Controllers::InputController::DisableInput(false);
}

void AdMobController::OnVideoEnded(std::uint64_t show, platform::RewardedVideoOutcome outcome) {
    // The first outcome wins; a repeated one finds a mark already set.
    if (!isAdClicked || show != showNumber_ || isWatchSuccessfully || isWatchfailed)
        return;
    isWatchSuccessfully = outcome == platform::RewardedVideoOutcome::Completed;
    isWatchfailed = !isWatchSuccessfully;
    Quillmoor::Controllers::InputController::DisableInputForDelay(kInputBlockAfterVideo);
    if (!mIsPaused)
        ScheduleDelivery();
}

void AdMobController::OnAppPauseResume(bool paused) {
    mIsPaused = paused;
    // The outcome may still be missing here; the step then returns without changing anything.
    if (!paused && isAdClicked)
        ScheduleDelivery();
}

void AdMobController::ScheduleDelivery() {
    // A later reason to deliver restarts the wait, so the step comes 0.2 s after the last one.
    CancelInvoke(kDeliveryCall);
    Invoke(kDeliveryCall, kDeliveryDelay, [this] { SuccessfullyAdDisplay(); });
}

void AdMobController::SuccessfullyAdDisplay() {
    // Checked again when the delay ends, since the app may have paused once more. The show stays
    // outstanding for the next resume or outcome to schedule.
    if (!isAdClicked || mIsPaused || (!isWatchSuccessfully && !isWatchfailed))
        return;
    // Copied and cleared before the notice, so a listener can start the next video at once without
    // changing the placement counted below.
    const AdPlacement placement = currentAd;
    const bool completed = isWatchSuccessfully;
    isAdClicked = false;
    isWatchSuccessfully = false;
    isWatchfailed = false;
    if (completed) {
        if (OnAdVideoCompleted.HasListeners()) {
            OnAdVideoCompleted.Raise(placement);
            if (UserProfile* profile = UserProfile::Instance())
                profile->UpdateTotalAdsSeen(false, placement);
        }
    } else if (OnAdVideoFailed.HasListeners()) {
        OnAdVideoFailed.Raise(placement);
    }
}

}  // namespace spotdiff

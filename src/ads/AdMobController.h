#pragma once

#include <cstdint>

#include "engine/Notice.h"
#include "frame/Singleton.h"
#include "platform/RewardedVideos.h"
#include "profile/AdPlacement.h"

namespace spotdiff {

// The rewarded-video controller of the ads network, as the game's windows use it: the
// network's start-up with the player's personalised-ads choice, whether a video can be shown,
// showing one for a placement, and the two result notices that carry the placement back.
//
// The videos come from the current platform::RewardedVideos service. A shown video covers the
// app, so the app pauses and resumes around it; its result is never delivered while it runs.
// The service's outcome only sets a mark (isWatchSuccessfully or isWatchfailed), and the
// notice is raised on the main loop 0.2 s (kDeliveryDelay, game time) after both the app has
// resumed (OrientationDetector's pause/resume notice) and the outcome is in, whichever came
// last: an outcome reported late after the resume is still delivered, and a video that failed
// without ever covering the app is delivered 0.2 s after its failure.
//
// - A completed video raises OnAdVideoCompleted with the placement and then counts it in the
//   player's video counters (UserProfile::UpdateTotalAdsSeen); with no listener at that
//   moment neither happens. A failed or early-closed video raises OnAdVideoFailed when it has
//   a listener. Each show is delivered at most once.
// - One show at a time: while a show is outstanding (isAdClicked, until its delivery),
//   IsAdAvailable is false and ShowRewardedVideo is refused without touching the remembered
//   placement, so the running video's result keeps its own placement.
// - While a video shows the input gate is closed, so the back key and delayed actions do not
//   reach the game under the video; when it ends, input stays blocked for 1 s more.
//
// Main loop only.
class AdMobController : public Singleton<AdMobController> {
  public:
    using AdPlacement = spotdiff::AdPlacement;

    static constexpr double kDeliveryDelay = 0.2;
    static constexpr float kInputBlockAfterVideo = 1.0f;

    // Raised with the placement of the delivered show.
    static inline engine::Notice<AdPlacement> OnAdVideoCompleted;
    static inline engine::Notice<AdPlacement> OnAdVideoFailed;

    // The placement of the latest show asked for; Other before any.
    AdPlacement currentAd = AdPlacement::Other;
    // A show is outstanding and its result not yet delivered.
    bool isAdClicked = false;
    // Result marks of the outstanding show.
    bool isWatchSuccessfully = false;
    bool isWatchfailed = false;
    // The app is away (the last pause/resume notice said paused).
    bool mIsPaused = false;

    // Set by Init once the ads network is up; never cleared.
    bool isAdsNetworkInitialized = false;
    // The personalised-ads choice last applied to the network (false before Init).
    bool isPersonalizedAdsApplied = false;

    AdMobController();

    // When Constants::isAdMobAdsEnable() is set: applies the player record's personalised-ads
    // choice (non-personalised while no record is loaded) and starts the network. Otherwise
    // does nothing. A later call applies the current choice again.
    void Init();

    // True when a rewarded video can be shown now: ads enabled, the network started, the
    // device online, no show outstanding and the service has a video ready. No side effects.
    bool IsAdAvailable() const;

    // Remembers `placement` and shows a video for it. Nothing is shown and no notice follows
    // when ads are off, the network has not started or the service has no video ready; a
    // request while a show is outstanding is refused and changes nothing (a warning is
    // logged). Callers check IsAdAvailable first; what they show when it is false is theirs.
    void ShowRewardedVideo(AdPlacement placement);

    // The delivery step ("SuccessfullyAdDisplay", a delayed call): raises the notice of the
    // outstanding show's mark and ends the show. A show whose outcome is not in yet stays
    // outstanding; its outcome schedules the step again.
    void SuccessfullyAdDisplay();

  private:
    void OnAppPauseResume(bool paused);
    void OnVideoEnded(std::uint64_t show, platform::RewardedVideoOutcome outcome);
    void ScheduleDelivery();

    // Numbers the shows, so an outcome can only mark the show it belongs to.
    std::uint64_t showNumber_ = 0;
};

}  // namespace spotdiff

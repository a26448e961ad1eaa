#pragma once

#include "profile/AdPlacement.h"

namespace spotdiff {

struct LevelParts;

// The level's rewarded videos.
struct VideoState {
    // In-level video state.
    bool vedioplaying = false;
    bool isAdButtonPress = false;

    // The extra-time video was chosen during the level.
    bool isTimerWatchVideoPressed = false;

    // The owed video was shown at this level's end; only its result ends the level (see
    // LevelVideos).
    bool isOwedVideoShown = false;
};

// The level screen's rewarded videos: the extra-time offer, the grants of a completed video
// (the combo power, a free hint, extra time), the failed-video handler and the deferred-video
// variant of an A/B test, in which the hint or the time is given at once and the video is owed
// until the level's end.
//
// Placements: FreeExtraTimeGamePlay (9) adds `rescue_extra_timer` seconds
// (`nightmode_rescue_extra_timer` in the night mode), FreeHintGamePlay (10) one free hint,
// Combopower (22) starts the combo power.
//
// The deferred variant: while `abtest_video_hint` is 1 (for the hint: not 0) and the stored
// "AdClosedCount" is at most 1, the reward comes at once and the video is owed. At the level's
// end an owed video is shown (after the "VideoClosePopup" notice until that notice has been
// seen once) and its completion or failure hands over to the level-complete window. Only that
// video counts as the owed one: `Gameplay::isOwedVideoShown` is set when it is shown at the
// level's end, and a completed hint or time video of the same placements in the middle of the
// level always grants its reward and never ends the level. Each failed owed video adds 1 to
// "AdClosedCount"; from 3 on no video is owed again.
//
// Video results are taken only while the level screen is the top window and the level has not
// been lost. The countdown, paused while the app was left for the video, runs again after a hint
// video or a given-up combo video (an extra-time video resumes it with the app's return, a
// completed combo with its added time).
//
// Main loop only.
class LevelVideos {
  public:
    static constexpr float kInputBlockAfterVideo = 2.0f;
    static constexpr double kTorchRestartDelay = 3.0;
    static constexpr double kNoticeSeconds = 3.0;

    explicit LevelVideos(const LevelParts& screen) : parts_(screen) {}

    // The deferred variant is on for the hint button, for the extra-time offer.
    static bool DeferredForHint();
    static bool DeferredForTime();

    // The countdown's cue at `wholeSecondsLeft`: shows the extra-time offer once a video is
    // available below `watchVideoTime` seconds, unless the reward was given in this level.
    void OfferExtraTime(int wholeSecondsLeft);
    // The extra-time offer's button.
    void OnExtraTimeVideoButtonPressed();
    // The extra-time reward: stored as given in this level, the seconds added to the end, and
    // during the last-ten-seconds warning the clock face calmed and restarted with the new time;
    // in the night mode the torch's round is then set to that time and restarted from its first
    // point `restartTorchAfter` seconds later (at once when 0; by name, "TorchMoveOnPath").
    // Outside the warning the torch keeps its running round.
    void ExtraTimeGrant(double restartTorchAfter);

    // Shows `notificationObj` (a reward given ahead of its video) for kNoticeSeconds.
    void ShowNotice();

    // Handlers of the completed and failed notices of the adverts layer.
    void OnAdVideoCompleted(AdPlacement placement);
    void OnAdVideoFailed(AdPlacement placement);
    // The reward of a completed video of `placement` (FreeHintGamePlay, FreeExtraTimeGamePlay).
    void OnVideoAdCompleted(AdPlacement placement);

    // The level's end: when a video is owed and one is available, shows it and answers true;
    // otherwise false. `withNotice` (a won level) first opens the owed-video notice until it has
    // been seen once; the video's handlers then hand over to the level-complete window.
    bool ShowOwedVideo(bool withNotice);

  private:
    static bool LevelScreenOnTop();

    const LevelParts& parts_;
};

}  // namespace spotdiff

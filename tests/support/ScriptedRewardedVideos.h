#pragma once

#include <utility>

#include "platform/AppLifecycle.h"
#include "platform/RewardedVideos.h"

namespace platform {

// Rewarded videos for tests: ready or not as the test says. A show covers the current
// lifecycle (the app pauses) and stays on screen until the test ends it: Finish lifts the
// cover and then reports the scripted outcome, as the local videos do; LiftCover and Report do
// the two halves alone, so a test can report the outcome first, or long after the return.
// Constructing one installs it as the current service.
class ScriptedRewardedVideos : public RewardedVideos {
  public:
    explicit ScriptedRewardedVideos(bool ready = true) : ready_(ready) {}

    void SetReady(bool ready) { ready_ = ready; }
    // The outcome of the next videos to end; completed until told otherwise.
    void SetOutcome(RewardedVideoOutcome outcome) { outcome_ = outcome; }

    bool IsReady() const override { return ready_ && !showing_; }
    bool Show(Done done) override {
        ++requests_;
        if (!IsReady())
            return false;
        ++shows_;
        showing_ = true;
        done_ = std::move(done);
        Cover(true);
        return true;
    }

    // Lifts the cover, then reports. False when no video shows.
    bool Finish() {
        if (!showing_)
            return false;
        LiftCover();
        return Report();
    }
    // The app's return alone; the video still counts as showing until Report.
    void LiftCover() { Cover(false); }
    // The outcome alone. False when no video shows.
    bool Report() {
        if (!showing_)
            return false;
        showing_ = false;
        Done done = std::move(done_);
        done_ = nullptr;
        if (done)
            done(outcome_);
        return true;
    }

    bool Showing() const { return showing_; }
    // Show calls, and those that showed a video.
    int Requests() const { return requests_; }
    int Shows() const { return shows_; }

  private:
    static void Cover(bool covered) {
        if (AppLifecycle* lifecycle = AppLifecycle::Current())
            lifecycle->SetCovered(covered);
    }

    bool ready_;
    RewardedVideoOutcome outcome_ = RewardedVideoOutcome::Completed;
    bool showing_ = false;
    Done done_;
    int requests_ = 0;
    int shows_ = 0;
};

}  // namespace platform

#pragma once

#include "engine/GameObject.h"
#include "engine/Notice.h"
#include "engine/Ref.h"
#include "platform/RewardedVideos.h"

namespace engine {
class WindowLibrary;
}  // namespace engine

namespace platform {

// The rewarded videos of this machine: test adverts, always ready while none is on screen.
//
// A video is the packaged window kWindow, built as a root of the active scene on a canvas of
// its own above every other one, so it covers the game and takes every tap while it shows. Its
// "Countdown" text counts the video's length down in whole seconds of real time (frames only:
// it stands still while the app is really away); at zero the video ends as completed. Its
// "BtnClose" ends it at once, before the reward (closed early). A window that cannot be built,
// or that something else removes, ends the video as failed on the next frame.
//
// The current AppLifecycle (at each step) is covered from the show to the end, and the cover
// is lifted before the outcome is reported.
//
// Main loop only; the engine current at construction runs the countdown and must outlive the
// service.
class LocalRewardedVideos : public RewardedVideos {
  public:
    static constexpr const char* kWindow = "RewardedVideoAd";
    static constexpr double kDefaultLength = 15.0;

    // `lengthSeconds` below one frame still shows the window for one frame.
    explicit LocalRewardedVideos(engine::WindowLibrary& windows,
                                 double lengthSeconds = kDefaultLength);
    ~LocalRewardedVideos() override;

    bool IsReady() const override { return !showing_; }
    bool Show(Done done) override;

    // The video window while it shows; null otherwise.
    engine::GameObject* Window() const { return window_.Get(); }

  private:
    void Tick();
    void WriteCountdown();
    void End(RewardedVideoOutcome outcome);

    engine::WindowLibrary& windows_;
    double length_;
    bool showing_ = false;
    // The lifecycle was covered for the video on screen.
    bool covering_ = false;
    double remaining_ = 0.0;
    Done done_;
    engine::Ref<engine::GameObject> window_;
    engine::Subscription tick_;
};

}  // namespace platform

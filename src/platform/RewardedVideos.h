#pragma once

#include <functional>

#include "engine/CurrentInstance.h"

namespace platform {

// How a rewarded video ended: watched to its reward, not shown or broken off by the network,
// or closed by the player before the reward.
enum class RewardedVideoOutcome { Completed, Failed, ClosedEarly };

// The ads network's rewarded videos: whether one is ready, and showing it.
//
// A shown video covers the app as the network's own full-screen activity does on a phone: the
// service sets the current AppLifecycle covered while the video is on screen (a leave when it
// opens, a return when it ends), so the app pauses and resumes around it. The outcome may be
// reported before or after that return.
//
// Main loop only. The most recently constructed service still alive is current on its thread;
// with none, no video is ever ready.
class RewardedVideos {
  public:
    using Done = std::function<void(RewardedVideoOutcome)>;

    RewardedVideos();
    virtual ~RewardedVideos();
    RewardedVideos(const RewardedVideos&) = delete;
    RewardedVideos& operator=(const RewardedVideos&) = delete;

    static RewardedVideos* Current();

    // A video can be shown now (false while one is on screen).
    virtual bool IsReady() const = 0;
    // Shows a ready video. False when none is ready: nothing is shown and `done` never runs.
    // Otherwise `done` runs exactly once, on the main loop and never inside this call, with
    // how the video ended; a service destroyed while its video shows ends it without a call.
    virtual bool Show(Done done) = 0;

  private:
    engine::CurrentInstance<RewardedVideos> current_{this};
};

}  // namespace platform

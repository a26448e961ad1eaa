#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// The one entry into the main loop from other threads. Work posted from any thread runs on
// the main loop at the start of the next frame, in posting order; work posted while the queue
// drains runs in the frame after.
class MainLoop {
  public:
    void Post(std::function<void()> work);

    // Engine only: runs everything posted before this call.
    void Drain();

    std::size_t Pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine

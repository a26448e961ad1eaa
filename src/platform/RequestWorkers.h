#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Routine.h"

namespace platform {

// The threads a service client runs its requests on, one per request, each tied to the
// operation it completes. Starting a request first joins the threads whose operation is done,
// so finished threads never pile up. `JoinAll` waits for every thread still running; the owner
// calls it (after telling its requests to stop) before the members those threads use go.
// Thread-safe.
class RequestWorkers {
  public:
    RequestWorkers() = default;
    RequestWorkers(const RequestWorkers&) = delete;
    RequestWorkers& operator=(const RequestWorkers&) = delete;
    ~RequestWorkers() { JoinAll(); }

    void Launch(std::shared_ptr<engine::AsyncOperation> operation, std::function<void()> work);
    void JoinAll();

  private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<engine::AsyncOperation> operation;
    };
    std::mutex mutex_;
    std::vector<Worker> workers_;
};

}  // namespace platform

/*
 * Queues work under a mutex and runs it in posting order on the thread that calls Drain.
 */
#include "engine/MainLoop.h"

#include <utility>

namespace engine {

void MainLoop::Post(std::function<void()> work) {
    if (!work)
        return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

void MainLoop::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping lets work run unlocked, so it can call Post itself.
        batch.swap(queue_);
    }
    for (auto& work : batch)
        work();
}

std::size_t MainLoop::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace engine

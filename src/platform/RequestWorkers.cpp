/*
 * Runs each request on its own thread and joins the finished ones whenever a new one is launched.
 */
#include "platform/RequestWorkers.h"

#include <utility>

namespace platform {

void RequestWorkers::Launch(std::shared_ptr<engine::AsyncOperation> operation,
                            std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(workers_, [](Worker& worker) {
        if (!worker.operation->IsDone())
            return false;
        worker.thread.join();
        return true;
    });
    Worker worker;
    worker.operation = std::move(operation);
    worker.thread = std::thread(std::move(work));
    workers_.push_back(std::move(worker));
}

void RequestWorkers::JoinAll() {
    std::vector<Worker> workers;
    {
        // The list is taken out under the lock and joined outside it, so a slow request does not
        // block a Launch on another thread meanwhile.
        std::lock_guard<std::mutex> lock(mutex_);
        workers.swap(workers_);
    }
    for (Worker& worker : workers) {
        if (worker.thread.joinable())
            worker.thread.join();
    }
}

}  // namespace platform

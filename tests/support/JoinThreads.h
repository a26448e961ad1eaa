#pragma once

#include <mutex>
#include <thread>
#include <vector>

// Joins every thread in `threads` (guarded by `mutex`) until none is left: a thread's work may
// start another one while the earlier ones are being joined.
inline void JoinThreads(std::mutex& mutex, std::vector<std::thread>& threads) {
    while (true) {
        std::vector<std::thread> batch;
        {
            std::lock_guard lock(mutex);
            batch.swap(threads);
        }
        if (batch.empty())
            return;
        for (std::thread& thread : batch)
            thread.join();
    }
}

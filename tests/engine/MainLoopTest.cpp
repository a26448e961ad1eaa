/*
 * Checks a queue of callbacks that several threads fill and one thread drains. Posts run in order,
 * and one made by a running callback waits for the next drain.
 */
#include "engine/MainLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(MainLoop, DrainRunsPostsInOrderAndDefersPostsMadeWhileDraining) {
    MainLoop loop;
    std::vector<int> ran;
    loop.Post([&] { ran.push_back(1); });
    loop.Post([&] {
        ran.push_back(2);
        loop.Post([&] { ran.push_back(3); });
    });
    loop.Drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(loop.Pending(), 1u);
    loop.Drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(MainLoop, PostsFromOtherThreadsAllArrive) {
    MainLoop loop;
    std::atomic<int> count{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                loop.Post([&] { ++count; });
        });
    }
    int drained = 0;
    // At least ten drains overlap with the posting. From the tenth on the threads are joined, so
    // nothing new can arrive and the loop ends once the queue is empty, after 4 * 500 = 2000
    // calls.
    while (drained < 10 || loop.Pending() > 0) {
        loop.Drain();
        ++drained;
        if (drained >= 10) {
            for (auto& th : threads) {
                if (th.joinable())
                    th.join();
            }
        }
    }
    loop.Drain();
    EXPECT_EQ(count.load(), 2000);
}

}  // namespace
}  // namespace engine

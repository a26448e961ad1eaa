/*
 * Checks a notice that calls its listeners in the order they joined, and the subscription tokens
 * that keep them joined. A listener stays for as long as its token is held, and a token can be
 * moved, reset, overwritten or outlive the notice. Further tests change the set of listeners
 * during a raise, first from inside a listener and then from another thread.
 */
#include "engine/Notice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(Notice, ListenersRunInSubscriptionOrderWithTheArguments) {
    Notice<int, std::string> notice;
    std::vector<std::string> log;
    const auto a =
        notice.Subscribe([&](int n, std::string s) { log.push_back("a" + s + std::to_string(n)); });
    const auto b =
        notice.Subscribe([&](int n, std::string s) { log.push_back("b" + s + std::to_string(n)); });
    const auto c =
        notice.Subscribe([&](int n, std::string s) { log.push_back("c" + s + std::to_string(n)); });
    notice.Raise(1, "x");
    // Each entry is the listener's letter, then the text, then the number: "a" + "x" + "1".
    EXPECT_EQ(log, (std::vector<std::string>{"ax1", "bx1", "cx1"}));
}

TEST(Notice, SubscriptionsLeaveWhenDestroyedResetOrReplaced) {
    Notice<> notice;
    int first = 0;
    int second = 0;
    EXPECT_FALSE(notice.HasListeners());
    {
        // The token has to be kept in a variable; a discarded one would end the subscription
        // straight away.
        const auto scoped = notice.Subscribe([&] { ++first; });
        EXPECT_TRUE(notice.HasListeners());
        notice.Raise();
    }
    EXPECT_FALSE(notice.HasListeners());
    notice.Raise();
    EXPECT_EQ(first, 1);

    Subscription held = notice.Subscribe([&] { ++first; });
    Subscription moved = std::move(held);  // the listener moves along, it does not leave
    EXPECT_FALSE(held.IsActive());
    EXPECT_TRUE(moved.IsActive());
    notice.Raise();
    EXPECT_EQ(first, 2);
    // Assigning over a live token leaves its old listener.
    moved = notice.Subscribe([&] { ++second; });
    EXPECT_EQ(notice.ListenerCount(), 1u);
    notice.Raise();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    moved.Reset();
    // A second reset finds nothing left to leave and changes nothing.
    moved.Reset();
    EXPECT_FALSE(notice.HasListeners());
    EXPECT_EQ(notice.ListenerCount(), 0u);
}

TEST(Notice, AListenerLeavingDuringARaiseIsNotCalledAfterwards) {
    Notice<> notice;
    std::vector<std::string> log;
    // All three tokens are declared first because the middle listener captures them by reference,
    // and one of them is filled only after that listener has joined.
    Subscription self;
    Subscription later;
    Subscription earlier;
    earlier = notice.Subscribe([&] { log.push_back("earlier"); });
    self = notice.Subscribe([&] {
        // The lambda goes on using its captures after resetting its own token, so the notice has
        // to keep a leaving listener alive until its call returns.
        log.push_back("self");
        self.Reset();     // leaves from inside its own call
        later.Reset();    // removes one still to come in this raise
        earlier.Reset();  // and one already called
    });
    later = notice.Subscribe([&] { log.push_back("later"); });
    notice.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"earlier", "self"}));
    notice.Raise();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(notice.HasListeners());
}

TEST(Notice, AListenerJoinedDuringARaiseIsCalledFromTheNextRaise) {
    Notice<> notice;
    int joinedCalls = 0;
    std::vector<Subscription> joined;
    // Joins one listener at most; without the check each raise would add another. The first raise
    // leaves the count at 0 and the second brings it to 1.
    const auto joiner = notice.Subscribe([&] {
        if (joined.empty())
            joined.push_back(notice.Subscribe([&] { ++joinedCalls; }));
    });
    notice.Raise();
    EXPECT_EQ(joinedCalls, 0);
    notice.Raise();
    EXPECT_EQ(joinedCalls, 1);
}

TEST(Notice, AListenerJoinedTwiceIsCalledTwice) {
    Notice<int> notice;
    int total = 0;
    const auto listener = [&](int n) { total += n; };
    auto first = notice.Subscribe(listener);
    const auto second = notice.Subscribe(listener);
    notice.Raise(5);
    EXPECT_EQ(total, 10);
    // Two joinings of the same listener gave 5 + 5 = 10. With one gone, the next raise adds 5 and
    // makes 15.
    first.Reset();  // each token leaves only its own joining
    notice.Raise(5);
    EXPECT_EQ(total, 15);
}

TEST(Notice, ASubscriptionMayOutliveItsNotice) {
    int calls = 0;
    Subscription kept;
    Subscription other;
    {
        Notice<> notice;
        kept = notice.Subscribe([&] { ++calls; });
        other = notice.Subscribe([&] { ++calls; });
        notice.Raise();
    }
    // Both ways of dropping a token, resetting and overwriting, must work without the notice. The
    // count of 2 comes from the one raise with two listeners.
    kept.Reset();
    other = Subscription();
    EXPECT_EQ(calls, 2);
}

TEST(Notice, RaisingOnAnotherThreadWhileTheMainThreadJoinsAndLeaves) {
    // No timing is asserted: only that nothing crashes or tears, and that a listener joined
    // before the other thread started hears every one of its raises. The main thread keeps
    // joining and leaving until the raiser is done (bounded either way).
    Notice<int> notice;
    std::atomic<int> steady{0};
    std::atomic<int> transient{0};
    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
    const auto always = notice.Subscribe([&](int) { steady.fetch_add(1); });
    constexpr int kRaises = 20000;
    std::thread raiser([&] {
        // Spins until the main thread is ready, so that raising and joining overlap.
        while (!go.load()) {
        }
        for (int i = 0; i < kRaises; ++i)
            notice.Raise(i);
        done.store(true);
    });
    std::vector<std::optional<Subscription>> slots(8);
    go.store(true);
    // Makes at least 2000 passes even if the raiser finishes early, and at most a million if it is
    // slow.
    for (int i = 0; i < 1'000'000 && (i < 2000 || !done.load()); ++i) {
        // Eight slots are used in turn: passes 0 to 7 fill them, 8 to 15 empty them, and so on.
        auto& slot = slots[static_cast<std::size_t>(i) % slots.size()];
        if (slot)
            slot.reset();
        else
            slot.emplace(notice.Subscribe([&](int) { transient.fetch_add(1); }));
        // Holds on every pass because the steady listener never leaves.
        ASSERT_TRUE(notice.HasListeners());
    }
    raiser.join();
    slots.clear();
    // Only the steady count is exact. How many raises the short-lived listeners catch depends on
    // timing, so that count is not checked.
    EXPECT_EQ(steady.load(), kRaises);
    EXPECT_EQ(notice.ListenerCount(), 1u);
}

}  // namespace
}  // namespace engine

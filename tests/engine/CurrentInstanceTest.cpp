/*
 * Checks which object counts as current as instances come and go. An owner registers through a
 * member, so its lifetime decides when it is current and when an earlier one takes over again. By
 * default the record is kept per thread; a process-wide scope shares it between threads.
 */
#include "engine/CurrentInstance.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

namespace engine {
namespace {

struct Service {
    // Passing false makes an instance that never registers as current.
    explicit Service(bool makeCurrent = true) : current(this, makeCurrent) {}
    CurrentInstance<Service> current;
};

TEST(CurrentInstanceTest, TheNewestLiveInstanceIsCurrentAndItsEndRestoresTheOneItReplaced) {
    EXPECT_EQ(CurrentInstance<Service>::Get(), nullptr);
    {
        Service outer;
        EXPECT_EQ(CurrentInstance<Service>::Get(), &outer);
        {
            Service inner;
            EXPECT_EQ(CurrentInstance<Service>::Get(), &inner);
        }
        EXPECT_EQ(CurrentInstance<Service>::Get(), &outer);
    }
    EXPECT_EQ(CurrentInstance<Service>::Get(), nullptr);
}

TEST(CurrentInstanceTest, AnInstanceThatEndsOutOfOrderIsNeverCurrentAgain) {
    Service base;
    auto first = std::make_unique<Service>();
    auto second = std::make_unique<Service>();
    // Ends the older one while the newer is current. When the newer ends too, the lookup must skip
    // the dead one and reach base.
    first.reset();
    EXPECT_EQ(CurrentInstance<Service>::Get(), second.get()) << "the newer one stays current";
    second.reset();
    EXPECT_EQ(CurrentInstance<Service>::Get(), &base) << "not the one that ended before";

    auto third = std::make_unique<Service>();
    auto fourth = std::make_unique<Service>();
    auto fifth = std::make_unique<Service>();
    // Here the gap lies in the middle: once fifth ends, fourth is gone and third is next.
    fourth.reset();
    fifth.reset();
    EXPECT_EQ(CurrentInstance<Service>::Get(), third.get());
    third.reset();
    EXPECT_EQ(CurrentInstance<Service>::Get(), &base);
}

TEST(CurrentInstanceTest, APrivateInstanceIsNeverCurrentAndChangesNothing) {
    Service shared;
    {
        Service hidden(false);
        EXPECT_EQ(CurrentInstance<Service>::Get(), &shared);
    }
    EXPECT_EQ(CurrentInstance<Service>::Get(), &shared);
}

TEST(CurrentInstanceTest, EachThreadHasItsOwnCurrentInstance) {
    Service mine;
    // The optional tells a thread that saw null from one that stored nothing.
    std::optional<Service*> seenThere;
    std::optional<Service*> afterOwn;
    std::thread other([&] {
        seenThere = CurrentInstance<Service>::Get();
        Service theirs;
        // This address dangles once the thread ends, so it is only compared with null.
        afterOwn = CurrentInstance<Service>::Get() == &theirs ? &theirs : nullptr;
    });
    other.join();
    EXPECT_EQ(seenThere, nullptr);
    EXPECT_NE(afterOwn, nullptr);
    EXPECT_EQ(CurrentInstance<Service>::Get(), &mine);
}

struct Shared {
    Shared() : current(this) {}
    CurrentInstance<Shared, CurrentScope::Process> current;
};

TEST(CurrentInstanceTest, AProcessWideInstanceIsCurrentOnEveryThread) {
    Shared shared;
    Shared* seenThere = nullptr;
    std::thread other([&] { seenThere = CurrentInstance<Shared, CurrentScope::Process>::Get(); });
    // Joined before the result is read and before the shared instance ends.
    other.join();
    EXPECT_EQ(seenThere, &shared);
}

}  // namespace
}  // namespace engine

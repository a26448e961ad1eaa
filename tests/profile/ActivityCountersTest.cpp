/*
 * Reports ads, banner clicks and in-app events to the counters and checks what reaches the
 * settings store and the property sink. One test seeds a stored total, reports one more ad and
 * looks for the average among the sent properties; the other leaves out first the sink, then the
 * store.
 */
#include "profile/ActivityCounters.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/MemorySettings.h"

using namespace spotdiff;

namespace {

using Sent = std::vector<std::pair<UserProperty, std::string>>;

// The average-videos property comes from the session count the caller passes: a count that is
// not known (0) sets no property, whatever the total.
TEST(ActivityCounters, TheAveragePropertyFollowsThePassedSessionCount) {
    struct Case {
        const char* name;
        int videosBefore;
        int sessions;
        std::optional<std::string> average;
    };
    // The ad reported in the loop comes on top of videosBefore, so 8 makes 9 videos. Nine over two
    // sessions give "2", not 4, so the property is not the plain quotient; 3 over 2 sends nothing.
    const std::vector<Case> cases = {
        {"no session known", 40, 0, std::nullopt},
        {"9 videos in 2 sessions", 8, 2, "2"},
        {"3 videos in 2 sessions", 2, 2, std::nullopt},
        {"10 in 2", 9, 2, "5"},
        {"14 in 2", 13, 2, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::MemorySettings settings;
        settings.SetInt(ActivityCounters::kTotalAdsSeenKey, c.videosBefore);
        Sent sent;
        const ActivityCounters::PropertySink sink = [&sent](UserProperty p, const std::string& v) {
            sent.emplace_back(p, v);
        };
        ActivityCounters(&settings, sink).AdSeen(AdPlacement::RescueRemainingPopup, c.sessions);
        std::optional<std::string> average;
        for (const auto& [property, value] : sent)
            if (property == UserProperty::Adwatcher_AVG)
                average = value;
        EXPECT_EQ(average, c.average);
        // The placement's own counter goes up even in the rows that send no average.
        EXPECT_EQ(settings.GetInt(ActivityCounters::kTotalRewardedOtherAdsKey), 1);
    }
}

TEST(ActivityCounters, AreStoredWithoutASinkAndReadAsNothingWithoutAStore) {
    engine::MemorySettings settings;
    const ActivityCounters::PropertySink none;
    ActivityCounters counters(&settings, none);
    counters.AdSeen(AdPlacement::LevelFailedPopup, 1);
    counters.BannerClicked(false);
    counters.InApp(false);
    EXPECT_EQ(counters.AdsSeen(), 1);
    EXPECT_EQ(settings.GetInt(ActivityCounters::kTotalLevelSkipAdsKey), 1);
    EXPECT_EQ(counters.BannerClicks(), 1);
    EXPECT_EQ(counters.InApps(), 1);

    const ActivityCounters storeless(nullptr, none);
    EXPECT_EQ(storeless.AdsSeen(), 0);
    EXPECT_EQ(storeless.ShopOpens(), 0);
    // Played days read as 1 without a store, while the other two counts read as 0.
    EXPECT_EQ(storeless.PlayedDays(), 1);
}

}  // namespace

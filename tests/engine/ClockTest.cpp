/*
 * Steps a manual clock by hand and checks how scaled time, real time and wall time move apart.
 * Frames drive all three, while a background gap leaves scaled time and the frame count alone. The
 * remaining tests turn a wall-clock instant into calendar fields for a given offset from UTC.
 */
#include "engine/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace engine {
namespace {

using std::chrono::seconds;

TEST(Clock, FrameAdvancesScaledRealAndWallTime) {
    ManualClock clock;
    clock.SetTimeScale(0.5);
    clock.BeginFrame(0.1);
    EXPECT_EQ(clock.FrameCount(), 1);
    EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.05);
    EXPECT_DOUBLE_EQ(clock.UnscaledDeltaTime(), 0.1);
    EXPECT_DOUBLE_EQ(clock.Time(), 0.05);
    EXPECT_DOUBLE_EQ(clock.RealtimeSinceStartup(), 0.1);
    // Wall time follows the unscaled 0.1 s, not the halved game time.
    EXPECT_EQ(clock.UtcNow(), ManualClock::DefaultStart() + std::chrono::milliseconds(100));
}

TEST(Clock, LongFrameCapsScaledTimeButNotRealTime) {
    ManualClock clock;
    clock.BeginFrame(5.0);
    // A frame adds at most a third of a second of game time, however long it really took.
    EXPECT_DOUBLE_EQ(clock.DeltaTime(), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(clock.Time(), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(clock.RealtimeSinceStartup(), 5.0);
}

TEST(Clock, BackgroundGapMovesRealAndWallTimeOnly) {
    ManualClock clock;
    clock.BeginFrame(0.02);
    const std::int64_t unixBefore = clock.UnixSeconds();
    clock.AdvanceBackground(150.0);
    EXPECT_EQ(clock.FrameCount(), 1);
    EXPECT_DOUBLE_EQ(clock.Time(), 0.02);
    EXPECT_DOUBLE_EQ(clock.RealtimeSinceStartup(), 150.02);
    // Both readings are whole seconds. The gap is whole too, so the 0.02 s fraction cannot shift
    // the difference.
    EXPECT_EQ(clock.UnixSeconds() - unixBefore, 150);
}

TEST(Clock, NegativeStepsAndScalesAreClampedToZero) {
    ManualClock clock;
    clock.SetTimeScale(-2.0);
    clock.BeginFrame(-1.0);
    EXPECT_DOUBLE_EQ(clock.TimeScale(), 0.0);
    EXPECT_DOUBLE_EQ(clock.Time(), 0.0);
    // Shows the clamped step on its own, since a scale of 0 would already hold game time at 0.
    EXPECT_DOUBLE_EQ(clock.RealtimeSinceStartup(), 0.0);
}

struct BreakDownCase {
    std::int64_t unixSeconds;
    // Minutes to add to UTC, so zones to the west are negative.
    int offsetMinutes;
    LocalDateTime expected;
};

// Day of year counts from 1, and Thursday is 4 in the day of week. The row before the epoch needs
// rounding down: -86400 is exactly midnight on 1969-12-31.
TEST(Clock, BreakDownGivesCalendarFieldsInTheOffsetZone) {
    const BreakDownCase cases[] = {
        // 2026-01-01 00:00:00 UTC, a Thursday, day 1.
        {1767225600, 0, {2026, 1, 1, 0, 0, 0, 0, 1, 4, 0}},
        // One minute earlier, seen at UTC+1: still 2026-01-01 00:59.
        {1767225540, 60, {2026, 1, 1, 0, 59, 0, 0, 1, 4, 60}},
        // The same instant at UTC-5: 2025-12-31 18:59, day 365, a Wednesday.
        {1767225540, -300, {2025, 12, 31, 18, 59, 0, 0, 365, 3, -300}},
        // Leap day 2024-02-29 12:30:15 UTC is day 60; 2024-12-31 is day 366.
        {1709209815, 0, {2024, 2, 29, 12, 30, 15, 0, 60, 4, 0}},
        {1735646400, 0, {2024, 12, 31, 12, 0, 0, 0, 366, 2, 0}},
        // Before the epoch.
        {-86400, 0, {1969, 12, 31, 0, 0, 0, 0, 365, 3, 0}},
    };
    for (const auto& c : cases) {
        const LocalDateTime t = BreakDown(WallTime{seconds{c.unixSeconds}}, c.offsetMinutes);
        SCOPED_TRACE(c.unixSeconds);
        EXPECT_EQ(t.year, c.expected.year);
        EXPECT_EQ(t.month, c.expected.month);
        EXPECT_EQ(t.day, c.expected.day);
        EXPECT_EQ(t.hour, c.expected.hour);
        EXPECT_EQ(t.minute, c.expected.minute);
        EXPECT_EQ(t.second, c.expected.second);
        EXPECT_EQ(t.dayOfYear, c.expected.dayOfYear);
        EXPECT_EQ(t.dayOfWeek, c.expected.dayOfWeek);
        EXPECT_EQ(t.utcOffsetMinutes, c.expected.utcOffsetMinutes);
    }
}

TEST(Clock, ManualLocalTimeFollowsTheConfiguredOffset) {
    // The instant is 2025-12-31 23:59 UTC: an hour ahead it reads 00:59 in 2026, an hour behind
    // 22:59 in 2025. Only the offset changes.
    ManualClock clock(WallTime{seconds{1767225540}}, 60);
    EXPECT_EQ(clock.LocalNow().year, 2026);
    clock.SetUtcOffsetMinutes(-60);
    EXPECT_EQ(clock.LocalNow().year, 2025);
}

}  // namespace
}  // namespace engine

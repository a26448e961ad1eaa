/*
 * Draws thousands of values from seeded generators and checks their bounds, repeatability and
 * evenness. Each test seeds its own generators with fixed numbers, so no state passes between
 * tests and the statistical checks repeat exactly while the draw algorithm stays the same. Where
 * the order or consumption of draws matters, two generators with one seed run side by side and
 * their results are compared. A change in how many bits a draw uses shifts the later draws, and so
 * can move the counts in the bucket and shuffle tests.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <numeric>
#include <span>
#include <vector>

namespace engine {
namespace {

constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();
constexpr float floatMax = std::numeric_limits<float>::max();

TEST(Random, IntegerRangesExcludeTheUpperBound) {
    struct Case {
        int min;
        int maxExclusive;
        bool everyValueSeen;  // small ranges: both ends and everything between must come up
    };
    // From intMin to intMax there are 4294967295 values, more than an int can count, so a width
    // computed in int would overflow.
    const std::vector<Case> cases = {
        {0, 1, true},
        {0, 2, true},
        {30, 50, true},
        {-5, 5, true},
        {100000, 1000001, false},
        {10000, 200000, false},
        {intMin, intMax, false},
        {intMax - 1, intMax, true},
        {intMin, intMin + 3, true},
    };
    Random random(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.maxExclusive << ")");
        std::map<int, int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int value = random.Range(c.min, c.maxExclusive);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.maxExclusive);
            ++seen[value];
        }
        // The guard also keeps the subtraction within int. The widest flagged range has 20 values,
        // so 5000 draws leave practically no chance of missing one.
        if (c.everyValueSeen) {
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.maxExclusive - c.min));
        }
    }
}

TEST(Random, EmptyIntegerRangeGivesMinAndUsesNoBits) {
    Random random(11);
    // Stays in step with random only if the three empty ranges consume nothing; one stray draw
    // would make the last comparison differ.
    Random untouched(11);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(9, 3), 9);
    EXPECT_EQ(random.Range(intMax, intMin), intMax);
    EXPECT_EQ(random.Range(0, 1000), untouched.Range(0, 1000));
}

TEST(Random, FloatRangesStayWithinBothBounds) {
    struct Case {
        float min;
        float max;
    };
    // 0.1f and 0.10000001f are neighbouring floats, so rounding can easily step outside. From
    // -floatMax to floatMax the width exceeds floatMax, so max - min would be infinite in float.
    const std::vector<Case> cases = {
        {1.0f, 1.8f},        {0.0f, 1.0f},          {-3.0f, -2.5f},
        {5.0f, 1.0f},  // reversed bounds
        {0.1f, 0.10000001f}, {-floatMax, floatMax}, {0.0f, floatMax},
    };
    Random random(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
        const float low = std::min(c.min, c.max);
        const float high = std::max(c.min, c.max);
        for (int i = 0; i < 5000; ++i) {
            const float value = random.Range(c.min, c.max);
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
        }
    }
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 5000; ++i) {
        const float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
    }
}

TEST(Random, SameSeedSameDraws) {
    const auto draws = [](Random& random) {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            // Integers below 1000000 are exact in a float (exact up to 16777216), so the cast
            // can't hide a difference.
            out.push_back(static_cast<float>(random.Range(0, 1000000)));
            out.push_back(random.Range(-4.0f, 4.0f));
            out.push_back(random.Value());
        }
        return out;
    };
    Random first(42);
    Random second(42);
    const std::vector<float> reference = draws(first);
    EXPECT_EQ(draws(second), reference);

    // Reseeding restarts the sequence; another seed gives another one.
    draws(first);
    first.Seed(42);
    EXPECT_EQ(draws(first), reference);
    Random other(43);
    EXPECT_NE(draws(other), reference);
}

TEST(Random, DrawsSpreadOverTheWholeRange) {
    Random random(2024);
    std::array<int, 10> integerBuckets{};
    std::array<int, 10> valueBuckets{};
    for (int i = 0; i < 10000; ++i) {
        ++integerBuckets[static_cast<std::size_t>(random.Range(0, 10))];
        // Value() may return exactly 1.0, which gives index 10; the clamp puts it in the last
        // bucket.
        const auto bucket =
            std::min(static_cast<std::size_t>(random.Value() * 10.0f), std::size_t{9});
        ++valueBuckets[bucket];
    }
    // An even spread puts about 1000 draws in each bucket, so 500 catches gross bias without
    // failing on noise.
    for (std::size_t b = 0; b < 10; ++b) {
        EXPECT_GT(integerBuckets[b], 500) << "integer bucket " << b;
        EXPECT_GT(valueBuckets[b], 500) << "value bucket " << b;
    }
}

TEST(Random, ShuffleIsADeterministicPermutation) {
    std::vector<int> items(52);
    std::iota(items.begin(), items.end(), 0);
    std::vector<int> again = items;

    Random random(99);
    Random twin(99);
    random.Shuffle(items);
    // Passing a span must consume the same draws as passing the vector.
    twin.Shuffle(std::span(again));
    EXPECT_EQ(items, again);
    std::vector<int> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(52);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(sorted, identity);
    // Rules out a shuffle that does nothing, which would pass the permutation check above.
    EXPECT_NE(items, identity);

    std::vector<int> empty;
    random.Shuffle(empty);
    std::array<int, 1> single{5};
    random.Shuffle(single);
    EXPECT_EQ(single[0], 5);
}

// Drawing j from the whole range instead of [k, count) still permutes, but favours some
// orders: with three items some orders come up 8889 times in 60000 and others 11111.
TEST(Random, ShuffleMakesEveryOrderEquallyLikely) {
    Random random(5);
    std::map<std::array<int, 3>, int> orders;
    for (int i = 0; i < 60000; ++i) {
        std::array<int, 3> items{0, 1, 2};
        random.Shuffle(items);
        ++orders[items];
    }
    // An order that never came up has no map entry, so the loop below could not notice it.
    ASSERT_EQ(orders.size(), 6u);
    // The fair count is 60000 / 6 = 10000 with a standard deviation near 91, so the limits leave
    // over five deviations yet exclude 8889 and 11111.
    for (const auto& [order, count] : orders) {
        EXPECT_GT(count, 9500) << order[0] << order[1] << order[2];
        EXPECT_LT(count, 10500) << order[0] << order[1] << order[2];
    }
}

TEST(Random, PickReturnsAnElementOrNullForNothing) {
    Random random(8);
    const std::vector<int> items{10, 20, 30};
    std::map<int, int> seen;
    for (int i = 0; i < 300; ++i) {
        const int* picked = random.Pick(items);
        ASSERT_NE(picked, nullptr);
        // The address must lie inside items, which a pointer to a copy would not.
        ASSERT_GE(picked, items.data());
        ASSERT_LT(picked, items.data() + items.size());
        ++seen[*picked];
    }
    EXPECT_EQ(seen.size(), 3u);

    std::vector<int> none;
    EXPECT_EQ(random.Pick(none), nullptr);
    EXPECT_EQ(random.Pick(std::span<const int>()), nullptr);

    // A mutable container must yield a writable pointer into itself; 7 is in neither slot
    // beforehand.
    std::array<int, 2> editable{1, 2};
    *random.Pick(editable) = 7;
    EXPECT_TRUE(editable[0] == 7 || editable[1] == 7);
}

}  // namespace
}  // namespace engine

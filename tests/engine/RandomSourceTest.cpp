/*
 * Checks that a draw depends only on the clock's reading and n, by fixing the reading and
 * comparing the index that comes back. Each test hands a FixedClock to a RandomSource, and setting
 * that clock later steers the next draw, so the source must read it afresh each time.
 */
#include "RandomSource.h"
#include "FixedClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvarn {
namespace {

struct DrawCase {
    std::uint32_t ticks;
    std::uint32_t n;
    std::uint32_t expected;
};

TEST(RandomIndex, FollowsTheSeedStepAndScaleFormula)
{
    // Expected values worked out apart from the code: seed = ticks * 134775813 + 1
    // mod 2^32, result = (n * seed) >> 32.
    const DrawCase cases[] = {
        {0, 10, 0},
        {0xFFFFFFFFu, 10, 9},
        {1, 10, 0},
        {123456789, 8, 4},
        {987654321, 5, 3},
        {0xDEADBEEFu, 1, 0},
        {0xDEADBEEFu, 0, 0},
        {42, 4294967295u, 1365616850},
    };
    // With ticks 1 the seed is 134775814; ten times that is still below 2^32, so the index is 0.
    for (const auto& c : cases) {
        test::FixedClock clock(c.ticks);
        RandomSource random(clock);
        EXPECT_EQ(random.RandomIndex(c.n), c.expected) << "ticks " << c.ticks << " n " << c.n;
    }
}

TEST(RandomIndex, ReseedsFromTheClockAtEveryDraw)
{
    test::FixedClock clock(123456789);
    RandomSource random(clock);
    EXPECT_EQ(random.RandomIndex(8), 4u);
    EXPECT_EQ(random.RandomIndex(8), 4u); // same reading, same draw: nothing carried over
}

TEST(RandomIndex, EveryIndexHasPracticallyTheSameChance)
{
    for (std::uint32_t n : {5u, 8u, 10u}) {
        std::vector<int> counts(n);
        test::FixedClock clock;
        RandomSource random(clock);
        constexpr int kDraws = 100000;
        for (int ticks = 0; ticks < kDraws; ++ticks) {
            // The largest reading, 99999 * 7919, stays below 2^32, so no reading repeats.
            clock.Set(static_cast<std::uint32_t>(ticks) * 7919u);
            const auto index = random.RandomIndex(n);
            ASSERT_LT(index, n);
            ++counts[index];
        }
        // A count may stray by 1000: for n = 5, 19000 to 21000 pass.
        for (std::uint32_t i = 0; i < n; ++i)
            EXPECT_NEAR(counts[i], kDraws / static_cast<double>(n), kDraws * 0.01) << "n " << n << " index " << i;
    }
}

TEST(RandomIndex, TestClockCanAimAtAnyIndex)
{
    test::FixedClock clock;
    RandomSource random(clock);
    // For n below 10 every index is tried; 1000 goes in steps of 101, up to 909.
    for (std::uint32_t n : {1u, 2u, 5u, 8u, 10u, 1000u})
        for (std::uint32_t i = 0; i < n; i += 1 + n / 10) {
            clock.Set(test::FixedClock::ForIndex(i, n));
            EXPECT_EQ(random.RandomIndex(n), i) << "n " << n;
        }
}

} // namespace
} // namespace kvarn

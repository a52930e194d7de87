/*
 * Checks the game's random functions against the linear congruential step state = state *
 * 1103515245 + 12345 modulo 2^32 on a signed 32-bit state. Random turns the new state into a float
 * draw, and RandomInt, RandomIndex and RandomRange scale that draw. StateBefore inverts one step,
 * so a test can choose the state the next draw produces and reach both ends of each range exactly.
 */
#include "Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace
{
    const std::uint32_t multiplier = 1103515245u;

    // The state whose next step gives the wanted state, so that a test can
    // force any draw.
    std::int32_t StateBefore(std::int32_t wanted)
    {
        // Newton iteration for the multiplier's inverse modulo 2^32. An odd m has m * m ≡ 1 mod 8,
        // so starting from m gives 3 correct low bits. Each step doubles them (6, 12, 24, 48), so
        // five steps cover all 32, and unsigned wrapping keeps every product modulo 2^32.
        std::uint32_t inverse = multiplier;
        for (int step = 0; step < 5; ++step)
            inverse *= 2u - multiplier * inverse;
        // Undoes the step: subtract the increment, then multiply by the inverse, all modulo 2^32.
        return static_cast<std::int32_t>((static_cast<std::uint32_t>(wanted) - 12345u) * inverse);
    }
}

TEST(Random, FirstDrawFromZeroStepsTheStateTo12345)
{
    std::int32_t state = 0;
    float r = Random(state);
    EXPECT_EQ(state, 12345);
    // The draw is (state + 2^31) / 2^32, so the new state 12345 gives just over one half.
    EXPECT_FLOAT_EQ(r, static_cast<float>((12345.0 + 2147483648.0) / 4294967296.0));
}

TEST(Random, StepWrapsModulo2To32)
{
    const std::int32_t states[] = { 0, 1, -1, INT32_MAX, INT32_MIN, 12345, 987654321 };
    for (std::int32_t start : states)
    {
        SCOPED_TRACE(start);
        std::int32_t state = start;
        Random(state);
        // The expected value is computed in 64 bits and masked to 32, independent of how Random
        // wraps. The starting states cover 0, ±1 and both signed extremes.
        std::uint64_t expected = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(start)) * multiplier + 12345u) & 0xFFFFFFFFu;
        EXPECT_EQ(static_cast<std::uint32_t>(state), expected);
    }
}

TEST(Random, DrawsAtTheEndsOfTheRangeStayInRange)
{
    // New states near 2^31 - 1 give r at or just below 1 in single precision;
    // -2^31 gives exactly 0.
    struct Case { std::int32_t newState; int min; int max; int expected; };
    // A new state of INT32_MIN gives a draw of exactly 0, so RandomInt yields its minimum (3, -3
    // or 0). A new state at or just below INT32_MAX yields the maximum, including the one-value
    // ranges 0..0 and 1..1.
    const Case cases[] = {
        { INT32_MAX, 6, 9, 9 },
        { INT32_MAX - 255, 6, 9, 9 },
        { INT32_MAX, 8, 12, 12 },
        { INT32_MAX - 255, 8, 12, 12 },
        { INT32_MAX, 3, 7, 7 },
        { INT32_MAX, 0, 0, 0 },
        { INT32_MAX, 1, 1, 1 },
        { INT32_MIN, 3, 7, 3 },
        { INT32_MIN, -3, 2, -3 },
        { INT32_MIN, 0, 5, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.newState << " " << c.min << ".." << c.max);
        std::int32_t state = StateBefore(c.newState);
        EXPECT_EQ(RandomInt(state, c.min, c.max), c.expected);
        EXPECT_EQ(state, c.newState);
    }

    const std::int32_t highStates[] = { INT32_MAX, INT32_MAX - 127, INT32_MAX - 255 };
    for (std::int32_t newState : highStates)
    {
        SCOPED_TRACE(newState);
        std::int32_t state = StateBefore(newState);
        EXPECT_LT(Random(state), 1.0f);
        // RandomIndex must stay within 0..n inclusive for every n up to 1000, even when the draw
        // is at its top.
        for (int n = 0; n <= 1000; ++n)
        {
            state = StateBefore(newState);
            int index = RandomIndex(state, n);
            EXPECT_LE(index, n);
            EXPECT_GE(index, 0);
        }
    }
}

TEST(Random, RandomIntThreeToSevenYieldsExactlyThreeToSeven)
{
    std::int32_t state = 12345;
    std::set<int> seen;
    // 100000 draws from state 12345 must reach all five values and nothing outside them.
    for (int draw = 0; draw < 100000; ++draw)
        seen.insert(RandomInt(state, 3, 7));
    EXPECT_EQ(seen, (std::set<int>{ 3, 4, 5, 6, 7 }));
}

TEST(Random, RandomIndexCoversZeroToN)
{
    struct Case { int n; std::set<int> values; };
    const Case cases[] = {
        { 0, { 0 } },
        { 1, { 0, 1 } },
        { 4, { 0, 1, 2, 3, 4 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.n);
        std::int32_t state = 777;
        std::set<int> seen;
        for (int draw = 0; draw < 10000; ++draw)
            seen.insert(RandomIndex(state, c.n));
        EXPECT_EQ(seen, c.values);
    }
}

TEST(Random, RandomRangeStaysBelowItsEnd)
{
    // INT32_MIN gives a draw of 0, so RandomRange returns exactly its start, -1, while the top
    // draw must stay below the end.
    std::int32_t state = StateBefore(INT32_MAX);
    float value = RandomRange(state, -1.0f, 1.0f);
    EXPECT_LT(value, 1.0f);
    state = StateBefore(INT32_MIN);
    EXPECT_EQ(RandomRange(state, -1.0f, 1.0f), -1.0f);
}

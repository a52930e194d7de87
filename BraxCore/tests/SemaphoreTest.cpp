/*
 * Tests Semaphore(initial, maximum). Release(n) returns false and adds nothing when n is 0 or when
 * the count would pass the maximum. For example, from 1 with maximum 2, Release(2) fails and a
 * following Release() still succeeds. Each Wait takes one unit.
 */
#include "ExpectBlocks.h"

#include <BraxCore/Semaphore.h>

#include <gtest/gtest.h>

#include <cstdint>

TEST(Semaphore, ReleaseStopsAtTheMaximum)
{
    BraxCore::Threading::Semaphore semaphore(0, 2);
    EXPECT_TRUE(semaphore.Release());
    EXPECT_FALSE(semaphore.Release(2));
    EXPECT_TRUE(semaphore.Release());
    EXPECT_FALSE(semaphore.Release());
    EXPECT_FALSE(semaphore.Release(0));
    semaphore.Wait();
    semaphore.Wait();
    ExpectBlocksUntil([&] { semaphore.Wait(); }, [&] { semaphore.Release(); });
}

TEST(Semaphore, CountNearTheLargestMaximumDoesNotOverflow)
{
    const std::int32_t maximum = 0x7FFFFFFF;
    BraxCore::Threading::Semaphore semaphore(maximum - 1, maximum);
    // maximum - 1 + 2 would overflow int32, yet Release must still refuse it.
    EXPECT_FALSE(semaphore.Release(2));
    EXPECT_TRUE(semaphore.Release());
    EXPECT_FALSE(semaphore.Release());
    semaphore.Wait();
    EXPECT_TRUE(semaphore.Release());
}

TEST(Semaphore, ReleasingSeveralUnitsLetsAsManyWaitsThrough)
{
    BraxCore::Threading::Semaphore semaphore(0, 0x7FFFFFFF);
    ExpectBlocksUntil([&] {
        semaphore.Wait();
        semaphore.Wait();
    }, [&] { semaphore.Release(2); });
}

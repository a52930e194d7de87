#include "models/import/RunningBackstop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace BraxEngine;
using namespace std::chrono_literals;

// The import's backstop counts the time the engine ran, not the time it was
// stopped: a look that comes long after the last one counts as a short gap.

namespace
{
    RunningBackstop::Clock::time_point fakeNow;

    RunningBackstop::Clock::time_point FakeNow()
    {
        return fakeNow;
    }
}

TEST(RunningBackstop, CountsTheTimeBetweenLooksButNotAStop)
{
    struct Case
    {
        const char* name;
        std::uint64_t limit;                               // milliseconds
        std::vector<std::chrono::milliseconds> gaps;       // before each look
        std::vector<std::chrono::milliseconds> left;       // after each look
    };
    const Case cases[] = {
        {"looks every 100 ms", 1000, {100ms, 100ms, 300ms, 500ms}, {900ms, 800ms, 500ms, 0ms}},
        // Ctrl-Z 0.3 s after the start, resumed 30 s later.
        {"a stop of 30 s", 14000, {100ms, 100ms, 100ms, 30s, 100ms}, {13900ms, 13800ms, 13700ms, 12700ms, 12600ms}},
        // A stop of 45 s in the middle of the import, and another one.
        {"two stops of 45 s", 40000, {100ms, 45s, 45s}, {39900ms, 38900ms, 37900ms}},
        // Still the backstop: a wait that never ends passes it by its looks.
        {"many looks pass it", 250, {100ms, 100ms, 100ms, 100ms}, {150ms, 50ms, 0ms, 0ms}},
        {"a clock that goes back counts nothing", 1000, {100ms, -50ms, 100ms}, {900ms, 900ms, 800ms}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fakeNow = RunningBackstop::Clock::time_point(1000s);
        RunningBackstop backstop(c.limit, FakeNow);
        ASSERT_EQ(c.gaps.size(), c.left.size());
        for (std::size_t look = 0; look < c.gaps.size(); ++look)
        {
            fakeNow += c.gaps[look];
            EXPECT_EQ(c.left[look].count(), backstop.Left().count()) << "look " << look;
        }
    }
}

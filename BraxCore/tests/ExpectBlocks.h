#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// Runs `blocking` on a helper thread, checks that it has not returned a moment
// later, then runs `release` on this thread and checks that the helper gets
// through. A correct lock always passes; the pause only gives a broken one
// the chance to show itself, so no timing can make a sound build fail.
inline void ExpectBlocksUntil(const std::function<void()>& blocking, const std::function<void()>& release)
{
    std::atomic<bool> returned(false);
    std::thread helper([&] {
        blocking();
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned) << "returned before it was released";
    release();
    helper.join();
    EXPECT_TRUE(returned);
}

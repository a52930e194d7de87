#include <BraxCore/Timer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Timer, UpdateMeasuresTheTimeSinceTheLastReading)
{
    const double beforeConstruction = BraxCore::GetTimeInSeconds();
    BraxCore::Timer timer;
    EXPECT_GE(timer.lastTime, beforeConstruction);
    EXPECT_GE(timer.delta, 0.0);

    // Only a lower bound: a sleep lasts at least as long as asked, on the
    // same monotonic clock, but may last any longer on a busy machine.
    const double constructed = timer.lastTime;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double delta = timer.Update();
    EXPECT_GE(delta, 0.020);
    EXPECT_EQ(delta, timer.delta);
    EXPECT_DOUBLE_EQ(constructed + delta, timer.lastTime);
    EXPECT_GE(BraxCore::GetTimeInSeconds(), timer.lastTime);

    const double lastTime = timer.lastTime;
    EXPECT_GE(timer.Update(), 0.0);
    EXPECT_DOUBLE_EQ(lastTime + timer.delta, timer.lastTime);
}

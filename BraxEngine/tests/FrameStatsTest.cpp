#include <BraxEngine/FrameStats.h>

#include <gtest/gtest.h>

#include <chrono>

using BraxEngine::FrameStageTimes;
using BraxEngine::FrameStats;

namespace
{
    FrameStats::Clock::duration Milliseconds(double value)
    {
        return std::chrono::duration_cast<FrameStats::Clock::duration>(
            std::chrono::duration<double, std::milli>(value));
    }
}

TEST(FrameStatsTest, MeanPercentileAndMaximumOfTheFrames)
{
    // 95 frames of 2 ms and 5 of 40 ms: the 95th percentile is still 2 ms (the
    // upper edge of its bin), the 96th already 40 (the maximum, below its bin's
    // edge); a frame beyond the histogram keeps its true maximum.
    FrameStageTimes swap;
    FrameStageTimes gui;
    for (int frame = 0; frame < 100; ++frame)
    {
        swap.Add(frame < 95 ? 2.01 : 40.01);
        gui.Add(frame == 99 ? 900.0 : 1.0);
    }
    EXPECT_EQ(100u, swap.GetCount());
    EXPECT_NEAR(0.95 * 2.01 + 0.05 * 40.01, swap.GetMean(), 1e-9);
    EXPECT_NEAR(2.05, swap.GetPercentile(0.95), 1e-9);
    EXPECT_NEAR(40.01, swap.GetPercentile(0.96), 1e-9);
    EXPECT_NEAR(40.01, swap.GetMaximum(), 1e-9);
    EXPECT_NEAR(900.0, gui.GetPercentile(1.0), 1e-9);

    FrameStageTimes none;
    EXPECT_EQ(0.0, none.GetMean());
    EXPECT_EQ(0.0, none.GetPercentile(0.95));
    swap.Clear();
    EXPECT_EQ(0u, swap.GetCount());
    EXPECT_EQ(0.0, swap.GetPercentile(0.95));
}

TEST(FrameStatsTest, APercentileIsNeverAboveTheMaximum)
{
    // A percentile is its bin's upper edge, which the slowest frame of the
    // bin need not reach.
    struct Case
    {
        const char* what;
        double milliseconds;
        double fraction;
    };
    const Case cases[] = {{"waits far below a bin", 0.002, 0.95},
                          {"frames inside a bin", 3.01, 0.95},
                          {"the whole run", 0.02, 1.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FrameStageTimes times;
        for (int frame = 0; frame < 20; ++frame)
            times.Add(c.milliseconds);
        EXPECT_NEAR(c.milliseconds, times.GetPercentile(c.fraction), 1e-12);
        EXPECT_LE(times.GetPercentile(c.fraction), times.GetMaximum());
    }
}

TEST(FrameStatsTest, RecordingIsTakenOutOfTheUpdateAroundIt)
{
    struct Case
    {
        double update, recording, expectedUpdate;
    };
    const Case cases[] = {{10.0, 4.0, 6.0}, {3.0, 3.0, 0.0}, {0.0, 2.0, 0.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.update);
        FrameStats stats;
        stats.Add(BraxEngine::FrameStage_Update, Milliseconds(c.update));
        stats.Add(BraxEngine::FrameStage_Recording, Milliseconds(c.recording));
        stats.EndFrame();
        EXPECT_NEAR(c.expectedUpdate, stats.GetRun(BraxEngine::FrameStage_Update).GetMean(), 1e-6);
        EXPECT_NEAR(c.recording, stats.GetRun(BraxEngine::FrameStage_Recording).GetMean(), 1e-6);
    }
}

TEST(FrameStatsTest, ASpanStartsAfterTheFrameThatRestartsIt)
{
    // The frame that restarts the span (a level being generated) counts for
    // the run only; the span holds the frames after it.
    FrameStats stats;
    const double frames[] = {1.0, 1.0, 500.0, 4.0, 6.0};
    for (double milliseconds : frames)
    {
        stats.Add(BraxEngine::FrameStage_Frame, Milliseconds(milliseconds));
        if (milliseconds == 500.0)
            stats.RestartSpan();
        stats.EndFrame();
    }
    EXPECT_EQ(5u, stats.GetFrameCount());
    EXPECT_EQ(2u, stats.GetSpan(BraxEngine::FrameStage_Frame).GetCount());
    EXPECT_NEAR(5.0, stats.GetSpan(BraxEngine::FrameStage_Frame).GetMean(), 1e-6);
    EXPECT_NEAR(500.0, stats.GetRun(BraxEngine::FrameStage_Frame).GetMaximum(), 1e-6);
}

TEST(FrameStatsTest, StageTimerAddsOnlyToTheActiveStatistics)
{
    FrameStats stats;
    FrameStats::active.store(&stats);
    {
        BraxEngine::FrameStageTimer timer(BraxEngine::FrameStage_Execution);
        const auto start = FrameStats::Clock::now();
        while (FrameStats::Clock::now() - start < std::chrono::milliseconds(1))
        {
        }
    }
    FrameStats::active.store(nullptr);
    {
        // No statistics are active: this one's time goes nowhere.
        BraxEngine::FrameStageTimer timer(BraxEngine::FrameStage_Execution);
    }
    stats.EndFrame();
    EXPECT_GE(stats.GetRun(BraxEngine::FrameStage_Execution).GetMean(), 1.0);
}

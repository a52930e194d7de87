#include "ExpectBlocks.h"

#include <BraxCore/AutoResetEvent.h>
#include <BraxCore/ErrorHandler.h>
#include <BraxCore/Job.h>
#include <BraxCore/Thread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

using BraxCore::Threading::AutoResetEvent;
using BraxCore::Threading::Job;
using BraxCore::Threading::Thread;

namespace
{
    class CountingJob : public Job
    {
    public:
        void Run() override
        {
            this->runner = std::this_thread::get_id();
            ++this->runs;
        }

        std::atomic<int> runs{0};
        std::thread::id runner;
    };

    // Returns at once; safe to run on several workers at the same time.
    class QuickJob : public Job
    {
    public:
        void Run() override { ++this->runs; }

        std::atomic<int> runs{0};
    };

    // Stays inside Run until the test lets it go, and says when it has ended.
    class HeldJob : public Job
    {
    public:
        void Run() override
        {
            this->release.Wait();
            this->ended = true;
            this->endedEvent.Set();
        }

        AutoResetEvent release{false};
        AutoResetEvent endedEvent{false};
        std::atomic<bool> ended{false};
    };

    int CountThreadsOfProcess()
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        {
            static_cast<void>(entry);
            ++count;
        }
        return count;
    }

    // Workers end on their own after Stop; this waits until they have. The
    // limit only turns a worker that never ends into a failure, not a hang.
    bool ThreadsEndBackTo(int threadCount)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (CountThreadsOfProcess() > threadCount)
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Every test must leave no worker behind: one still running after the
    // test would run its jobs on objects that are gone, and would be counted
    // as someone else's worker by the next test.
    class ThreadTest : public ::testing::Test
    {
    protected:
        void SetUp() override { this->threadsBefore = CountThreadsOfProcess(); }
        void TearDown() override { EXPECT_TRUE(WorkersHaveEnded()); }

        bool WorkersHaveEnded() const { return ThreadsEndBackTo(this->threadsBefore); }

        int threadsBefore = 0;
    };
}

TEST_F(ThreadTest, RunsTheJobOnItsWorkerAndWaitReturnsAfterIt)
{
    Thread thread;
    CountingJob job;
    thread.Start(&job);
    thread.Wait();
    EXPECT_FALSE(thread.IsBusy());
    EXPECT_EQ(1, job.runs);
    EXPECT_NE(std::this_thread::get_id(), job.runner);
}

TEST_F(ThreadTest, IsBusyFromStartUntilTheJobHasEnded)
{
    Thread thread;
    HeldJob job;
    thread.Start(&job);
    EXPECT_TRUE(thread.IsBusy());
    job.release.Set();
    thread.Wait();
    EXPECT_TRUE(job.ended);
    EXPECT_FALSE(thread.IsBusy());
}

TEST_F(ThreadTest, SecondStartWaitsUntilTheFirstJobHasEnded)
{
    Thread thread;
    HeldJob first;
    CountingJob second;
    thread.Start(&first);
    bool firstEndedWhenStartReturned = false;
    ExpectBlocksUntil(
        [&] {
            thread.Start(&second);
            firstEndedWhenStartReturned = first.ended;
        },
        [&] { first.release.Set(); });
    thread.Wait();
    EXPECT_TRUE(firstEndedWhenStartReturned);
    EXPECT_EQ(1, second.runs);
}

TEST_F(ThreadTest, WaitLeavesTheThreadFreeForTheNextStart)
{
    // A Wait that consumed the idle signal for good would make the Start
    // after it block for ever.
    Thread thread;
    CountingJob job;
    thread.Wait();
    thread.Wait();
    thread.Start(&job);
    thread.Wait();
    thread.Wait();
    thread.Start(&job);
    thread.Wait();
    thread.Start(nullptr);
    thread.Wait();
    EXPECT_EQ(2, job.runs);
    EXPECT_FALSE(thread.IsBusy());
}

TEST_F(ThreadTest, StopLetsARunningJobFinishAndEndsTheWorker)
{
    HeldJob job;
    {
        Thread thread;
        thread.Start(&job);
        thread.Stop();
        EXPECT_FALSE(job.ended);
        job.release.Set();
        job.endedEvent.Wait();
    }
    EXPECT_TRUE(WorkersHaveEnded());
}

TEST_F(ThreadTest, StopOrDestructionOfAnIdleThreadEndsTheWorker)
{
    {
        Thread stopped;
        stopped.Stop();
        Thread destroyed;
        Thread usedThenDestroyed;
        CountingJob job;
        usedThenDestroyed.Start(&job);
        usedThenDestroyed.Wait();
    }
    EXPECT_TRUE(WorkersHaveEnded());
}

TEST_F(ThreadTest, StopRightAroundTheEndOfAQuickJobLosesNoJobAndNoMemory)
{
    // The worker may end, and let go of the shared state, while Stop is
    // still using it; run under the sanitizers, this is where that shows.
    const int rounds = 500;
    QuickJob job;
    for (int round = 0; round < rounds; ++round)
    {
        Thread startedThenStopped;
        startedThenStopped.Start(&job);
        startedThenStopped.Stop();

        Thread waitedThenStopped;
        waitedThenStopped.Start(&job);
        waitedThenStopped.Wait();
        waitedThenStopped.Stop();

        Thread startedThenDestroyed;
        startedThenDestroyed.Start(&job);
    }
    ASSERT_TRUE(WorkersHaveEnded());
    EXPECT_EQ(3 * rounds, job.runs);
}

namespace
{
    class PrintingErrorHandler : public BraxCore::ErrorHandler
    {
    public:
        void OnError(const char* message) override { std::fprintf(stderr, "%s\n", message); }
    };

    // Runs in the death test's child: exits 0 when a Thread without a worker
    // ran nothing and let every call through.
    void DriveAThreadThatGetsNoWorker()
    {
        // The process limit holds only for an ordinary user, so the child
        // gives up root first; the parent is not affected.
        if (getuid() == 0)
            static_cast<void>(setuid(65534));
        const rlimit oneProcess = {1, 1};
        setrlimit(RLIMIT_NPROC, &oneProcess);

        PrintingErrorHandler handler;
        BraxCore::AddErrorHandler(&handler);
        CountingJob job;
        {
            Thread thread;
            thread.Start(&job);
            thread.Start(&job);
            thread.Wait();
            if (thread.IsBusy())
                std::_Exit(1);
            thread.Stop();
        }
        BraxCore::RemoveErrorHandler(&handler);
        std::_Exit(job.runs == 0 ? 0 : 2);
    }
}

TEST(ThreadDeathTest, AWorkerThatCannotBeCreatedIsReportedAndNoCallBlocks)
{
    EXPECT_EXIT(DriveAThreadThatGetsNoWorker(), ::testing::ExitedWithCode(0),
                "Thread::Thread\\(\\) - Failed to create the worker thread");
}

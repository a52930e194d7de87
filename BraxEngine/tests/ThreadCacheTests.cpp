/*
 * Tests ThreadCache, which starts a pool of idle threads, hands them out one at a time, and on
 * request makes temporary threads when no idle one is left. cachedThreads maps each pooled thread
 * to whether it has been handed out; temporaryThreads holds the threads made on demand. Each
 * fixture test calls Startup itself and TearDown calls Shutdown, so every test begins with the
 * cache stopped.
 */
#include <BraxEngine/ThreadCache.h>

#include <BraxCore/Job.h>
#include <BraxCore/ProcessorCount.h>
#include <BraxCore/Thread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <type_traits>
#include <vector>

namespace
{
    using BraxCore::Threading::Thread;
    using BraxEngine::ThreadCache;

    // Thread pointers are whole 64-bit addresses, never cut to 32 bits.
    static_assert(sizeof(ThreadCache::ThreadMap::buffer[0]->key) == sizeof(void*));

    class ThreadCacheTest : public testing::Test
    {
    protected:
        void TearDown() override { ThreadCache::Shutdown(); }
    };

    class CountingJob : public BraxCore::Threading::Job
    {
    public:
        // The count is atomic because Run executes on the cache's threads, not on the test's own
        // thread.
        void Run() override { ++runs; }
        std::atomic<int> runs{0};
    };

    TEST(ThreadCacheCount, OneThreadPerProcessorButOneAndAtLeastOne)
    {
        struct Case { int processors; int threads; };
        // One fewer than the processor count, never below one. For example, 3 processors give 2
        // threads, 1 gives 1, and 0 or -4 give 1.
        const Case cases[] = {{1, 1}, {2, 1}, {3, 2}, {8, 7}, {64, 63}, {0, 1}, {-4, 1}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.processors);
            EXPECT_EQ(ThreadCache::GetCachedThreadCount(c.processors), c.threads);
        }
    }

    TEST_F(ThreadCacheTest, StartupFillsTheCacheWithIdleThreads)
    {
        EXPECT_TRUE(ThreadCache::Startup());
        ASSERT_NE(ThreadCache::cachedThreads, nullptr);
        ASSERT_NE(ThreadCache::temporaryThreads, nullptr);
        // The same formula applied to this machine's processor count sets how many threads the
        // cache should hold.
        int expected = ThreadCache::GetCachedThreadCount(BraxCore::Threading::GetProcessorCount());
        EXPECT_EQ(ThreadCache::cachedThreads->count, static_cast<uint32_t>(expected));
        EXPECT_EQ(ThreadCache::temporaryThreads->count, 0u);
        // Every thread starts idle: a value of false means it has not been handed out.
        for (uint32_t index = 0; index < ThreadCache::cachedThreads->count; ++index)
            EXPECT_FALSE(ThreadCache::cachedThreads->buffer[index]->value);
    }

    TEST_F(ThreadCacheTest, EveryCachedThreadIsHandedOutOnceThenNoneOrANewOne)
    {
        ASSERT_TRUE(ThreadCache::Startup());
        uint32_t cached = ThreadCache::cachedThreads->count;
        std::set<Thread*> handedOut;
        for (uint32_t index = 0; index < cached; ++index)
        {
            // With false, AcquireThread only hands out idle cached threads, each one once, and
            // marks it as in use.
            Thread* thread = ThreadCache::AcquireThread(false);
            ASSERT_NE(thread, nullptr);
            EXPECT_TRUE(handedOut.insert(thread).second);
            EXPECT_TRUE(ThreadCache::cachedThreads->Find(thread).exists);
        }
        // Once every cached thread is out, false gives nullptr, on every call.
        EXPECT_EQ(ThreadCache::AcquireThread(false), nullptr);
        EXPECT_EQ(ThreadCache::AcquireThread(false), nullptr);

        // With true, a new temporary thread is made when none is idle; each is new, and none comes
        // from the cache.
        Thread* first = ThreadCache::AcquireThread(true);
        Thread* second = ThreadCache::AcquireThread(true);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second);
        EXPECT_EQ(handedOut.count(first), 0u);
        EXPECT_EQ(handedOut.count(second), 0u);
        EXPECT_EQ(ThreadCache::temporaryThreads->count, 2u);
        // Temporary threads are not added to the pool, so false still finds nothing idle.
        EXPECT_EQ(ThreadCache::AcquireThread(false), nullptr);

        // Threads made on demand work like cached ones.
        CountingJob job;
        first->Start(&job);
        first->Wait();
        second->Start(&job);
        second->Wait();
        EXPECT_EQ(job.runs.load(), 2);
    }

    TEST_F(ThreadCacheTest, ThreadsAcquiredAtOnceFromSeveralThreadsAreAllDifferent)
    {
        ASSERT_TRUE(ThreadCache::Startup());
        // Sixteen threads ask at the same moment. Even-numbered askers may have a thread made for
        // them; odd-numbered ones take only idle cached threads and may get nullptr.
        const int askers = 16;
        std::vector<Thread*> acquired(askers, nullptr);
        std::vector<std::thread> threads;
        for (int asker = 0; asker < askers; ++asker)
            threads.emplace_back([&acquired, asker] { acquired[asker] = ThreadCache::AcquireThread(asker % 2 == 0); });
        for (std::thread& thread : threads)
            thread.join();

        std::set<Thread*> distinct;
        int none = 0;
        for (Thread* thread : acquired)
        {
            if (thread == nullptr)
                ++none;
            else
                EXPECT_TRUE(distinct.insert(thread).second);
        }
        uint32_t inUse = 0;
        for (uint32_t index = 0; index < ThreadCache::cachedThreads->count; ++index)
            inUse += ThreadCache::cachedThreads->buffer[index]->value ? 1 : 0;
        // Each thread handed out is either a cached thread marked in use or a temporary one, and
        // no thread went to two askers.
        EXPECT_EQ(distinct.size(), inUse + ThreadCache::temporaryThreads->count);
        // Adding the nullptr results, every asker is accounted for.
        EXPECT_EQ(static_cast<int>(distinct.size()) + none, askers);
    }

    TEST_F(ThreadCacheTest, ShutdownStopsThreadsThatHaveRunAJobAndThoseThatNeverDid)
    {
        ASSERT_TRUE(ThreadCache::Startup());
        CountingJob job;
        Thread* busy = ThreadCache::AcquireThread(true);
        ASSERT_NE(busy, nullptr);
        busy->Start(&job);
        busy->Wait();
        // The temporary thread has run a job while the cached threads never have, and Shutdown
        // must stop both kinds.
        ThreadCache::Shutdown();
        EXPECT_EQ(ThreadCache::cachedThreads, nullptr);
        EXPECT_EQ(ThreadCache::temporaryThreads, nullptr);
        // After Shutdown, even a request that may create a thread gives nullptr.
        EXPECT_EQ(ThreadCache::AcquireThread(true), nullptr);
        // A second Shutdown with nothing started must simply return; TearDown then calls it a
        // third time.
        ThreadCache::Shutdown();
        // The job ran once and no more.
        EXPECT_EQ(job.runs.load(), 1);
    }
}

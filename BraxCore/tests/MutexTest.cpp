#include "ExpectBlocks.h"

#include <BraxCore/AutoResetEvent.h>
#include <BraxCore/Mutex.h>

#include <gtest/gtest.h>

#include <thread>

TEST(Mutex, KeepsTwoThreadsApart)
{
    BraxCore::Mutex mutex;
    long counter = 0; // plain on purpose: only the lock orders the writes
    auto add = [&] {
        for (int i = 0; i < 20000; ++i)
        {
            mutex.Lock();
            ++counter;
            mutex.Unlock();
        }
    };
    std::thread first(add), second(add);
    first.join();
    second.join();
    EXPECT_EQ(40000, counter);
}

TEST(Mutex, IsReleasedFromAnotherThread)
{
    BraxCore::Mutex mutex;
    mutex.Lock();
    std::thread([&] { mutex.Unlock(); }).join();
    mutex.Lock();
    mutex.Unlock();
}

TEST(Mutex, IsNotReentrant)
{
    BraxCore::Mutex mutex;
    ExpectBlocksUntil(
        [&] {
            mutex.Lock();
            mutex.Lock();
        },
        [&] { mutex.Unlock(); });
}

TEST(AutoResetEvent, UnsignalledEventBlocksUntilSet)
{
    BraxCore::Threading::AutoResetEvent event(false);
    ExpectBlocksUntil([&] { event.Wait(); }, [&] { event.Set(); });
}

TEST(AutoResetEvent, SignalsDoNotAddUpAndEachLetsOneWaiterThrough)
{
    BraxCore::Threading::AutoResetEvent event(true);
    event.Wait();
    event.Set();
    event.Set();
    event.Wait();
    ExpectBlocksUntil([&] { event.Wait(); }, [&] { event.Set(); });
}

#include "ExpectBlocks.h"

#include <BraxCore/AutoResetEvent.h>
#include <BraxCore/Mutex.h>

#include <gtest/gtest.h>

#include <memory>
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

TEST(AutoResetEvent, WaiterMayDestroyTheEventAsSoonAsItGetsThrough)
{
    // A done signal or a lock is often freed by the thread it lets through,
    // while the setting thread may still be inside Set; ThreadSanitizer
    // reports it when Set touches the event after letting the waiter go.
    for (int round = 0; round < 300; ++round)
    {
        auto event = std::make_unique<BraxCore::Threading::AutoResetEvent>(false);
        std::thread setter([raw = event.get()] { raw->Set(); });
        event->Wait();
        event.reset();
        setter.join();
    }
}

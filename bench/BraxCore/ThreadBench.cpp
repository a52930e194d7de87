#include <BraxCore/Job.h>
#include <BraxCore/Mutex.h>
#include <BraxCore/Thread.h>
#include <BraxCore/Timer.h>

#include <benchmark/benchmark.h>

namespace
{
    class EmptyJob : public BraxCore::Threading::Job
    {
    public:
        void Run() override {}
    };
}

// The run loop hands the update job over and waits for it once per frame;
// this is what that costs beyond the job itself.
static void StartAndWaitEmptyJob(benchmark::State& state)
{
    BraxCore::Threading::Thread thread;
    EmptyJob job;
    for (auto _ : state)
    {
        thread.Start(&job);
        thread.Wait();
    }
}
BENCHMARK(StartAndWaitEmptyJob);

// Every posting of input and every log line takes a lock that is usually free.
static void LockAndUnlockFreeMutex(benchmark::State& state)
{
    BraxCore::Mutex mutex;
    for (auto _ : state)
    {
        mutex.Lock();
        mutex.Unlock();
    }
}
BENCHMARK(LockAndUnlockFreeMutex);

static void TimerUpdate(benchmark::State& state)
{
    BraxCore::Timer timer;
    for (auto _ : state)
        benchmark::DoNotOptimize(timer.Update());
}
BENCHMARK(TimerUpdate);

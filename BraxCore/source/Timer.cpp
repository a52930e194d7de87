#include <BraxCore/Timer.h>

#include <time.h>

namespace BraxCore
{
    double GetTimeInSeconds()
    {
        // The monotonic clock never jumps with changes of the wall-clock
        // time, so a frame time can never come out negative.
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    Timer::Timer()
        : lastTime(GetTimeInSeconds()), delta(0.0)
    {
        Update();
    }

    double Timer::Update()
    {
        const double now = GetTimeInSeconds();
        this->delta = now - this->lastTime;
        this->lastTime = now;
        return this->delta;
    }
}

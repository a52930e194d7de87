#pragma once

namespace BraxCore
{
    // Seconds of a monotonic clock since an arbitrary start; only differences
    // between two readings mean anything.
    double GetTimeInSeconds();

    // Measures the time between updates, such as the frames of a run loop.
    class Timer
    {
    public:
        // Updates once right away, so delta starts out practically 0.
        Timer();

        // Sets delta to the seconds since the previous update (or since
        // construction) and returns it.
        double Update();

        double lastTime;
        double delta;
    };
}

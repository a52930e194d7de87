#pragma once

#include <chrono>
#include <cstdint>

namespace BraxEngine
{
    // The import's wall-clock backstop, counted only while the engine runs.
    // The engine waits for the helper's answer in looks no longer than
    // `longestWait`; a gap between two looks much longer than that means the
    // engine itself did not run (stopped by Ctrl-Z or SIGSTOP, held by a
    // debugger, the machine suspended), and counts as `longestCountedGap`
    // at most. A steady clock alone would charge such a stop to the file. A
    // helper and worker stopped with the engine (Ctrl-Z stops the whole
    // group) do not run either; a worker that runs on while the engine alone
    // is stopped is still held by its own processor-time and memory bounds.
    class RunningBackstop
    {
    public:
        using Clock = std::chrono::steady_clock;
        using Now = Clock::time_point (*)();

        static constexpr std::chrono::milliseconds longestWait{100};
        static constexpr std::chrono::milliseconds longestCountedGap{1000};

        // A test gives a clock of its own.
        explicit RunningBackstop(std::uint64_t milliseconds, Now now = Clock::now);

        // Counts the time since the last look; what is left of the backstop,
        // 0 once it has passed.
        std::chrono::milliseconds Left();

    private:
        const Clock::duration limit;
        const Now now;
        Clock::time_point lastLook;
        Clock::duration counted{};
    };
}

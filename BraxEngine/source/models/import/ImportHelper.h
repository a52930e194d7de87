#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace BraxEngine
{
    // The engine's end of its model import helper: a program of its own,
    // started once and kept, that imports each file in a fork of itself.
    // The engine never forks: its other threads may hold locks that a fork
    // would copy held. One thread at a time uses it, as the model library.
    class ImportHelper
    {
    public:
        enum class Outcome
        {
            Ended,        // the worker ended: see waitStatus and output
            NotStarted,   // the helper program could not be started: see error
            NoWorker,     // the helper could not fork a worker: see error
            Lost,         // the helper went away or spoke out of turn
            TimedOut,     // no end within the wall-clock backstop (time the engine was stopped not counted); stopped
            TooLarge,     // the result grew past its limit; stopped
        };

        struct Request
        {
            std::string path;    // absolute
            std::uint64_t processorMicroseconds;
            std::uint64_t memoryBytes;
            std::uint64_t wallClockMilliseconds;
            std::uint64_t largestResult;
        };

        struct Result
        {
            Outcome outcome = Outcome::Lost;
            int waitStatus = 0;
            int error = 0;
            std::vector<char> output;
            // The bounds the worker ran under: the request's, or lower ones
            // that the helper's inherited hard limits forced.
            std::uint64_t processorMicroseconds = 0;
            std::uint64_t memoryBytes = 0;
            // The wall-clock backstop that applied.
            std::uint64_t wallClockMilliseconds = 0;
        };

        // A conversation that does not come to its end, by an exception
        // included, ends the helper: nothing of it can answer the next one.
        static Result Run(const Request& request);

        // Closes the socket, gives the helper a second to end its worker and
        // exit, then kills it. The next Run starts a new one. Also run at the
        // process's exit.
        static void Stop();

        // The helper program: the file BraxModelImport beside the running
        // executable, looked up at the first import, unless a test names
        // another (an empty name brings the one beside the executable back).
        static const std::string& Program();
        static void SetProgram(const std::string& program);

        // A test's wall-clock backstop in place of every request's own, so
        // that what a bound ends does not depend on how busy the machine is;
        // 0 brings the requests' own back.
        static void SetWallClock(std::uint64_t milliseconds);
    };
}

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
            TimedOut,     // no end within the wall-clock backstop; stopped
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
        };

        static Result Run(const Request& request);

        // Ends the helper and its worker, if any; the next Run starts a new one.
        static void Stop();

        // The helper program: the one built beside the engine, unless a test
        // names another (an empty name brings the built one back).
        static const std::string& Program();
        static void SetProgram(const std::string& program);
    };
}

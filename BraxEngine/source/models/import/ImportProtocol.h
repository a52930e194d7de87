#pragma once

#include <cstdint>

// What the engine and its import helper say to each other over the socket
// that the engine hands the helper as descriptor 3. Both ends are built from
// this tree, so the records are written in the machine's own byte order. The
// helper's one argument is the engine's process id: the helper ends when its
// parent is no longer that process, or when the socket hangs up.
//
// The engine asks for one file at a time: a Request, then the path's bytes.
// The helper answers with an AppliedBounds frame, the bounds the worker will really
// run under (the ones asked, within the hard limits that the helper
// inherited). It forks a worker for the file, which imports it under those
// bounds and writes its result to a pipe; the helper relays what comes through
// the pipe in Data frames, then ends with an End frame that carries the
// worker's wait status. Only a worker that exited with 0 wrote a whole result.
//
// A worker's result is a Failure (the importer's error text) or a
// Definition: the model's definition as the worker built it from the
// imported scene, with the messages of that build, in the engine's own flat
// format (DefinitionFormat), which the engine reads as if any program could
// have written it.
namespace BraxEngine
{
    namespace ImportProtocol
    {
        constexpr int socketDescriptor = 3;
        constexpr std::uint32_t longestPath = 4096;

        struct Request
        {
            std::uint64_t processorMicroseconds;
            std::uint64_t memoryBytes;
            std::uint64_t pathLength;
        };

        // What the worker may spend, as the AppliedBounds frame carries it.
        struct Bounds
        {
            std::uint64_t processorMicroseconds;
            std::uint64_t memoryBytes;
        };

        enum FrameKind : std::uint32_t
        {
            // The value is the size of the Bounds that follow.
            AppliedBounds = 'B',
            Data = 'D',
            End = 'E',
            // The helper could not start a worker; the frame's value is the errno.
            NoWorker = 'N',
        };

        struct FrameHeader
        {
            std::uint32_t kind;
            // AppliedBounds, Data: the bytes that follow; End: the wait status; NoWorker: the errno.
            std::uint32_t value;
        };

        enum ResultKind : std::uint8_t
        {
            Failure = 'F',
            Definition = 'D',
        };

        // The worker's own exits other than 0.
        enum ExitCode
        {
            OutOfMemory = 3,
            ResultNotWritten = 4,
            LimitsNotSet = 5,
        };
    }
}

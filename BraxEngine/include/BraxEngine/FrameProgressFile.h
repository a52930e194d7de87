#pragma once

#include <cstdint>
#include <cstdio>

namespace BraxEngine
{
    // The frames the game loop has finished and the game time it has run,
    // rewritten after every frame to the file that the environment variable
    // BRAX_FRAME_PROGRESS names (nothing when it names none). Scripts that
    // drive the game from outside pace their input by it: on a busy machine
    // a frame can take longer than a second, and a key held for a wall-clock
    // time may never be seen.
    class FrameProgressFile
    {
    public:
        FrameProgressFile();
        ~FrameProgressFile();
        FrameProgressFile(const FrameProgressFile&) = delete;
        FrameProgressFile& operator=(const FrameProgressFile&) = delete;

        // Opens the file named by the environment, if any; false when it names one that cannot be written.
        bool Open();
        // One line, "<frames> <game seconds>", of a fixed width so that each overwrites the last whole.
        void Write(std::uint64_t frames, double gameSeconds);
        void Close();

        static const char* const variableName;

    private:
        std::FILE* file = nullptr;
    };
}

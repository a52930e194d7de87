#pragma once

#include <cstdint>
#include <cstdio>

namespace BraxEngine
{
    // The frames the game loop has finished, the game time it has run and the
    // time the game's world has simulated, rewritten after every frame to the
    // file that the environment variable BRAX_FRAME_PROGRESS names (nothing
    // when it names none). Scripts that drive the game from outside pace their
    // input by it: on a busy machine a frame can take longer than a second, a
    // key held for a wall-clock time may never be seen, and below 15 frames a
    // second the world's physics fall behind game time.
    class FrameProgressFile
    {
    public:
        FrameProgressFile();
        ~FrameProgressFile();
        FrameProgressFile(const FrameProgressFile&) = delete;
        FrameProgressFile& operator=(const FrameProgressFile&) = delete;

        // Opens the file named by the environment, if any; false when it names one that cannot be written.
        bool Open();
        // One line, "<frames> <game seconds> <world seconds>", of a fixed width
        // so that each overwrites the last whole.
        void Write(std::uint64_t frames, double gameSeconds, double worldSeconds);
        void Close();

        static const char* const variableName;

    private:
        std::FILE* file = nullptr;
    };
}

/*
 * Writes the frame count and the game and world seconds to the file named by BRAX_FRAME_PROGRESS,
 * overwriting the same line each time so that a watcher reads the latest progress. Open succeeds
 * and does nothing when the variable is unset or empty, and Write does nothing without an open
 * file.
 */
#include <BraxEngine/FrameProgressFile.h>
#include <BraxEngine/Log.h>

#include <cinttypes>
#include <cstdlib>

namespace BraxEngine
{
    const char* const FrameProgressFile::variableName = "BRAX_FRAME_PROGRESS";

    FrameProgressFile::FrameProgressFile() = default;

    FrameProgressFile::~FrameProgressFile()
    {
        Close();
    }

    bool FrameProgressFile::Open()
    {
        Close();
        const char* path = std::getenv(variableName);
        if (path == nullptr || path[0] == '\0')
            return true;
        // "w" empties any earlier run's contents.
        this->file = std::fopen(path, "w");
        if (this->file == nullptr)
        {
            Log("Frame progress: cannot write %s", path);
            return false;
        }
        // The file shows zero progress from the moment it opens.
        Write(0, 0.0, 0.0);
        return true;
    }

    void FrameProgressFile::Write(std::uint64_t frames, double gameSeconds, double worldSeconds)
    {
        if (this->file == nullptr)
            return;
        // One write of the whole line, so that a reader never sees half of it.
        std::rewind(this->file);
        // Each field is 20 wide, so a line is 63 bytes. While the values fit, each rewrite covers
        // the last one exactly, with no tail left behind.
        std::fprintf(this->file, "%20" PRIu64 " %20.6f %20.6f\n", frames, gameSeconds, worldSeconds);
        std::fflush(this->file);
    }

    void FrameProgressFile::Close()
    {
        if (this->file != nullptr)
            std::fclose(this->file);
        // Nulled so that Close can be repeated; Open and the destructor both call it.
        this->file = nullptr;
    }
}

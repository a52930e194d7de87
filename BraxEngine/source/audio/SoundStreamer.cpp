/*
 * Base for streaming sound files in fixed chunks of 16384 bytes. It stores the absolute path of
 * the file it was given, and CreateSoundStreamer picks the concrete streamer by file extension.
 */
#include <BraxEngine/SoundStreamer.h>

#include <BraxEngine/SoundStreamer_WAV.h>

#include <BraxCore/IO.h>
#include <BraxCore/Strings.h>

#include <cstdlib>

namespace BraxEngine
{
    namespace
    {
        const unsigned chunkSize = 16384;
    }

    SoundStreamer::SoundStreamer(const char* fileName)
    {
        char* absolute = BraxCore::IO::GetAbsolutePath(fileName);
        // A path that cannot be resolved is stored as an empty string rather than null.
        this->absolutePath.Assign(absolute != nullptr ? absolute : "");
        std::free(absolute);
    }

    SoundStreamer::~SoundStreamer() = default;

    unsigned SoundStreamer::GetChunkSize()
    {
        return chunkSize;
    }

    SoundStreamer* CreateSoundStreamer(const char* fileName)
    {
        if (fileName == nullptr)
            return nullptr;
        const char* extension = BraxCore::IO::FindExtension(fileName);
        // The extension is compared without regard to case, so "a.WAV" gets a WAV streamer. Any
        // other extension, or none, gives null.
        if (extension == nullptr || !BraxCore::Strings::EqualsIgnoreCase(extension + 1, -1, "wav", -1))
            return nullptr;
        return new SoundStreamer_WAV(fileName);
    }
}

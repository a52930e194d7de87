#pragma once

#include <BraxCore/String.h>

#include <cstdint>

namespace BraxEngine
{
    // Reads a sound file chunk by chunk for streaming.
    class SoundStreamer
    {
    public:
        // The name is made absolute against the working directory of the moment.
        explicit SoundStreamer(const char* fileName);
        virtual ~SoundStreamer();

        SoundStreamer(const SoundStreamer&) = delete;
        SoundStreamer& operator=(const SoundStreamer&) = delete;

        virtual unsigned GetChunkSize();
        // Opens the file and reads its header; false (with a message for a
        // broken file) when it cannot be played.
        virtual bool Initialise() = 0;
        virtual void Close() = 0;
        // Fills a buffer of GetChunkSize bytes; returns the bytes of sound at
        // its start, the rest being zero. 0 once at the end of the sound.
        virtual unsigned Read(void* buffer) = 0;
        virtual void Seek(double seconds) = 0;
        virtual std::uint64_t GetDataSize() = 0;

        BraxCore::String absolutePath;
    };

    // A streamer for the file's kind, chosen by its extension ("wav" in any
    // case); null for any other name.
    SoundStreamer* CreateSoundStreamer(const char* fileName);
}

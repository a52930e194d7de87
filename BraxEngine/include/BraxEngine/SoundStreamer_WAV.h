/*
 * A SoundStreamer for RIFF WAVE files that overrides the base's open, close, read, seek and size
 * calls. Those calls share its fields: the open file, the sample layout and the place and size of
 * the sound data. Private helpers cover the RIFF header, its chunk list and the format chunk,
 * which is given its body size.
 */
#pragma once

#include <BraxEngine/SoundStreamer.h>

#include <cstdint>
#include <cstdio>

namespace BraxEngine
{
    // Uncompressed PCM samples of a RIFF WAVE file.
    class SoundStreamer_WAV : public SoundStreamer
    {
    public:
        // formatCode values; noFormat for layouts that have none.
        enum : std::uint32_t
        {
            // Even codes are mono and odd codes stereo, and each larger sample size adds 2, so
            // Stereo16 is 3 and Mono24 is 4.
            Mono8 = 0,
            Stereo8 = 1,
            Mono16 = 2,
            Stereo16 = 3,
            Mono24 = 4,
            Stereo24 = 5,
            noFormat = 0xFFFFFFFFu,
        };

        explicit SoundStreamer_WAV(const char* fileName);
        ~SoundStreamer_WAV() override;

        bool Initialise() override;
        void Close() override;
        unsigned Read(void* buffer) override;
        void Seek(double seconds) override;
        std::uint64_t GetDataSize() override;

        std::uint16_t channels;
        std::uint16_t bitsPerSample;
        std::uint32_t sampleRate;
        std::uint32_t formatCode;
        std::FILE* file;
        std::uint64_t dataOffset;
        std::uint64_t dataSize;
        bool endOfData;

    private:
        bool ReadRIFFHeader();
        bool ReadRIFFChunks();
        bool ReadFormatChunk(std::uint32_t bodySize);
    };
}

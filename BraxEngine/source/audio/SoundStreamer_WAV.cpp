/*
 * Streams uncompressed PCM WAV files. Initialise opens the file, checks the 12-byte RIFF/WAVE
 * header, walks the chunks until both "fmt " and "data" are found, maps bits and channels to a
 * format code, and leaves the file at the first data byte. Read then returns consecutive
 * chunk-sized blocks of the data padded with zeros, gives one zero-length read at the end, and
 * after that starts over from the beginning. Seek positions within the data by time. All
 * multi-byte fields are little-endian.
 */
#include <BraxEngine/SoundStreamer_WAV.h>

#include <BraxEngine/Log.h>

#include <BraxCore/IO.h>
#include <BraxCore/Strings.h>

#include <sys/types.h>

#include <cstring>

namespace BraxEngine
{
    namespace
    {
        // Low byte first: the bytes 0x44, 0xAC give 0xAC44, which is 44100.
        std::uint16_t ReadUInt16(const unsigned char* bytes)
        {
            return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
        }

        std::uint32_t ReadUInt32(const unsigned char* bytes)
        {
            return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                   (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
        }

        // Case is ignored, so "FMT " and "Data" also match.
        bool IsChunk(const unsigned char* id, const char* name)
        {
            return BraxCore::Strings::EqualsIgnoreCase(reinterpret_cast<const char*>(id), 4, name, 4);
        }

        bool SeekTo(std::FILE* file, std::uint64_t position)
        {
            // Positions that do not fit a signed 64-bit offset are refused rather than wrapped to
            // negative.
            return position <= static_cast<std::uint64_t>(INT64_MAX) &&
                   fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
        }

        std::uint64_t GetLength(std::FILE* file)
        {
            std::int64_t size = BraxCore::IO::GetFileSize(file);
            // A failed or empty size counts as 0, which leaves any data chunk with nothing
            // available.
            return size > 0 ? static_cast<std::uint64_t>(size) : 0;
        }

        // The bytes of "fmt " that the reader uses: format, channels, rate,
        // byte rate, block align, bits per sample.
        const std::uint32_t formatFieldsSize = 16;
    }

    SoundStreamer_WAV::SoundStreamer_WAV(const char* fileName)
        : SoundStreamer(fileName),
          channels(0),
          bitsPerSample(0),
          sampleRate(0),
          formatCode(noFormat),
          file(nullptr),
          dataOffset(0),
          dataSize(0),
          endOfData(false)
    {
    }

    SoundStreamer_WAV::~SoundStreamer_WAV()
    {
        Close();
    }

    bool SoundStreamer_WAV::Initialise()
    {
        // Calling Initialise again on an open streamer fails rather than reopening the file.
        if (this->file != nullptr)
            return false;
        this->file = BraxCore::IO::OpenRegularFile(this->absolutePath.c_str());
        if (this->file == nullptr)
            return false;
        // On failure the file stays open until Close or the destructor.
        if (!ReadRIFFHeader() || !ReadRIFFChunks())
            return false;

        // Any other combination, such as four channels or 32 bits, leaves formatCode at noFormat.
        if (this->bitsPerSample == 8 && this->channels == 1)
            this->formatCode = Mono8;
        else if (this->bitsPerSample == 8 && this->channels == 2)
            this->formatCode = Stereo8;
        else if (this->bitsPerSample == 16 && this->channels == 1)
            this->formatCode = Mono16;
        else if (this->bitsPerSample == 16 && this->channels == 2)
            this->formatCode = Stereo16;
        else if (this->bitsPerSample == 24 && this->channels == 1)
            this->formatCode = Mono24;
        else if (this->bitsPerSample == 24 && this->channels == 2)
            this->formatCode = Stereo24;

        // endOfData is cleared so that the first Read is not taken as the end.
        SeekTo(this->file, this->dataOffset);
        this->endOfData = false;
        return true;
    }

    bool SoundStreamer_WAV::ReadRIFFHeader()
    {
        unsigned char header[12];
        size_t read = std::fread(header, 1, sizeof(header), this->file);
        // Each check tests the byte count first, so a truncated file gets the message for the
        // first part it lacks.
        if (read < 4 || std::memcmp(header, "RIFF", 4) != 0)
        {
            PostError("SoundStreamer_WAV::ReadRIFFHeader() - File is not a RIFF file.");
            return false;
        }
        if (read < 8 || ReadUInt32(header + 4) == 0)
        {
            PostError("SoundStreamer_WAV::ReadRIFFHeader() - File size is 0.");
            return false;
        }
        if (read < 12 || std::memcmp(header + 8, "WAVE", 4) != 0)
        {
            PostError("SoundStreamer_WAV::ReadRIFFHeader() - File is not a WAVE file.");
            return false;
        }
        return true;
    }

    bool SoundStreamer_WAV::ReadRIFFChunks()
    {
        const std::uint64_t fileSize = GetLength(this->file);
        bool formatFound = false;
        bool dataFound = false;
        // Chunks begin right after the 12-byte header.
        std::uint64_t position = 12;
        while (!(formatFound && dataFound))
        {
            unsigned char header[8];
            // A failed seek or a short header read ends the walk, and the missing chunk is
            // reported below.
            if (!SeekTo(this->file, position) || std::fread(header, 1, sizeof(header), this->file) != sizeof(header))
                break;
            const std::uint32_t size = ReadUInt32(header + 4);
            // Computed in 64 bits, so adding a 32-bit chunk size cannot wrap.
            const std::uint64_t body = position + sizeof(header);
            if (IsChunk(header, "fmt "))
            {
                if (!ReadFormatChunk(size))
                    return false;
                formatFound = true;
            }
            else if (IsChunk(header, "data"))
            {
                // A chunk that claims more than the file holds ends with the file.
                this->dataOffset = body;
                std::uint64_t available = fileSize > body ? fileSize - body : 0;
                // For example, a 1000-byte file whose data body starts at 44 and claims 4000 bytes
                // gets a dataSize of 956.
                this->dataSize = size < available ? size : available;
                dataFound = true;
            }
            // Chunks of odd size are followed by a pad byte.
            position = body + size + (size & 1u);
        }
        if (!formatFound || !dataFound)
        {
            PostError("SoundStreamer_WAV::ReadRIFFChunks() - FMT and/or DATA chunks were not found.");
            return false;
        }
        return true;
    }

    bool SoundStreamer_WAV::ReadFormatChunk(std::uint32_t bodySize)
    {
        unsigned char fields[formatFieldsSize] = {};
        std::uint32_t wanted = bodySize < formatFieldsSize ? bodySize : formatFieldsSize;
        size_t read = std::fread(fields, 1, wanted, this->file);
        // Tag 1 is PCM. The tag is checked before the length, so a short compressed chunk reports
        // the compression.
        if (read >= 2 && ReadUInt16(fields) != 1)
        {
            PostError("SoundStreamer_WAV::ReadRIFFChunks() - Unsupported compression format.");
            return false;
        }
        if (read < formatFieldsSize)
        {
            PostError("SoundStreamer_WAV::ReadRIFFChunks() - The \"fmt \" chunk is too short to hold the bits per sample.");
            return false;
        }
        this->channels = ReadUInt16(fields + 2);
        this->sampleRate = ReadUInt32(fields + 4);
        // Byte rate and block align are read but not used.
        this->bitsPerSample = ReadUInt16(fields + 14);
        return true;
    }

    void SoundStreamer_WAV::Close()
    {
        if (this->file != nullptr)
            std::fclose(this->file);
        this->file = nullptr;
    }

    unsigned SoundStreamer_WAV::Read(void* buffer)
    {
        const unsigned chunkSize = GetChunkSize();
        unsigned char* bytes = static_cast<unsigned char*>(buffer);
        if (this->file == nullptr)
        {
            std::memset(bytes, 0, chunkSize);
            return 0;
        }
        // One past the last data byte.
        const std::uint64_t end = this->dataOffset + this->dataSize;
        off_t told = ftello(this->file);
        // If the position cannot be told, it counts as the end, so the call reports the end or
        // starts over.
        std::uint64_t position = told >= 0 ? static_cast<std::uint64_t>(told) : end;
        if (position >= end || position < this->dataOffset)
        {
            // The first call at the end sets endOfData and returns 0; the next rewinds to
            // dataOffset and reads on. A position before the data also rewinds.
            if (!this->endOfData && position >= end)
            {
                this->endOfData = true;
                std::memset(bytes, 0, chunkSize);
                return 0;
            }
            SeekTo(this->file, this->dataOffset);
            position = this->dataOffset;
        }
        this->endOfData = false;
        std::uint64_t left = end - position;
        // For example, with 1000 bytes left, 1000 are read and the other 15384 bytes are zeroed.
        unsigned wanted = left < chunkSize ? static_cast<unsigned>(left) : chunkSize;
        unsigned got = static_cast<unsigned>(std::fread(bytes, 1, wanted, this->file));
        // The file ended before its data did: the sound ends where the file does.
        if (got < wanted)
            this->dataSize = position + got - this->dataOffset;
        std::memset(bytes + got, 0, chunkSize - got);
        return got;
    }

    void SoundStreamer_WAV::Seek(double seconds)
    {
        if (this->file == nullptr)
            return;
        // Integer arithmetic: 16-bit stereo at 44100 Hz gives 2*2*44100/1000 = 176 bytes per
        // millisecond, so 1.5 s seeks 264000 bytes in. NaN and negative times give 0.
        std::uint32_t bytesPerMillisecond = static_cast<std::uint32_t>(this->bitsPerSample / 8) *
                                            this->channels * this->sampleRate / 1000u;
        double milliseconds = seconds * 1000.0;
        // Out-of-range times have no unsigned value; they seek to an end.
        std::uint32_t wholeMilliseconds = !(milliseconds > 0.0)              ? 0u
                                          : milliseconds >= 4294967295.0 ? 0xFFFFFFFFu
                                                                         : static_cast<std::uint32_t>(milliseconds);
        std::uint32_t offset = bytesPerMillisecond * wholeMilliseconds;
        // Past the end of the data is the end of the data, never beyond it.
        std::uint64_t target = this->dataOffset + (offset < this->dataSize ? offset : this->dataSize);
        SeekTo(this->file, target);
    }

    std::uint64_t SoundStreamer_WAV::GetDataSize()
    {
        // Reflects any shortening found by Read.
        return this->dataSize;
    }
}

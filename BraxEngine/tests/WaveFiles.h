#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds RIFF WAVE files byte by byte, sound or broken, for the audio tests.
namespace WaveFiles
{
    inline std::string UInt16(std::uint16_t value)
    {
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    }

    inline std::string UInt32(std::uint32_t value)
    {
        return UInt16(static_cast<std::uint16_t>(value & 0xFFFF)) + UInt16(static_cast<std::uint16_t>(value >> 16));
    }

    // A chunk with its header; the declared size is the body's unless given,
    // and an odd body gets its pad byte.
    inline std::string Chunk(const std::string& id, const std::string& body, std::int64_t declaredSize = -1)
    {
        std::uint32_t size = declaredSize < 0 ? static_cast<std::uint32_t>(body.size())
                                              : static_cast<std::uint32_t>(declaredSize);
        std::string chunk = id + UInt32(size) + body;
        if (body.size() % 2 == 1)
            chunk += '\0';
        return chunk;
    }

    // The 16 bytes every "fmt " body starts with.
    inline std::string FormatFields(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
    {
        std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
        return UInt16(tag) + UInt16(channels) + UInt32(rate) + UInt32(rate * blockAlign) + UInt16(blockAlign) +
               UInt16(bits);
    }

    inline std::string Format(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t tag = 1)
    {
        return Chunk("fmt ", FormatFields(tag, channels, rate, bits));
    }

    inline std::string File(const std::string& chunks, const char* riff = "RIFF", const char* wave = "WAVE",
                            std::int64_t riffSize = -1)
    {
        std::uint32_t size = riffSize < 0 ? static_cast<std::uint32_t>(4 + chunks.size())
                                          : static_cast<std::uint32_t>(riffSize);
        return std::string(riff) + UInt32(size) + wave + chunks;
    }

    // Bytes of a quiet ramp: recognisable and never one value throughout.
    inline std::string Samples(std::size_t byteCount)
    {
        std::string bytes(byteCount, '\0');
        for (std::size_t index = 0; index < byteCount; ++index)
            bytes[index] = static_cast<char>((index * 7) & 0x3F);
        return bytes;
    }

    // A playable 16-bit file with the given channels and rate.
    inline std::string Pcm16(std::uint16_t channels, std::uint32_t rate, const std::string& samples)
    {
        return File(Format(channels, rate, 16) + Chunk("data", samples));
    }
}

/*
 * Builds a font cache file byte by byte through chained calls. Numbers go out as four bytes,
 * lowest first, and texts as a four-byte length followed by their bytes with no terminator.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a font cache file, written by hand so that tests can damage them.
class CacheFileBytes
{
public:
    std::vector<unsigned char> bytes;

    CacheFileBytes& UInt32(std::uint32_t value)
    {
        // Lowest byte first, so 0x01020304 becomes 04 03 02 01.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(value >> shift));
        return *this;
    }

    CacheFileBytes& Text(const std::string& text)
    {
        UInt32(static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }

    CacheFileBytes& Header(std::uint32_t count) { return UInt32(0xF46AB58Du).UInt32(count); }

    CacheFileBytes& Entry(const std::string& path, const std::string& family,
                          const std::vector<std::string>& styles, std::uint32_t reserved = 0)
    {
        // An entry's layout is path, reserved number, family, word count, and then each word as a
        // text.
        Text(path).UInt32(reserved).Text(family).UInt32(static_cast<std::uint32_t>(styles.size()));
        for (const std::string& style : styles)
            Text(style);
        return *this;
    }
};

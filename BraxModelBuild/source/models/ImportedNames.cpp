#include "ImportedNames.h"

#include <assimp/types.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace BraxEngine
{
    namespace
    {
        const char escape = '\\';

        // The length of the well-formed UTF-8 sequence that starts the bytes,
        // or 0: no NUL, no overlong form, no surrogate, nothing past U+10FFFF,
        // which is the set of sequences that decode to distinct characters.
        std::size_t SequenceLength(const unsigned char* bytes, std::size_t left)
        {
            const unsigned char lead = bytes[0];
            if (lead >= 0x01 && lead <= 0x7F)
                return 1;
            std::size_t length = 0;
            unsigned char low = 0x80, high = 0xBF;
            if (lead >= 0xC2 && lead <= 0xDF)
                length = 2;
            else if (lead >= 0xE0 && lead <= 0xEF)
            {
                length = 3;
                low = lead == 0xE0 ? 0xA0 : 0x80;
                high = lead == 0xED ? 0x9F : 0xBF;
            }
            else if (lead >= 0xF0 && lead <= 0xF4)
            {
                length = 4;
                low = lead == 0xF0 ? 0x90 : 0x80;
                high = lead == 0xF4 ? 0x8F : 0xBF;
            }
            if (length == 0 || left < length || bytes[1] < low || bytes[1] > high)
                return 0;
            for (std::size_t index = 2; index < length; ++index)
            {
                if (bytes[index] < 0x80 || bytes[index] > 0xBF)
                    return 0;
            }
            return length;
        }

        // The value of each byte as a digit of the escapes, or -1.
        struct HexDigits
        {
            signed char value[256];
        };

        constexpr HexDigits MakeHexDigits()
        {
            HexDigits digits{};
            for (int byte = 0; byte < 256; ++byte)
            {
                digits.value[byte] = static_cast<signed char>(
                    byte >= '0' && byte <= '9' ? byte - '0' : (byte >= 'A' && byte <= 'F' ? byte - 'A' + 10 : -1));
            }
            return digits;
        }

        constexpr HexDigits hexDigits = MakeHexDigits();

        // The byte that an escape \xHH at `at` stands for, or -1 where none
        // stands there.
        int EscapedByte(const unsigned char* text, std::size_t at, std::size_t length)
        {
            if (at > length || length - at < 4 || text[at] != escape || text[at + 1] != 'x')
                return -1;
            const int high = hexDigits.value[text[at + 2]];
            const int low = hexDigits.value[text[at + 3]];
            return (high | low) < 0 ? -1 : high * 16 + low;
        }

        // Whether the escaped lead byte at `at` and the escapes after it
        // spell one character, which WellFormedName would write as it is.
        bool IsCompletedByEscapes(const unsigned char* text, std::size_t at, std::size_t length, int lead)
        {
            unsigned char sequence[4] = {static_cast<unsigned char>(lead)};
            std::size_t read = 1;
            for (; read < sizeof(sequence); ++read)
            {
                // Read no further than the bytes that can continue a sequence.
                const int byte = EscapedByte(text, at + 4 * read, length);
                if (byte < 0x80 || byte > 0xBF)
                    break;
                sequence[read] = static_cast<unsigned char>(byte);
            }
            return SequenceLength(sequence, read) > 1;
        }

        // Past the run of escapes from `at` that WellFormedName would write
        // there: each of a byte that starts no character where it stands,
        // which is 0x00, 0x80 to 0xC1, 0xF5 to 0xFF, and a lead byte that the
        // escapes after it do not complete. A name of bytes that are not
        // UTF-8 passes in a few steps an escape.
        std::size_t SkipEscapedBytes(const unsigned char* text, std::size_t at, std::size_t length)
        {
            for (;; at += 4)
            {
                const int byte = EscapedByte(text, at, length);
                if (byte < 0 || (byte >= 0x01 && byte <= 0x7F))
                    return at;
                if (byte < 0xC2 || byte > 0xF4)
                    continue;
                // A lead byte: most often the escape after it is of no byte that continues a sequence.
                const int next = EscapedByte(text, at + 4, length);
                if (next >= 0x80 && next <= 0xBF && IsCompletedByEscapes(text, at, length, byte))
                    return at;
            }
        }

        // Past the run of ASCII other than NUL that starts at `at`, most
        // names' every byte: 8 bytes at a time, then byte by byte.
        std::size_t SkipASCII(const unsigned char* bytes, std::size_t at, std::size_t length)
        {
            const std::uint64_t ones = 0x0101010101010101u, highBits = 0x8080808080808080u;
            while (length - at >= sizeof(std::uint64_t))
            {
                std::uint64_t word;
                std::memcpy(&word, bytes + at, sizeof(word));
                // Below 0x80 each, so a byte that subtracting 1 takes to 0x80 or more was a NUL.
                if ((word & highBits) != 0 || ((word - ones) & highBits) != 0)
                    break;
                at += sizeof(word);
            }
            while (at < length && bytes[at] - 1u < 0x7Fu)
                ++at;
            return at;
        }
    }

    std::string WellFormedName(const char* text, std::size_t length)
    {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
        if (IsWellFormedName(text, length) && std::memchr(text, escape, length) == nullptr)
            return std::string(text, length);
        std::string name;
        name.reserve(length + length / 2);
        for (std::size_t at = 0; at < length;)
        {
            const std::size_t sequence = SequenceLength(bytes + at, length - at);
            if (bytes[at] == escape)
                name.append(2, escape);
            else if (sequence > 0)
                name.append(text + at, sequence);
            else
            {
                // One byte at a time: what follows a bad byte may start a good sequence.
                AppendEscapedByte(bytes[at], name);
            }
            at += sequence > 0 ? sequence : 1;
        }
        return name;
    }

    std::string NameOf(const aiString& name)
    {
        return WellFormedName(name.data, name.length);
    }

    bool IsWellFormedName(const char* text, std::size_t length)
    {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
        for (std::size_t at = SkipASCII(bytes, 0, length); at < length; at = SkipASCII(bytes, at, length))
        {
            const std::size_t sequence = SequenceLength(bytes + at, length - at);
            if (sequence == 0)
                return false;
            at += sequence;
        }
        return true;
    }

    bool IsNameForm(const char* text, std::size_t length)
    {
        if (std::memchr(text, escape, length) == nullptr)
            return true;
        // One pass over the form, without making the name it stands for:
        // each byte of the name must be spelled as WellFormedName spells it
        // where it stands, which depends only on the sequence it starts.
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
        std::size_t at = 0;
        while (at < length)
        {
            if (bytes[at] != escape)
            {
                // A character stands for itself; a byte of none would be escaped.
                const std::size_t sequence = SequenceLength(bytes + at, length - at);
                if (sequence == 0)
                    return false;
                at += sequence;
                continue;
            }
            const std::size_t past = SkipEscapedBytes(bytes, at, length);
            if (past != at)
            {
                at = past;
                continue;
            }
            // Else only a backslash doubled: an escape of ASCII, of a lead
            // byte that the escapes after it complete, or a backslash that
            // starts no escape is never written.
            if (at + 1 < length && bytes[at + 1] == escape)
            {
                at += 2;
                continue;
            }
            return false;
        }
        return true;
    }

    void AppendEscapedByte(unsigned char byte, std::string& text)
    {
        static const char digits[] = "0123456789ABCDEF";
        const char hex[] = {escape, 'x', digits[byte >> 4], digits[byte & 0xF]};
        text.append(hex, sizeof(hex));
    }

    std::size_t WellFormedSequenceLength(const char* bytes, std::size_t left)
    {
        return SequenceLength(reinterpret_cast<const unsigned char*>(bytes), left);
    }

    int CompareNames(const char* first, std::size_t firstLength, const char* second, std::size_t secondLength)
    {
        const std::size_t shared = std::min(firstLength, secondLength);
        // Bytes compare as unsigned, as the lead bytes of longer sequences must.
        const int order = shared > 0 ? std::memcmp(first, second, shared) : 0;
        if (order != 0)
            return order < 0 ? -1 : 1;
        return firstLength < secondLength ? -1 : (firstLength > secondLength ? 1 : 0);
    }
}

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

        // The value of a digit as the escapes write it, or -1.
        int UpperHexDigit(char digit)
        {
            if (digit >= '0' && digit <= '9')
                return digit - '0';
            if (digit >= 'A' && digit <= 'F')
                return digit - 'A' + 10;
            return -1;
        }

        // One byte of the name a form stands for, how the form spells it,
        // and where the next spelling starts.
        struct FormByte
        {
            enum Spelling
            {
                plain,    // the byte itself
                escaped,  // \xHH
                doubled,  // \\, a backslash
            };
            unsigned char value;
            Spelling spelling;
            std::size_t next;
        };

        // False where a backslash starts no escape that the form writes.
        bool ReadFormByte(const char* text, std::size_t length, std::size_t at, FormByte& read)
        {
            if (text[at] != escape)
            {
                read = FormByte{static_cast<unsigned char>(text[at]), FormByte::plain, at + 1};
                return true;
            }
            if (at + 1 < length && text[at + 1] == escape)
            {
                read = FormByte{static_cast<unsigned char>(escape), FormByte::doubled, at + 2};
                return true;
            }
            const int high = at + 3 < length && text[at + 1] == 'x' ? UpperHexDigit(text[at + 2]) : -1;
            const int low = high >= 0 ? UpperHexDigit(text[at + 3]) : -1;
            if (low < 0)
                return false;
            read = FormByte{static_cast<unsigned char>(high * 16 + low), FormByte::escaped, at + 4};
            return true;
        }

        // The bytes a sequence led by the byte would take, 1 for a byte
        // that leads none.
        std::size_t SequenceReach(unsigned char lead)
        {
            if (lead >= 0xC2 && lead <= 0xDF)
                return 2;
            if (lead >= 0xE0 && lead <= 0xEF)
                return 3;
            if (lead >= 0xF0 && lead <= 0xF4)
                return 4;
            return 1;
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
        static const char digits[] = "0123456789ABCDEF";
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
                const char hex[] = {escape, 'x', digits[bytes[at] >> 4], digits[bytes[at] & 0xF]};
                name.append(hex, sizeof(hex));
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
        // where it stands, and that depends only on the sequence it starts.
        std::size_t at = 0;
        while (at < length)
        {
            // ASCII other than NUL and the backslash stands for itself.
            const unsigned char lead = static_cast<unsigned char>(text[at]);
            if (lead - 1u < 0x7Fu && lead != escape)
            {
                ++at;
                continue;
            }
            FormByte bytes[4];
            if (!ReadFormByte(text, length, at, bytes[0]))
                return false;
            if (bytes[0].spelling == FormByte::doubled)
            {
                at = bytes[0].next;
                continue;
            }
            // The name's bytes from here, as far as the sequence they may start reaches.
            unsigned char values[4] = {bytes[0].value};
            const std::size_t reach = SequenceReach(bytes[0].value);
            std::size_t read = 1;
            for (; read < reach && bytes[read - 1].next < length; ++read)
            {
                if (!ReadFormByte(text, length, bytes[read - 1].next, bytes[read]))
                    return false;
                values[read] = bytes[read].value;
            }
            const std::size_t sequence = SequenceLength(values, read);
            if (sequence == 0)
            {
                // A byte outside any sequence is escaped, and only it.
                if (bytes[0].spelling != FormByte::escaped)
                    return false;
                at = bytes[0].next;
                continue;
            }
            // A sequence is written as it is.
            for (std::size_t index = 0; index < sequence; ++index)
            {
                if (bytes[index].spelling != FormByte::plain)
                    return false;
            }
            at = bytes[sequence - 1].next;
        }
        return true;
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

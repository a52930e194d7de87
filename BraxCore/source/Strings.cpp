/*
 * Walks UTF-8 text one code point at a time through NextChar, on which every search, compare and
 * count here is built. A size bounds each walk; a negative size means the text runs to its NUL.
 * Either way, the walk also stops at a NUL byte. NextChar returns 0 at the end, for a lead byte of
 * 0xF8 or more, and for a sequence cut short, so each of these ends a walk just as the end of text
 * does.
 */
#include <BraxCore/Strings.h>

#include <cstdlib>
#include <cstring>

namespace BraxCore
{
    namespace Strings
    {
        namespace
        {
            // The Unicode White_Space property as Unicode 6.0 has it, U+180E included.
            bool IsWhitespace(std::int32_t c)
            {
                return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
                    || c == 0x180E || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029
                    || c == 0x202F || c == 0x205F || c == 0x3000;
            }

            std::int32_t ToUpperASCII(std::int32_t c)
            {
                // Only a-z are raised, so non-ASCII letters differ by case in EqualsIgnoreCase.
                return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
            }

            // A NUL-terminated text has no size to stop at, so its remaining
            // counter is left as it is instead of counting down toward overflow.
            void Consume(std::int32_t& remaining, std::int32_t bytes)
            {
                if (remaining > 0)
                    remaining -= bytes;
            }

            // Names are mostly ASCII, whose bytes are their code points: while
            // both texts go on with such a byte they are compared undecoded.
            bool BothAtASCII(const char* a, std::int32_t sizeA, const char* b, std::int32_t sizeB)
            {
                // Subtracting 1u makes a NUL byte wrap to the largest unsigned value, so one test
                // admits only bytes 1 to 0x7F. For example, 'A' (0x41) gives 0x40 and passes,
                // while 0x00 and 0xC3 fail. A zero size on either side also falls through to
                // NextChar, which reports the end.
                return a != nullptr && b != nullptr && sizeA != 0 && sizeB != 0
                    && static_cast<unsigned char>(*a) - 1u < 0x7Fu && static_cast<unsigned char>(*b) - 1u < 0x7Fu;
            }

            // Passes over the longest run of whole 8-byte words that two sized
            // texts share and that holds only ASCII other than NUL: the same
            // code points, each its own byte. Names sorted side by side often
            // share long beginnings.
            void SkipEqualASCIIWords(const char*& a, std::int32_t& sizeA, const char*& b, std::int32_t& sizeB)
            {
                // The NUL test relies on the high bits being clear. With every byte in 1 to 0x7F,
                // subtracting 0x01 from each byte borrows nowhere, but a zero byte wraps to 0xFF
                // and shows a high bit.
                const std::uint64_t ones = 0x0101010101010101u, highBits = 0x8080808080808080u;
                // With a negative (NUL-terminated) size the loop never runs, since no word read
                // can be known to stay before the NUL.
                while (a != nullptr && b != nullptr && sizeA >= 8 && sizeB >= 8)
                {
                    std::uint64_t wordA, wordB;
                    std::memcpy(&wordA, a, sizeof(wordA));
                    std::memcpy(&wordB, b, sizeof(wordB));
                    // Unequal, or a byte of 0x80 or more, or a NUL byte.
                    if (wordA != wordB || (wordA & highBits) != 0 || ((wordA - ones) & highBits) != 0)
                        return;
                    a += 8;
                    b += 8;
                    sizeA -= 8;
                    sizeB -= 8;
                }
            }

            bool IsMember(std::int32_t codePoint, const char* delimiters)
            {
                // With no delimiter list, whitespace is the set. Otherwise the list is itself
                // walked as UTF-8, so a delimiter may be a multi-byte character.
                if (delimiters == nullptr)
                    return IsWhitespace(codePoint);
                return FindFirst(delimiters, codePoint) != nullptr;
            }

            const char* FindFirstMatching(const char* text, std::int32_t size, const char* delimiters, bool member)
            {
                // The answer is the first byte of the first code point that stops the walk, or
                // null if the text ends first.
                if (size == 0)
                    return nullptr;
                const char* cursor = text;
                std::int32_t remaining = size;
                for (;;)
                {
                    const char* position = cursor;
                    std::int32_t c = NextChar(cursor, remaining);
                    if (c == 0)
                        return nullptr;
                    if (IsMember(c, delimiters) == member)
                        return position;
                }
            }
        }

        std::int32_t NextChar(const char*& cursor, std::int32_t& remaining)
        {
            // At the end the cursor is left unmoved and 0 comes back.
            if (cursor == nullptr || remaining == 0 || *cursor == '\0')
                return 0;

            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cursor);
            std::int32_t lead = bytes[0];
            cursor++;

            std::int32_t length;
            std::int32_t value;
            // Below 0xC0 the byte is taken whole as its own value. This covers ASCII and also a
            // lone byte from 0x80 to 0xBF.
            if (lead < 0xC0)
            {
                Consume(remaining, 1);
                return lead;
            }
            else if (lead < 0xE0)
            {
                length = 2;
                value = lead - 0xC0;
            }
            else if (lead < 0xF0)
            {
                length = 3;
                value = lead - 0xE0;
            }
            else if (lead < 0xF8)
            {
                length = 4;
                value = lead - 0xF0;
            }
            else
                return 0;

            // A sized text must hold the whole sequence. With 2 bytes left, a lead of 0xE2
            // announcing 3 bytes ends the walk with 0.
            if (remaining >= 0 && remaining < length)
                return 0;

            // A NUL-terminated text may end inside a sequence whatever its lead
            // byte announced: never read past the NUL.
            if (remaining < 0)
            {
                for (std::int32_t i = 1; i < length; i++)
                    if (bytes[i] == 0)
                        return 0;
            }

            // Each following byte adds six bits: 0xC3 0xA9 gives 3 * 64 + 0x29 = 233, which is
            // U+00E9.
            for (std::int32_t i = 1; i < length; i++)
                value = value * 64 + (static_cast<std::int32_t>(bytes[i]) - 0x80);
            cursor += length - 1;
            Consume(remaining, length);
            return value;
        }

        char* Create(const char* text, std::int32_t size)
        {
            if (text == nullptr)
                size = 0;
            else if (size < 0)
                size = static_cast<std::int32_t>(std::strlen(text));

            // A null text yields an empty copy. The copy is malloc'd, and null means out of
            // memory.
            char* copy = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
            if (copy == nullptr)
                return nullptr;
            if (size > 0)
                std::memcpy(copy, text, static_cast<std::size_t>(size));
            copy[size] = '\0';
            return copy;
        }

        std::int32_t Compare(const char* a, std::int32_t sizeA, const char* b, std::int32_t sizeB)
        {
            // Results are -1, 0 or 1 in code point order. UTF-8 byte order matches code point
            // order, so the ASCII fast paths agree with decoding.
            SkipEqualASCIIWords(a, sizeA, b, sizeB);
            for (;;)
            {
                if (BothAtASCII(a, sizeA, b, sizeB))
                {
                    const unsigned char ca = static_cast<unsigned char>(*a++);
                    const unsigned char cb = static_cast<unsigned char>(*b++);
                    Consume(sizeA, 1);
                    Consume(sizeB, 1);
                    if (ca != cb)
                        return ca < cb ? -1 : 1;
                    continue;
                }
                std::int32_t ca = NextChar(a, sizeA);
                std::int32_t cb = NextChar(b, sizeB);
                // The end counts as 0, below every code point, so a prefix sorts first: "ab"
                // against "abc" ends with 0 against 'c' and gives -1.
                if (ca != cb)
                    return (ca - cb < 0) ? -1 : 1;
                if (ca == 0)
                    return 0;
            }
        }

        bool EqualsIgnoreCase(const char* a, std::int32_t sizeA, const char* b, std::int32_t sizeB)
        {
            for (;;)
            {
                if (BothAtASCII(a, sizeA, b, sizeB))
                {
                    const std::int32_t ca = static_cast<unsigned char>(*a++);
                    const std::int32_t cb = static_cast<unsigned char>(*b++);
                    Consume(sizeA, 1);
                    Consume(sizeB, 1);
                    if (ToUpperASCII(ca) != ToUpperASCII(cb))
                        return false;
                    continue;
                }
                std::int32_t ca = NextChar(a, sizeA);
                std::int32_t cb = NextChar(b, sizeB);
                if (ToUpperASCII(ca) != ToUpperASCII(cb))
                    return false;
                if (ca == 0)
                    return cb == 0;
                if (cb == 0)
                    return false;
            }
        }

        // Searching for 0 always gives null, because the end is reported as 0 before the
        // comparison is made.
        const char* FindFirst(const char* text, std::int32_t codePoint)
        {
            const char* cursor = text;
            std::int32_t remaining = -1;
            for (;;)
            {
                const char* position = cursor;
                std::int32_t c = NextChar(cursor, remaining);
                if (c == 0)
                    return nullptr;
                if (c == codePoint)
                    return position;
            }
        }

        // FindFirstOf and FindFirstNotOf share one walk; they differ only in whether a member or a
        // non-member stops it.
        const char* FindFirstOf(const char* text, std::int32_t size, const char* delimiters)
        {
            return FindFirstMatching(text, size, delimiters, true);
        }

        const char* FindFirstNotOf(const char* text, std::int32_t size, const char* delimiters)
        {
            return FindFirstMatching(text, size, delimiters, false);
        }

        std::int32_t GetCharacterCount(const char* text)
        {
            // Counts code points up to the NUL or up to a byte NextChar refuses: 'h' followed by
            // the two bytes of U+00E9 counts 2.
            std::int32_t remaining = -1;
            std::int32_t count = 0;
            while (NextChar(text, remaining) != 0)
                count++;
            return count;
        }

        // If the walk ends before any non-whitespace code point, the result is the place where it
        // stopped.
        const char* SkipWhitespace(const char* text, std::int32_t size)
        {
            const char* cursor = text;
            for (;;)
            {
                const char* position = cursor;
                std::int32_t c = NextChar(cursor, size);
                if (c == 0)
                    return cursor;
                if (!IsWhitespace(c))
                    return position;
            }
        }

        const char* FindTrailingWhitespace(const char* text, std::int32_t size)
        {
            // Tracks the byte just past the last non-whitespace code point, which is where
            // trailing whitespace starts. For "ab  " that is index 2; an all-whitespace text gives
            // text itself.
            const char* result = text;
            const char* cursor = text;
            for (;;)
            {
                std::int32_t c = NextChar(cursor, size);
                if (c == 0)
                    return result;
                if (!IsWhitespace(c))
                    result = cursor;
            }
        }
    }
}

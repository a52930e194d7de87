/*
 * Reads colours written as #rrggbb or the short #rgb, with white space around them, into red,
 * green and blue fractions with alpha 1, and writes red, green and blue back as #rrggbb.
 * ParseStyleColourOrNone also takes the word none, and FormatStyleColour is the text side for
 * attribute records.
 */
#include <BraxGUI/StyleColour.h>

#include <BraxCore/Format.h>
#include <BraxCore/Strings.h>

#include <cstring>

namespace BraxGUI
{
    namespace
    {
        bool IsCSpace(char c)
        {
            return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        }

        int HexDigitValue(char c)
        {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        }

        // Reads one two-character group as the C library's strtoul in base 16
        // would, except that a sign is refused: strtoul would turn "-1" into a
        // huge value and the colour far out of range.
        bool ReadGroup(char first, char second, unsigned& value)
        {
            const char group[2] = {first, second};
            int index = 0;
            // Leading white space inside a group is skipped as strtoul does, so " f" reads as 15.
            while (index < 2 && IsCSpace(group[index]))
                ++index;
            if (index < 2 && (group[index] == '+' || group[index] == '-'))
                return false;
            value = 0;
            for (; index < 2 && HexDigitValue(group[index]) >= 0; ++index)
                value = value * 16 + static_cast<unsigned>(HexDigitValue(group[index]));
            return true;
        }
    }

    bool ParseColour(const char* text, std::int32_t length, Colour& colour)
    {
        const char* start = BraxCore::Strings::SkipWhitespace(text, length);
        if (start == nullptr)
            return false;
        // A negative length means the text runs to its NUL, and it stays negative for the trailing
        // search.
        std::int32_t remaining = length < 0 ? -1 : length - static_cast<std::int32_t>(start - text);
        const char* end = BraxCore::Strings::FindTrailingWhitespace(start, remaining);
        if (end == nullptr || end < start)
            return false;
        std::ptrdiff_t size = end - start;
        // The trimmed text must be '#' with six or three digits, so "#ff8000" has size 7 and
        // "#f80" size 4.
        if (size < 1 || start[0] != '#' || (size != 7 && size != 4))
            return false;

        char digits[6];
        if (size == 7)
        {
            std::memcpy(digits, start + 1, 6);
        }
        else
        {
            // Each short digit is doubled: "#f80" becomes "ff8800".
            for (int index = 0; index < 3; ++index)
                digits[2 * index] = digits[2 * index + 1] = start[1 + index];
        }

        unsigned red = 0;
        unsigned green = 0;
        unsigned blue = 0;
        if (!ReadGroup(digits[0], digits[1], red) || !ReadGroup(digits[2], digits[3], green)
            || !ReadGroup(digits[4], digits[5], blue))
            return false;
        // Each group becomes a fraction of 255: "#ff8000" gives r 1.0, g 128/255 (about 0.502) and
        // b 0.
        colour.r = static_cast<float>(red / 255.0);
        colour.g = static_cast<float>(green / 255.0);
        colour.b = static_cast<float>(blue / 255.0);
        // The text has no alpha, so a parsed colour is always opaque.
        colour.a = 1.0f;
        return true;
    }

    void ColourToString(const Colour& colour, char output[8])
    {
        char parts[3][3];
        const float components[3] = {colour.r, colour.g, colour.b};
        for (int index = 0; index < 3; ++index)
        {
            // The product is truncated, not rounded: 0.5 gives 127.5 and so "7f".
            std::int64_t scaled = static_cast<std::int64_t>(components[index] * 255.0);
            // A form longer than two digits is cut to its first two.
            BraxCore::Strings::Format(parts[index], 3, "%.2x", static_cast<unsigned>(static_cast<std::uint32_t>(scaled)));
        }
        // Seven characters and the NUL fill the eight-byte output.
        BraxCore::Strings::Format(output, 8, "#%s%s%s", parts[0], parts[1], parts[2]);
    }

    bool ParseStyleColourOrNone(const char* text, std::int32_t length, StyleAttribute_Colour& colour)
    {
        Colour parsed;
        if (ParseColour(text, length, parsed))
        {
            colour.r = parsed.r;
            colour.g = parsed.g;
            colour.b = parsed.b;
            colour.a = parsed.a;
            colour.isSet = true;
            colour.none = false;
            return true;
        }
        // Checked only after a colour fails; none keeps the record's colour fields as they were
        // and sets the none flag.
        if (text != nullptr && BraxCore::Strings::Compare(text, length, "none", -1) == 0)
        {
            colour.isSet = true;
            colour.none = true;
            return true;
        }
        return false;
    }

    BraxCore::String FormatStyleColour(const StyleAttribute_Colour& colour)
    {
        char buffer[8];
        // Only red, green and blue reach the text; alpha is not written.
        ColourToString(Colour{colour.r, colour.g, colour.b, colour.a}, buffer);
        return BraxCore::String(buffer);
    }
}

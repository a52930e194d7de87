/*
 * Parses style lengths such as "12px", "1.5pt", "50%", a bare number or "auto" into a number
 * record, and formats the record back in the same unit. A scanner finds the number's extent and
 * sign, from_chars converts its digits without the sign, and the text after the number picks the
 * unit. The record also remembers whether the text had a decimal point, which decides whether
 * formatting prints an integer or a fraction.
 */
#include <BraxGUI/StyleNumber.h>

#include <BraxCore/Format.h>
#include <BraxCore/Strings.h>

#include <charconv>
#include <cmath>
#include <cstring>

namespace BraxGUI
{
    namespace
    {
        // The white space that the C library skips before a number.
        bool IsCSpace(char c)
        {
            return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        }

        bool IsDigit(char c)
        {
            return c >= '0' && c <= '9';
        }

        const char* SkipDigits(const char* cursor, const char* end)
        {
            while (cursor < end && IsDigit(*cursor))
                ++cursor;
            return cursor;
        }

        // Finds the decimal number at the start of [text, end): optional white
        // space, sign, digits with an optional fraction and an optional exponent.
        // Returns the end of the number and its digits' range (sign and white
        // space excluded), or text itself when there is no number.
        const char* ScanNumber(const char* text, const char* end, const char*& digits, bool& negative)
        {
            const char* cursor = text;
            while (cursor < end && IsCSpace(*cursor))
                ++cursor;
            // Only one leading sign is taken; "--1" leaves a '-' where digits should start and
            // finds no number.
            negative = false;
            if (cursor < end && (*cursor == '+' || *cursor == '-'))
            {
                negative = *cursor == '-';
                ++cursor;
            }
            digits = cursor;
            const char* integerEnd = SkipDigits(cursor, end);
            // "5." and ".5" both count as numbers, but a lone "." or sign does not, and text
            // itself is returned.
            bool hasDigits = integerEnd > cursor;
            cursor = integerEnd;
            if (cursor < end && *cursor == '.')
            {
                const char* fractionEnd = SkipDigits(cursor + 1, end);
                hasDigits = hasDigits || fractionEnd > cursor + 1;
                cursor = fractionEnd;
            }
            if (!hasDigits)
                return text;
            if (cursor < end && (*cursor == 'e' || *cursor == 'E'))
            {
                const char* exponent = cursor + 1;
                if (exponent < end && (*exponent == '+' || *exponent == '-'))
                    ++exponent;
                const char* exponentEnd = SkipDigits(exponent, end);
                // An exponent without digits is left unread: in "1e" the number ends before 'e',
                // which then fails as a unit.
                if (exponentEnd > exponent)
                    cursor = exponentEnd;
            }
            return cursor;
        }

        // Converts the scanned digits; false for values that are out of range.
        bool ConvertNumber(const char* digits, const char* end, bool negative, float& value)
        {
            double magnitude = 0.0;
            // The scanner stripped the sign, so the limit below is checked on the magnitude and
            // holds for negative values too.
            std::from_chars_result result = std::from_chars(digits, end, magnitude, std::chars_format::general);
            if (result.ec != std::errc() || result.ptr != end)
                return false;
            // A magnitude beyond StyleNumberLimit, or an infinite one, refuses the whole text.
            if (!std::isfinite(magnitude) || magnitude > StyleNumberLimit)
                return false;
            value = static_cast<float>(negative ? -magnitude : magnitude);
            return true;
        }
    }

    bool ParseStyleNumber(const char* text, std::int32_t length, StyleAttribute_Number& number)
    {
        // These are written before any check, so a refused text can leave value, format and
        // unitGiven changed while isSet, isInteger and inherit keep their old state.
        number.value = 0.0f;
        number.format = Pixels;
        number.unitGiven = true;

        if (text == nullptr)
            return false;
        // The text ends at its NUL or after length bytes, whichever comes first.
        std::size_t size = length < 0 ? std::strlen(text) : strnlen(text, static_cast<std::size_t>(length));
        const char* end = text + size;

        if (BraxCore::Strings::Compare(text, static_cast<std::int32_t>(size), "auto", -1) == 0)
        {
            number.format = Auto;
        }
        else
        {
            const char* digits = nullptr;
            bool negative = false;
            const char* numberEnd = ScanNumber(text, end, digits, negative);
            if (numberEnd != text && !ConvertNumber(digits, numberEnd, negative, number.value))
                return false;

            const char* unit = numberEnd;
            // A text with no unit keeps Pixels but clears unitGiven, so "12" formats back as "12"
            // rather than "12px".
            if (unit == end)
                number.unitGiven = false;
            else if (*unit == '%')
                number.format = Percent;
            else if (*unit == 'p' && unit + 1 < end && unit[1] == 'x')
                number.format = Pixels;
            else if (*unit == 'p' && unit + 1 < end && unit[1] == 't')
                number.format = Points;
            else
                return false;
        }

        // Any '.' in the text makes the number fractional: "12.5%" gives 12.5, Percent and
        // isInteger false, and formats as "12.500000%".
        number.isInteger = std::memchr(text, '.', size) == nullptr;
        number.inherit = false;
        number.isSet = true;
        return true;
    }

    BraxCore::String FormatStyleNumber(const StyleAttribute_Number& number)
    {
        char buffer[16];
        const char* integerForm = nullptr;
        const char* floatForm = nullptr;
        // Auto ignores value and the integer flag.
        if (number.format == Auto)
            return BraxCore::String("auto");
        if (!number.unitGiven)
        {
            integerForm = "%d";
            floatForm = "%f";
        }
        else if (number.format == Percent)
        {
            integerForm = "%d%%";
            floatForm = "%f%%";
        }
        else if (number.format == Points)
        {
            integerForm = "%dpt";
            floatForm = "%fpt";
        }
        else
        {
            integerForm = "%dpx";
            floatForm = "%fpx";
        }
        // A cut text is still what we want: the first 15 characters.
        if (number.isInteger)
            BraxCore::Strings::Format(buffer, sizeof(buffer), integerForm, static_cast<std::int32_t>(number.value));
        else
            BraxCore::Strings::Format(buffer, sizeof(buffer), floatForm, static_cast<double>(number.value));
        return BraxCore::String(buffer);
    }
}

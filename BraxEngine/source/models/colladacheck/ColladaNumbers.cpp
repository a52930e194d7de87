/*
 * Reads numbers from element text the way the importer does, so that the checks see the values the
 * importer would build. ReadReal reads the whole part, up to fifteen fraction digits and an
 * exponent, each through ReadDigits64, then rounds the result to float precision. ReadIndex
 * applies the importer's 32-bit signed wrap to what ReadUnsigned reads. Each reader moves the
 * caller's text pointer past what it took.
 */
#include "ColladaNumbers.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <strings.h>

namespace BraxEngine
{
    namespace ColladaNumbers
    {
        namespace
        {
            bool IsDigit(char character)
            {
                return character >= '0' && character <= '9';
            }

            // Up to the digit limit of the importer's fraction reading; false
            // on an overflow of 64 bits, which the importer throws on.
            bool ReadDigits64(const char*& text, std::uint64_t& value, unsigned int* digits)
            {
                value = 0;
                unsigned int read = 0;
                while (IsDigit(*text))
                {
                    const std::uint64_t next = value * 10 + static_cast<std::uint64_t>(*text - '0');
                    if (next < value)
                        return false;
                    value = next;
                    ++text;
                    ++read;
                    // With a limit, only the first digits up to the limit are taken and the rest
                    // are skipped. Without a limit, the count read is reported back.
                    if (digits != nullptr && read == *digits)
                    {
                        while (IsDigit(*text))
                            ++text;
                        return true;
                    }
                }
                if (digits != nullptr)
                    *digits = read;
                return true;
            }
        }

        unsigned int ReadUnsigned(const char*& text)
        {
            unsigned int value = 0;
            // Unsigned arithmetic wraps, so "4294967297" reads as 1.
            while (IsDigit(*text))
                value = value * 10u + static_cast<unsigned int>(*text++ - '0');
            return value;
        }

        void SkipSpaces(const char*& text)
        {
            while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
                ++text;
        }

        std::size_t ReadIndex(const char*& text)
        {
            // "-5" wraps to 4294967291, which as int32 is -5 and so gives 0. "3000000000" is
            // negative as int32 and also gives 0.
            const bool negative = *text == '-';
            if (negative || *text == '+')
                ++text;
            // Two's complement, as the importer's int arithmetic wraps here.
            std::uint32_t value = ReadUnsigned(text);
            if (negative)
                value = 0u - value;
            const std::int32_t index = static_cast<std::int32_t>(value);
            return index > 0 ? static_cast<std::size_t>(index) : 0;
        }

        bool StallsIndexReading(const char* text)
        {
            // Letters, dots and form feeds all stall the reader, and empty text does not.
            for (; *text != '\0'; ++text)
            {
                const char character = *text;
                if (!IsDigit(character) && character != '-' && character != '+' && character != ' ' &&
                    character != '\t' && character != '\r' && character != '\n')
                    return true;
            }
            return false;
        }

        bool ReadReal(const char*& text, double& value)
        {
            const bool negative = *text == '-';
            if (negative || *text == '+')
                ++text;
            // The sign is skipped before these words, so "-nan" reads as NaN and "-inf" as minus
            // infinity.
            if (strncasecmp(text, "nan", 3) == 0)
            {
                value = std::numeric_limits<double>::quiet_NaN();
                text += 3;
                return true;
            }
            if (strncasecmp(text, "inf", 3) == 0)
            {
                value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
                text += 3;
                if (strncasecmp(text, "inity", 5) == 0)
                    text += 5;
                return true;
            }
            // A leading '.' or ',' counts only before a digit: ".5" reads as 0.5, while "." is
            // refused.
            const bool point = (text[0] == '.' || text[0] == ',') && IsDigit(text[1]);
            if (!IsDigit(text[0]) && !point)
                return false;
            double result = 0.0;
            std::uint64_t whole = 0;
            if (!point && !ReadDigits64(text, whole, nullptr))
                return false;
            result = static_cast<double>(whole);
            if ((text[0] == '.' || text[0] == ',') && IsDigit(text[1]))
            {
                ++text;
                // "1.25" reads fraction 25 with digits set to 2, adding 0.25. With twenty fraction
                // digits, only the first fifteen count.
                unsigned int digits = 15;
                std::uint64_t fraction = 0;
                if (!ReadDigits64(text, fraction, &digits))
                    return false;
                result += static_cast<double>(fraction) * std::pow(10.0, -static_cast<double>(digits));
            }
            else if (*text == '.')
                ++text;
            if (*text == 'e' || *text == 'E')
            {
                ++text;
                const bool negativeExponent = *text == '-';
                if (negativeExponent || *text == '+')
                    ++text;
                std::uint64_t exponent = 0;
                if (!ReadDigits64(text, exponent, nullptr))
                    return false;
                const double power = static_cast<double>(exponent);
                // Very large exponents make pow give infinity, or zero for negative ones, rather
                // than a fault.
                result *= std::pow(10.0, negativeExponent ? -power : power);
            }
            // The importer reads into a float.
            value = static_cast<double>(static_cast<float>(negative ? -result : result));
            return true;
        }
    }
}

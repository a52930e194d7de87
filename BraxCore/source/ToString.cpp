/*
 * Converts numbers to String by printing them into a fixed stack buffer with Strings::Format and
 * copying the result; float widens to double and goes through the same path.
 */
#include <BraxCore/ToString.h>

#include <BraxCore/Format.h>

namespace BraxCore
{
    namespace
    {
        // Wide enough for any 32-bit integer; "%f" of a huge double is cut to fit.
        const std::int32_t NumberBufferSize = 64;
    }

    String ToString(std::int32_t value)
    {
        char buffer[NumberBufferSize];
        Strings::Format(buffer, NumberBufferSize, "%d", value);
        return String(buffer);
    }

    String ToString(std::uint32_t value)
    {
        char buffer[NumberBufferSize];
        Strings::Format(buffer, NumberBufferSize, "%u", value);
        return String(buffer);
    }

    String ToString(double value)
    {
        char buffer[NumberBufferSize];
        // "%f" prints six digits after the point, so 1.5 becomes "1.500000" and 0.0000001 becomes
        // "0.000000".
        Strings::Format(buffer, NumberBufferSize, "%f", value);
        return String(buffer);
    }

    String ToString(float value)
    {
        return ToString(static_cast<double>(value));
    }
}

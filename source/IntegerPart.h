#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The integer part of a configured float, held inside the int range: a damage
// of 1e30 or NaN in the configuration must not make the conversion undefined.
inline std::int32_t IntegerPart(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

#pragma once

#include <cstdint>

namespace BraxType
{
    // Positions start at offsets from the owner's styles, which may be as
    // large as the type holds: sums and differences of positions wrap around
    // instead of overflowing.
    namespace Positions
    {
        inline std::int32_t Add(std::int32_t a, std::int32_t b)
        {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
        }

        inline std::int32_t Subtract(std::int32_t a, std::int32_t b)
        {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
        }
    }
}

#pragma once

#include <BraxCore/String.h>

#include <cstdint>

namespace BraxCore
{
    // Numbers as text: "%d", "%u", and "%f" (six decimals; a float is widened first).
    String ToString(std::int32_t value);
    String ToString(std::uint32_t value);
    String ToString(double value);
    String ToString(float value);
}

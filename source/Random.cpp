#include "Random.h"

#include <cmath>
#include <ctime>

float Random(std::int32_t& state)
{
    // The step wraps modulo 2^32, which signed arithmetic must not do.
    std::uint32_t next = static_cast<std::uint32_t>(state) * 1103515245u + 12345u;
    state = static_cast<std::int32_t>(next);

    // state + 2^31 is exact in double and the division by a power of two is too,
    // so the only rounding is the one to single precision; it may reach 1.
    double exact = (static_cast<double>(state) + 2147483648.0) / 4294967296.0;
    float value = static_cast<float>(exact);
    if (value >= 1.0f)
        value = std::nextafter(1.0f, 0.0f);
    return value;
}

int RandomInt(std::int32_t& state, int min, int max)
{
    int lo = min < 0 ? min - 1 : min;
    int hi = max > 0 ? max + 1 : max;
    float r = Random(state);
    float span = static_cast<float>(hi - lo) * r;
    float value = static_cast<float>(lo) + span;
    int result = static_cast<int>(value);

    // In single precision the sum rounds up to hi for draws just below 1
    // (RandomInt(6, 9) would give 10), and an exact 0 gives lo for a negative
    // min: the range is promised, so the ends are held to it.
    if (min <= max)
    {
        if (result > max)
            result = max;
        if (result < min)
            result = min;
    }
    return result;
}

int RandomIndex(std::int32_t& state, int n)
{
    int count = n != 0 ? n + 1 : 0;
    float r = Random(state);
    float value = r * static_cast<float>(count);
    int result = static_cast<int>(value);

    // r x (n + 1) rounds up to n + 1 for draws just below 1 (from n = 2 on),
    // which would index past the end of what the caller counts.
    if (n >= 0 && result > n)
        result = n;
    return result;
}

float RandomRange(std::int32_t& state, float a, float b)
{
    float r = Random(state);
    float span = (b - a) * r;
    return a + span;
}

std::int32_t RandomTimeSeed()
{
    std::time_t now = std::time(nullptr);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(now)));
}

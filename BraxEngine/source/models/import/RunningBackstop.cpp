#include "RunningBackstop.h"

#include <algorithm>

namespace BraxEngine
{
    constexpr std::chrono::milliseconds RunningBackstop::longestWait;
    constexpr std::chrono::milliseconds RunningBackstop::longestCountedGap;

    RunningBackstop::RunningBackstop(std::uint64_t milliseconds, Now now)
        : limit(std::chrono::milliseconds(milliseconds)), now(now), lastLook(now())
    {
    }

    std::chrono::milliseconds RunningBackstop::Left()
    {
        const Clock::time_point look = this->now();
        // A clock that went back (a test's) counts nothing.
        const Clock::duration gap = std::max(Clock::duration::zero(), look - this->lastLook);
        this->lastLook = look;
        this->counted += std::min<Clock::duration>(gap, longestCountedGap);
        if (this->counted >= this->limit)
            return std::chrono::milliseconds::zero();
        // Rounded up: a wait of 0 would turn a last sliver into a busy loop.
        return std::chrono::ceil<std::chrono::milliseconds>(this->limit - this->counted);
    }
}

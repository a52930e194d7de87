#include <BraxEngine/Slerp.h>

#include <cmath>

namespace BraxEngine
{
    glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t)
    {
        if (t <= 0.0f)
            return a;
        if (t >= 1.0f)
            return b;

        // In double: no square of a float overflows there, and two keys a
        // hundredth of a degree apart still have an angle between them. In
        // float their dot product rounds to 1 and the step would be held.
        glm::dvec4 from(a.x, a.y, a.z, a.w);
        glm::dvec4 to(b.x, b.y, b.z, b.w);
        const double fromLength = glm::length(from);
        const double toLength = glm::length(to);
        if (!(fromLength > 0.0 && toLength > 0.0 && std::isfinite(fromLength) && std::isfinite(toLength)))
            return t < 0.5f ? a : b;  // no direction to turn along: the nearer key stands
        from /= fromLength;
        to /= toLength;
        // q and -q are one rotation: take the shorter way round.
        if (glm::dot(from, to) < 0.0)
            to = -to;

        // From the chord rather than the arc cosine of the dot product, which
        // loses half its digits for near-parallel keys.
        const double angle = 2.0 * std::atan2(glm::length(from - to), glm::length(from + to));
        double weightFrom = 1.0 - t;
        double weightTo = t;
        if (angle > 0.0)
        {
            const double sine = std::sin(angle);
            weightFrom = std::sin((1.0 - t) * angle) / sine;
            weightTo = std::sin(t * angle) / sine;
        }
        glm::dvec4 blended = weightFrom * from + weightTo * to;
        blended /= glm::length(blended);
        return glm::quat(static_cast<float>(blended.w), static_cast<float>(blended.x), static_cast<float>(blended.y),
                         static_cast<float>(blended.z));
    }
}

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

        float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        glm::quat end = b;
        if (cosine < 0.0f)
        {
            // q and -q are one rotation: take the shorter way round.
            cosine = -cosine;
            end = glm::quat(-b.w, -b.x, -b.y, -b.z);
        }

        // Rounding can push the cosine past 1, where acos is undefined: NaN
        // fails the comparison below just as an angle of 0 does.
        float angle = std::acos(cosine);
        if (!(angle > 0.0f))
            return a;

        float sine = std::sin(angle);
        float weightA = std::sin((1.0f - t) * angle);
        float weightB = std::sin(t * angle);
        return glm::quat((a.w * weightA + end.w * weightB) / sine, (a.x * weightA + end.x * weightB) / sine,
                         (a.y * weightA + end.y * weightB) / sine, (a.z * weightA + end.z * weightB) / sine);
    }
}

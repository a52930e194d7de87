#include <BraxEngine/PointLightComponent.h>

#include <cmath>

namespace BraxEngine
{
    float PointLightComponent::GetApproximateRadius() const
    {
        double c = this->constantAttenuation;
        double l = this->linearAttenuation;
        double q = this->quadraticAttenuation;
        if (q == 0.0)
            q = 0.000001;
        double discriminant = l * l - 4.0 * q * (c - 1000.0);
        // No distance reaches the threshold (a negative quadratic term, or a constant
        // one already past it): a light that reaches nothing has no reach.
        if (!(discriminant >= 0.0))
            return 0.0f;
        double radius = (std::sqrt(discriminant) - l) / (2.0 * q);
        return std::isfinite(radius) ? static_cast<float>(radius) : 0.0f;
    }

    void PointLightComponent::SetAttenuation(float constant, float linear, float quadratic)
    {
        this->constantAttenuation = constant;
        this->linearAttenuation = linear;
        this->quadraticAttenuation = quadratic;
        NotifyChanged();
    }
}

/*
 * Setters for a spot light's attenuation terms and cone angles; each stores its values as given
 * and then calls NotifyChanged once.
 */
#include <BraxEngine/SpotLightComponent.h>

namespace BraxEngine
{
    void SpotLightComponent::SetAttenuation(float constant, float linear, float quadratic)
    {
        this->constantAttenuation = constant;
        this->linearAttenuation = linear;
        this->quadraticAttenuation = quadratic;
        NotifyChanged();
    }

    void SpotLightComponent::SetAngles(float inner, float outer)
    {
        this->innerAngle = inner;
        this->outerAngle = outer;
        NotifyChanged();
    }
}

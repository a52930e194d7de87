#include <BraxEngine/Material.h>

#include <BraxEngine/MaterialDefinition.h>

namespace BraxEngine
{
    Material::Material(MaterialDefinition* definition) : definition(definition), parameters()
    {
        const BraxCore::Dictionary<ShaderParameter*>& defaults = definition->defaultParameters.parameters;
        for (uint32_t index = 0; index < defaults.count; ++index)
        {
            ShaderParameter* copy = CopyShaderParameter(defaults.buffer[index]->value);
            if (copy != nullptr)
                this->parameters.Store(defaults.buffer[index]->key, copy);
        }
    }

    Material::~Material() = default;
}

/*
 * Builds a Material from its shared MaterialDefinition by copying each default shader parameter
 * into the material's own dictionary under the same name, skipping copies that come back null.
 * Constructing any material also installs the deleter that ModelDefinition uses for materials.
 */
#include <BraxEngine/Material.h>

#include <BraxEngine/MaterialDefinition.h>
#include <BraxEngine/ModelDefinition.h>

namespace BraxEngine
{
    namespace
    {
        void DeleteMaterial(Material* material) { delete material; }
    }

    Material::Material(MaterialDefinition* definition) : definition(definition), parameters()
    {
        // A definition can only hold a material once one exists.
        ModelDefinition::deleteMaterial = DeleteMaterial;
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

#pragma once

#include <BraxEngine/ShaderParameterCache.h>

namespace BraxEngine
{
    class MaterialDefinition;

    // One use of a material file: the shared definition and this instance's own
    // uniform values, copied from the definition's defaults and free to change.
    class Material
    {
    public:
        explicit Material(MaterialDefinition* definition);
        // Frees its own values only; the definition belongs to MaterialLibrary.
        ~Material();

        Material(const Material&) = delete;
        Material& operator=(const Material&) = delete;

        MaterialDefinition* definition;
        ShaderParameterCache parameters;
    };
}

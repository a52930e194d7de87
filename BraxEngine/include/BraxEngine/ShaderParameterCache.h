#pragma once

#include <BraxCore/Dictionary.h>
#include <BraxEngine/ShaderParameter.h>

namespace BraxEngine
{
    // Uniform values by name, in ascending name order; the cache owns them.
    class ShaderParameterCache
    {
    public:
        ShaderParameterCache() = default;
        ShaderParameterCache(const ShaderParameterCache&) = delete;
        ShaderParameterCache& operator=(const ShaderParameterCache&) = delete;
        ~ShaderParameterCache();

        // Stores a value under the name, replacing (and deleting) the one there.
        void Store(const char* name, ShaderParameter* parameter);
        // Sets every value on the current shader, in order.
        void ApplyToCurrentShader() const;
        // Deletes every value; the buffer stays.
        void Clear();

        BraxCore::Dictionary<ShaderParameter*> parameters;
    };
}
